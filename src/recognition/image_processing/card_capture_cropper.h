#pragma once

namespace tessavane {

// Decisions about photos that may already be cropped to a card.
namespace CardCaptureCropper {

// The photo has a card's 63:88 shape (either way up, within 0.08) and is small enough to be a crop rather than a
// camera frame: under 1656 px on its longer side, or under 2.4 million pixels.
bool isAlreadyCardFramed(int width, int height);

} // namespace CardCaptureCropper

} // namespace tessavane
