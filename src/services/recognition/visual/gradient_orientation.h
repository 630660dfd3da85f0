#pragma once

// Which way a picture's gradient runs, without its sign.
namespace tessavane::GradientOrientation {

constexpr int eighths = 8;

// The eighth of a half turn, 0…7, that the gradient (gx, gy) points into once turned into [0, pi): the bin
// `atan2(gy, gx)` (plus pi when negative) falls in, in float. Most gradients are placed by their slope alone; one
// within a hair of an edge between eighths, or along an axis, takes the angle, whose rounding decides there.
int eighthOfHalfTurn(float gx, float gy);

// The same from the angle itself, as prints have always been made.
int eighthOfHalfTurnByAngle(float gx, float gy);

} // namespace tessavane::GradientOrientation
