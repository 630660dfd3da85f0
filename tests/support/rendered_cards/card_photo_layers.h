#pragma once

#include "support/rendered_cards/card_photo_scene.h"

#include <array>
#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

// The layers a card photo is composed of, drawn on B, G, R pictures of the photo's size: the surface under the card,
// the card's place in the photo, and what a thumb, the light and glare add over it.
namespace tessavane {

cv::Mat photoSceneDecoded(const Bytes& picture);
// Drawn at a quarter of the photo's size and enlarged, as a surface out of focus would look.
cv::Mat photoSceneBackground(cv::Size size, std::uint64_t seed);
std::array<cv::Point2f, 4> photoSceneCorners(const CardPhotoScene& scene, double aspect, double shrink);
// The card and what the scene lays round it (a holder, the cards under it) lie inside the photo.
bool photoSceneInside(const std::array<cv::Point2f, 4>& corners, const CardPhotoScene& scene);
void photoSceneAddGlare(cv::Mat& photo, const std::array<cv::Point2f, 4>& corners, double strength, std::uint64_t seed);
// Colour noise of a few blobs across the photo, as a patterned cloth or a table out of focus.
cv::Mat photoSceneColouredNoise(cv::Size size, cv::RNG& random);
// Cells of random colour a few pixels across added to the surface, softened a little as a lens draws them.
void photoSceneAddTexture(cv::Mat& photo, const CardPhotoScene& scene, cv::RNG& random);
// The corners moved towards the photo's nearest side until the outermost lies `crossing` card widths beyond it.
void photoSceneMoveToEdge(std::array<cv::Point2f, 4>& corners, const CardPhotoScene& scene, double cardWidth);
// Filled rectangles of other colours, drawn before the card: the first ones overlap the card's place, so they touch
// it or lie partly under it, the others lie anywhere. Returns whether one touches the card's outline.
bool photoSceneAddClutter(cv::Mat& photo, const CardPhotoScene& scene, const std::array<cv::Point2f, 4>& corners,
                          cv::RNG& random);
// The light falls off across the photo along one direction.
void photoSceneLight(cv::Mat& photo, const CardPhotoScene& scene);
// A dark sheet with a light seam along the middle of every gap between pockets, and the neighbouring cards in the
// pockets around the card's own, along its sides.
cv::Mat photoSceneBinderPage(const CardPhotoScene& scene, const std::array<cv::Point2f, 4>& corners,
                             const cv::Mat& card, const std::vector<cv::Mat>& neighbours);
// A sheet under the card near its edge's colour: it reaches past the side `sheetSide` and the next one, and its near
// sides run across the card, turned a little against it.
void photoSceneAddSimilarSheet(cv::Mat& photo, const CardPhotoScene& scene, const std::array<cv::Point2f, 4>& corners,
                               const cv::Mat& card);
// A thumb over one corner, seen from above: a rounded tip on the card's side near the corner and the hand behind it
// reaching out of the photo away from the card.
void photoSceneAddThumb(cv::Mat& photo, const CardPhotoScene& scene, const std::array<cv::Point2f, 4>& corners);

} // namespace tessavane
