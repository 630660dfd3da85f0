#pragma once

#include "services/recognition/image_processing/card_outline_locator.h"

#include <array>
#include <functional>
#include <opencv2/core.hpp>
#include <vector>

// A page of several cards (a binder page, a sheet of pockets, cards laid out on a table): the card photographed is
// the one the photo is aimed at, the whole card nearest its centre. Two cards side by side have the shape of one
// lying sideways, and four in a square the shape of one upright, so an outline round several pockets is no card.
namespace tessavane::CardOutlinePage {

// Outlines found among the straight runs of the contours inside a box of the photo, judged as every outline is.
using RunSearch = std::function<std::vector<CardOutlineHypothesis>(const FrameRect& within)>;
// The given corners judged as every outline is; those no card could be are left out.
using OutlineJudge = std::function<std::vector<CardOutlineHypothesis>(const std::vector<std::array<FramePoint, 4>>&)>;
// Whether an outline reads as a card: of a card's shape with printing inside, its lines as a card's run.
using CardTest = std::function<bool(const CardOutlineHypothesis&)>;

// An outline round a block of pockets (two side by side when it lies sideways, four in a square when it stands up
// among other cards) gives way to the pockets it holds: the page's seams part it from side to side, straight, in
// another shade than the borders either side of them, and each part between them reads as a whole upright card, its
// print lined up across it. A card's own edge between its picture and its text box may keep one shade against both
// sides as a seam does, but one card lying sideways parted there leaves its lines running down both halves, so it
// stays whole. `rgba` is the photo.
void pocketsBeforeTheirBlock(std::vector<CardOutlineHypothesis>& judged, const cv::Mat& rgba, const FrameSize& size,
                             const CardTest& isCard, const OutlineJudge& judge);

// When the best outline does not hold the photo's centre, the card there is sought among the straight runs round the
// centre, sized like the card found or as much larger as a pocket nearer the camera looks; found, it comes first. The
// card found may be the only neighbour whose outline closed.
void cardAtTheAimFirst(std::vector<CardOutlineHypothesis>& judged, const FrameSize& size, const CardTest& isCard,
                       const RunSearch& search);

// Of whole cards side by side, a collector photographs the one in the middle: the neighbour nearest the photo's
// centre goes first when it is nearly as good a card as the best and clearly nearer the centre.
void middleCardFirst(std::vector<CardOutlineHypothesis>& judged, const FrameSize& size);

// The first outline lies on a page of several cards and does not hold the photo's centre: it may be a neighbour of
// the card photographed.
bool besideTheAim(const std::vector<CardOutlineHypothesis>& judged, const FrameSize& size);

} // namespace tessavane::CardOutlinePage
