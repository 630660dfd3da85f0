#include "services/recognition/image_processing/card_outline_locator.h"

#include "services/images/codec/bitmap_pixel_matrix.h"
#include "services/recognition/image_processing/card_capture_cropper.h"
#include "services/recognition/image_processing/card_edge_bands.h"
#include "services/recognition/image_processing/card_outline_geometry.h"
#include "services/recognition/image_processing/card_outline_measures.h"
#include "services/recognition/image_processing/card_outline_page.h"
#include "services/recognition/image_processing/card_outline_ring.h"
#include "services/recognition/image_processing/card_quad_detector.h"
#include "services/recognition/image_processing/card_split_outline_joining.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>

namespace tessavane::CardOutlineLocator {
namespace {

constexpr int locatorDetectorResults = 12;
// A card some 750 x 1000 px in a 4032 x 3024 photo covers 6 % of it, and one a little farther away 5 %; a judged
// outline may be a little smaller still.
constexpr double locatorMinimumCoverage = 0.04;
constexpr double locatorAspectTolerance = 0.22;
// An outline this detailed inside holds printing, not a sheet of clutter, however grainy: it comes before a shape the
// photo's edge cuts.
constexpr double locatorCardDetail = 0.45;
// An outline whose sides go on along longer lines is a tile or a square of ruled paper, flat inside, or a card among
// its neighbours on a binder page, whose plain printing in soft light may hold little more than this.
constexpr double locatorContinuedDetail = 0.3;
constexpr double locatorWindowWidestSpan = 1.06;
// A best outline whose border is this little one colour may be a card merged with a sheet it lies on. A card on it, at
// most this share of its size, whose own outline the edges back this much better, is taken instead when its evidence
// is within this reach.
constexpr double locatorMergedBorder = 0.7;
constexpr double locatorMergedCardShare = 0.9;
constexpr double locatorMergedBetterBacked = 0.1;
constexpr double locatorMergedEvidenceReach = 0.02;
// A best outline bordered this little in one colour is a mat's zone or a sheet round the card, not a card; the card
// inside it covers between these shares of it (a card's own printed frame inside its border covers more) and its
// border is this much more a card's.
constexpr double locatorZoneBorder = 0.4;
constexpr double locatorZoneCardLeastArea = 0.2;
constexpr double locatorZoneCardMostArea = 0.8;
// The card is nearly as good an outline as the zone by every other measure: a box printed on a full art, inside a
// card bordered by no one colour either, is clearly a worse one.
constexpr double locatorZoneCardEvidenceReach = 0.05;
constexpr double locatorZoneCardBorderMargin = 0.2;
// A card inside an outline that holds it: of a card's shape, nearly as card-shaped, as detailed and as good as the
// outer one, covering between these shares of it.
constexpr double locatorInnerCardAspect = 0.5;
constexpr double locatorInnerCardAspectReach = 0.15;
constexpr double locatorInnerCardDetailShare = 0.6;
constexpr double locatorInnerCardEvidenceReach = 0.15;
constexpr double locatorInnerCardLeastArea = 0.5;
constexpr double locatorInnerCardMostArea = 0.985;
// Inside a holder's frame, the card is clearly smaller than it: not the same edge found twice.
constexpr double locatorHolderFrameMostArea = 0.95;
// A graded slab: its shorter side ÷ its longer one (a card's shape with a label across one end), how close (share of
// its shorter side) an outline's side lies on its own to be one with it, and how far in (share of its longer side)
// the label's foot lies.
constexpr double locatorSlabLeastRatio = 0.45;
constexpr double locatorSlabMostRatio = 0.66;
constexpr double locatorSlabSharedSide = 0.05;
constexpr double locatorSlabLabelLeast = 0.12;
constexpr double locatorSlabTwinReach = 0.06;
// A band between two outlines this wide (share of the inner one's width) is more than an edge found twice.
constexpr double locatorRingWide = 0.025;
// Plastic hazes what lies behind it at most this share of the way to white, by shares this close in every channel.
constexpr double locatorMostHaze = 0.6;
constexpr double locatorHazeSpread = 0.15;
constexpr int locatorSeenThroughSides = 3;
// The band inside an outline read to tell a rim from a card's edge, as shares of its size in from it.
constexpr double locatorRimBandFrom = 0.025;
constexpr double locatorRimBandTo = 0.05;
// How much brighter a rim's wall is than the plastic inside it and the surface outside (grey levels).
constexpr double locatorRimWallLevels = 10;
// The least aspect and detail of a credible card (a flat rectangle of clutter holds no printing), and the least
// alignment of the lines inside one lying sideways.
constexpr double locatorCredibleAspect = 0.35;
constexpr double locatorCredibleDetail = 0.15;
// The least aspect of an outline paired from the runs of several contours.
constexpr double locatorPooledAspect = 0.7;
constexpr double locatorCredibleTextLines = 0.5;
// What the lines' alignment weighs against the other measures.
constexpr double locatorTextLinesWeight = 0.1;

// A printed card's artwork window is nearly 63:88 too, but lies across the card, spans most of its width and sits
// in one half of it: such an outline inside another one is that window, not a card. A card on a mat lies anywhere
// on it, mostly towards the middle.
void locatorDropArtworkWindows(std::vector<CardOutlineHypothesis>& judged)
{
    std::vector<bool> window(judged.size(), false);
    for (std::size_t inner = 0; inner < judged.size(); ++inner) {
        for (std::size_t outer = 0; outer < judged.size() && !window[inner]; ++outer) {
            if (inner == outer ||
                CardOutlineMeasures::landscape(judged[inner].quad) ==
                    CardOutlineMeasures::landscape(judged[outer].quad) ||
                judged[inner].quad.coverage >= judged[outer].quad.coverage ||
                !CardOutlineGeometry::inside(judged[inner].quad, judged[outer].quad)) {
                continue;
            }
            const auto placement = CardOutlineGeometry::placement(judged[inner].quad, judged[outer].quad);
            // A window or panel running from side to side of the card shares its sides, so spans a hair over them.
            window[inner] = placement.spanAcross >= 0.7 && placement.spanAcross <= locatorWindowWidestSpan &&
                            placement.offsetAlong >= 0.08 && placement.offsetAlong <= 0.32;
        }
    }
    std::size_t index = 0;
    std::erase_if(judged, [&](const CardOutlineHypothesis&) { return window[index++]; });
}

// What the photo shows of a shape it cuts says little of its shape: half a neighbouring card looks like a card lying
// sideways. Such shapes come after every whole one that holds printing.
void locatorCutShapesLast(std::vector<CardOutlineHypothesis>& judged, const FrameSize& size)
{
    std::vector<bool> cut;
    bool wholeCard = false;
    for (const auto& hypothesis : judged) {
        cut.push_back(CardOutlineGeometry::cutByPhotoEdge(hypothesis.quad, size));
        wholeCard = wholeCard || (!cut.back() && hypothesis.detail >= locatorCardDetail);
    }
    if (!wholeCard) {
        return;
    }
    std::vector<CardOutlineHypothesis> ordered;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t index = 0; index < judged.size(); ++index) {
            if (cut[index] == (pass == 1)) {
                ordered.push_back(judged[index]);
            }
        }
    }
    judged = std::move(ordered);
}

bool locatorSameOutline(const ScoredCardQuad& a, const ScoredCardQuad& b)
{
    return CardOutlineGeometry::cornersWithin(a.points, b.points, locatorSlabTwinReach, false);
}

// The outline lies on three sides of the holder, its fourth side well inside it: the part of a slab below its label.
bool locatorHolderFrame(const ScoredCardQuad& quad, const ScoredCardQuad& holder)
{
    const auto& p = quad.points;
    const auto& h = holder.points;
    const double across =
        std::min(CardOutlineMeasures::distance(h[0], h[1]), CardOutlineMeasures::distance(h[0], h[3]));
    const double along = std::max(CardOutlineMeasures::distance(h[0], h[1]), CardOutlineMeasures::distance(h[0], h[3]));
    int shared = 0;
    bool inset = false;
    for (int side = 0; side < 4; ++side) {
        const FramePoint middle{(p[side].x + p[(side + 1) % 4].x) / 2, (p[side].y + p[(side + 1) % 4].y) / 2};
        const double apart = CardOutlineGeometry::distanceFromLine(middle, h[side], h[(side + 1) % 4]);
        shared += apart <= locatorSlabSharedSide * across ? 1 : 0;
        inset = inset || apart >= locatorSlabLabelLeast * along;
    }
    return shared == 3 && inset;
}

// Marks the outlines lying on three sides of a slab's outline (taller than a card, its label across one end).
void locatorMarkHolderFrames(std::vector<CardOutlineHypothesis>& judged, const std::vector<ScoredCardQuad>& holders)
{
    for (auto& hypothesis : judged) {
        hypothesis.holderFrame = std::any_of(holders.begin(), holders.end(), [&](const ScoredCardQuad& holder) {
            return holder.coverage > hypothesis.quad.coverage && locatorHolderFrame(hypothesis.quad, holder);
        });
    }
    // The frame's edge found twice, a few pixels apart, is the frame both times.
    std::vector<bool> twin(judged.size(), false);
    for (std::size_t index = 0; index < judged.size(); ++index) {
        for (const auto& frame : judged) {
            twin[index] = twin[index] || (frame.holderFrame && locatorSameOutline(judged[index].quad, frame.quad));
        }
    }
    for (std::size_t index = 0; index < judged.size(); ++index) {
        judged[index].holderFrame = judged[index].holderFrame || twin[index];
    }
}

// Of a card's shape with printing inside, and when it lies sideways with the printing lined up as a card's lines are.
bool locatorCredibleCard(const CardOutlineHypothesis& hypothesis)
{
    return hypothesis.aspect >= locatorCredibleAspect && hypothesis.detail >= locatorCredibleDetail &&
           hypothesis.textLines >= (liesSideways(hypothesis.quad) ? locatorCredibleTextLines
                                                                  : CardOutlineMeasures::uprightTextLinesFrom - 0.05);
}

// Outlines whose corners all lie within this share of one's shorter side of the other's are one outline found twice.
constexpr double locatorSameOutlineReach = 0.04;
// An outline the photo's edge prompted the search for covers at least this share of what it and the best cover.
constexpr double locatorReplacedOverlap = 0.5;
constexpr std::size_t locatorMostJoinedOutlines = 3;
// A best outline covering more of the photo is a card photographed from close by, framed to it: nothing lies round it
// that the photo's edge could have closed.
constexpr double locatorEdgeSearchMostCoverage = 0.6;

bool locatorSameCorners(const std::array<FramePoint, 4>& a, const std::array<FramePoint, 4>& b)
{
    return CardOutlineGeometry::cornersWithin(a, b, locatorSameOutlineReach, true);
}

// The outlines found with those made of two of them joined across a hard shadow's edge that no outline found already
// is; the joined ones come after `joinedFrom`.
std::vector<DetectedCardQuad> locatorWithJoinedParts(const std::vector<DetectedCardQuad>& found,
                                                     std::size_t& joinedFrom)
{
    auto detected = found;
    joinedFrom = detected.size();
    auto wholes = CardSplitOutlineJoining::joined(found);
    // Each is judged on its inside as every outline is: only the best backed few.
    std::stable_sort(wholes.begin(), wholes.end(),
                     [](const auto& a, const auto& b) { return a.confidence > b.confidence; });
    for (auto& whole : wholes) {
        const bool known = std::any_of(detected.begin(), detected.end(), [&](const DetectedCardQuad& other) {
            return locatorSameCorners(whole.corners, other.corners);
        });
        if (!known && detected.size() < joinedFrom + locatorMostJoinedOutlines) {
            detected.push_back(std::move(whole));
        }
    }
    return detected;
}

std::vector<CardOutlineHypothesis> locatorJudged(const ImageBitmap& image, const cv::Mat& pixels,
                                                 const std::vector<DetectedCardQuad>& found)
{
    std::size_t joinedFrom = 0;
    const auto detected = locatorWithJoinedParts(found, joinedFrom);
    std::vector<ScoredCardQuad> holders;
    const FrameSize size{static_cast<double>(image.width()), static_cast<double>(image.height())};
    constexpr double grow = 1.12;
    std::optional<bool> photoBordered;
    std::vector<CardOutlineHypothesis> judged;
    for (std::size_t index = 0; index < detected.size(); ++index) {
        const auto& quad = detected[index];
        const auto scored = ScoredCardQuad::make(quad.corners, size, quad.confidence);
        if (scored.coverage >= locatorMinimumCoverage && scored.aspectRatio >= locatorSlabLeastRatio &&
            scored.aspectRatio <= locatorSlabMostRatio && !CardOutlineGeometry::hugsBorder(scored, size) &&
            index < joinedFrom) {
            holders.push_back(ScoredCardQuad::make(CardOutlineMeasures::upright(quad.corners), size, quad.confidence));
        }
        if (scored.coverage < locatorMinimumCoverage ||
            std::abs(scored.aspectRatio - CardOutlineMeasures::cardAspect) >= locatorAspectTolerance) {
            continue;
        }
        // The photo's own frame, where a textured surface closed it into a shape, unless the photo is a card itself.
        if (CardOutlineGeometry::hugsBorder(scored, size)) {
            if (!photoBordered) {
                photoBordered = CardCaptureCropper::hasCardBorderBand(image);
            }
            if (!*photoBordered) {
                continue;
            }
        }
        CardOutlineHypothesis hypothesis;
        hypothesis.quad = ScoredCardQuad::make(CardOutlineMeasures::upright(quad.corners), size, quad.confidence);
        hypothesis.aspect = CardOutlineMeasures::aspect(hypothesis.quad);
        // Side for side this far from 63:88 it is something else printed or lying there: above all a card's artwork
        // window, which would otherwise pass as a card lying sideways when the card's own outline was not found.
        if (hypothesis.aspect <= 0) {
            continue;
        }
        const cv::Mat inside = CardOutlineMeasures::probe(pixels, hypothesis.quad.points, 1);
        hypothesis.detail = CardOutlineMeasures::detail(inside);
        if (quad.continuesAlongLines && hypothesis.detail < locatorContinuedDetail) {
            continue;
        }
        const cv::Mat grown = CardOutlineMeasures::probe(pixels, hypothesis.quad.points, grow);
        hypothesis.border = CardOutlineMeasures::border(inside, grown, grow);
        hypothesis.textLines = CardOutlineMeasures::textLines(pixels, hypothesis.quad.points);
        hypothesis.evidence = 0.35 * hypothesis.aspect + 0.25 * hypothesis.detail + 0.2 * hypothesis.border +
                              0.1 * std::min(scored.coverage / 0.3, 1.0) + 0.1 * quad.confidence;
        // A part of a card (the half above its artwork's foot, its box of text, the half of a card lying sideways on
        // one side of a shadow's edge) passes for a whole card turned a quarter from it unless its printing is read:
        // its lines run down the card it would be.
        hypothesis.evidence += locatorTextLinesWeight *
                               CardOutlineMeasures::textLinesShare(hypothesis.textLines, liesSideways(hypothesis.quad));
        // Two cards side by side on a binder page join as well: a joined outline is kept only when it reads as a card.
        if (index >= joinedFrom && !locatorCredibleCard(hypothesis)) {
            continue;
        }
        judged.push_back(hypothesis);
    }
    locatorDropArtworkWindows(judged);
    locatorMarkHolderFrames(judged, holders);
    return judged;
}

// The photo searched, and its edges found once for every search of it.
struct LocatorPicture {
    const ImageBitmap& image;
    cv::Mat pixels;
    CardQuadDetector::PreparedPicture edges;
};

std::vector<CardOutlineHypothesis> locatorJudgedSearch(const LocatorPicture& picture,
                                                       const CardQuadDetectionLimits& limits)
{
    return locatorJudged(picture.image, picture.pixels, CardQuadDetector::detect(picture.edges, limits));
}

// In dim light a card on a sheet near its own colour shows its edge weakly where it lies on the sheet, and its outline
// closes with the sheet's into one shape: the card is sought among the straight runs inside that shape.
void locatorCardInsideAMergedShape(std::vector<CardOutlineHypothesis>& judged, const LocatorPicture& picture)
{
    if (judged.empty() || judged.front().border >= locatorMergedBorder) {
        return;
    }
    const auto& merged = judged.front();
    // No outline has more than its whole perimeter on edges: a shape backed nearly all round leaves no card inside it
    // that the edges could back clearly better, so it is not searched.
    if (merged.quad.confidence + locatorMergedBetterBacked > 1) {
        return;
    }
    auto inside = locatorJudgedSearch(picture, {.maximumResults = locatorDetectorResults,
                                                .straightRunsWithin = merged.quad.bounds(),
                                                .keepContinuedOutlines = true});
    const CardOutlineHypothesis* best = nullptr;
    for (const auto& hypothesis : inside) {
        // The merged shape's own corners are guesses of its hull where the card's and the sheet's outlines meet, so
        // its edges back it less than a card's own outline.
        if (hypothesis.quad.coverage <= locatorMergedCardShare * merged.quad.coverage &&
            hypothesis.quad.confidence >= merged.quad.confidence + locatorMergedBetterBacked &&
            hypothesis.evidence >= merged.evidence - locatorMergedEvidenceReach &&
            CardOutlineGeometry::contains(merged.quad, CardOutlineGeometry::centre(hypothesis.quad)) &&
            (!best || hypothesis.evidence > best->evidence)) {
            best = &hypothesis;
        }
    }
    if (best) {
        judged.insert(judged.begin(), *best);
    }
}

// The band's colour is what lies outside seen through clear plastic: that colour, or it hazed towards white by the
// same share in every channel.
bool locatorSeenThrough(const cv::Vec3d& band, const cv::Vec3d& outside)
{
    if (cv::norm(band - outside) <= CardOutlineRing::sameColourReach) {
        return true;
    }
    double least = 1;
    double most = -1;
    for (int channel = 0; channel < 3; ++channel) {
        const double haze = (band[channel] - outside[channel]) / std::max(255 - outside[channel], 1.0);
        least = std::min(least, haze);
        most = std::max(most, haze);
    }
    return least >= -locatorHazeSpread && most <= locatorMostHaze && most - least <= locatorHazeSpread;
}

// A card-shaped outline round a card-shaped one inside it, not its own: a sleeve's rim, a mat's printed zone, a slab's
// well, where the band between them shows the surface seen outside (hazed a little through plastic) all round. The
// inner one is then the card, and reading only inside it leaves the mat's words out. It must be as much a card: of its
// shape, holding the printing the outer one holds. Outlines a few pixels apart are one edge found twice.
bool locatorHoldsCard(const CardOutlineHypothesis& outer, const CardOutlineHypothesis& inner, const cv::Mat& pixels)
{
    if (liesSideways(inner.quad) != liesSideways(outer.quad) || inner.aspect < locatorInnerCardAspect ||
        inner.aspect < outer.aspect - locatorInnerCardAspectReach ||
        inner.detail < locatorInnerCardDetailShare * outer.detail ||
        inner.evidence < outer.evidence - locatorInnerCardEvidenceReach) {
        return false;
    }
    const double areaShare = inner.quad.coverage / std::max(outer.quad.coverage, 1e-9);
    if (areaShare < locatorInnerCardLeastArea || areaShare > locatorInnerCardMostArea ||
        !CardOutlineGeometry::inside(inner.quad, outer.quad)) {
        return false;
    }
    std::array<cv::Point2d, 4> innerCorners;
    std::array<cv::Point2d, 4> outerCorners;
    for (int corner = 0; corner < 4; ++corner) {
        innerCorners[corner] = {inner.quad.points[corner].x, inner.quad.points[corner].y};
        outerCorners[corner] = {outer.quad.points[corner].x, outer.quad.points[corner].y};
    }
    const double innerWidth = (CardOutlineMeasures::distance(inner.quad.points[0], inner.quad.points[1]) +
                               CardOutlineMeasures::distance(inner.quad.points[3], inner.quad.points[2])) /
                              2;
    const auto sides = CardOutlineRing::sides(pixels, innerCorners, outerCorners);
    double widest = 0;
    int likeOutside = 0;
    for (const auto& side : sides) {
        widest = std::max(widest, side.width);
        if (side.width < locatorRingWide * innerWidth || !side.read) {
            continue;
        }
        likeOutside += locatorSeenThrough(side.colour, side.outside) ? 1 : 0;
    }
    if (widest < locatorRingWide * innerWidth) {
        return false;
    }
    // A holder's band runs round the card: a card's own border on a surface of its colour shows on a side or two. (A
    // slab's frame is no wider than some cards' printed borders: it is left to stand for the card, the label outside.)
    return likeOutside >= locatorSeenThroughSides;
}

// The part of a card above its artwork's foot, or on one side of a shadow's edge, spans the card's width but lies
// across it: its printed lines run down it as it stands. The card goes on past one of the part's long sides to a card's
// length; each way is judged as a card, and the one that reads as a card, better than the part, is taken.
void locatorCardAroundAPart(std::vector<CardOutlineHypothesis>& judged, const LocatorPicture& picture)
{
    if (judged.empty() || locatorCredibleCard(judged.front()) || judged.front().textLines >= locatorCredibleTextLines) {
        return;
    }
    const auto& part = judged.front();
    const auto& q = part.quad.points;
    // Turned so that corners 0-1 and 3-2 are the part's long sides (the card's width).
    const bool firstLonger = CardOutlineMeasures::distance(q[0], q[1]) + CardOutlineMeasures::distance(q[3], q[2]) >=
                             CardOutlineMeasures::distance(q[1], q[2]) + CardOutlineMeasures::distance(q[0], q[3]);
    std::array<FramePoint, 4> p;
    for (int corner = 0; corner < 4; ++corner) {
        p[corner] = q[(corner + (firstLonger ? 0 : 1)) % 4];
    }
    const double width = (CardOutlineMeasures::distance(p[0], p[1]) + CardOutlineMeasures::distance(p[3], p[2])) / 2;
    const double depth = (CardOutlineMeasures::distance(p[0], p[3]) + CardOutlineMeasures::distance(p[1], p[2])) / 2;
    const double reach = width / CardOutlineMeasures::cardAspect - depth;
    if (reach <= 0 || depth <= 1) {
        return;
    }
    const auto beyond = [&](const FramePoint& from, const FramePoint& to) {
        const double share = reach / std::max(CardOutlineMeasures::distance(from, to), 1.0);
        return FramePoint{to.x + (to.x - from.x) * share, to.y + (to.y - from.y) * share};
    };
    const std::vector<DetectedCardQuad> ways{
        {{p[0], p[1], beyond(p[1], p[2]), beyond(p[0], p[3])}, part.quad.confidence, false},
        {{beyond(p[3], p[0]), beyond(p[2], p[1]), p[2], p[3]}, part.quad.confidence, false}};
    const auto whole = locatorJudged(picture.image, picture.pixels, ways);
    const CardOutlineHypothesis* best = nullptr;
    for (const auto& hypothesis : whole) {
        if (locatorCredibleCard(hypothesis) && hypothesis.evidence > part.evidence &&
            (!best || hypothesis.evidence > best->evidence)) {
            best = &hypothesis;
        }
    }
    if (best) {
        judged.insert(judged.begin(), *best);
    }
}

// A mat's printed zone or a sheet round the card is bordered by no one colour, unlike a card. Where a hard shadow's
// edge splits the card's own outline between contours, no closed outline inside the zone is the card's: its sides are
// sought among the straight runs of all the contours inside the zone paired together, and a card-shaped outline there
// whose border is clearly a card's and that is nearly as good an outline as the zone is taken.
void locatorCardInsideAZone(std::vector<CardOutlineHypothesis>& judged, const LocatorPicture& picture)
{
    if (judged.empty() || judged.front().border >= locatorZoneBorder) {
        return;
    }
    const auto zone = judged.front();
    const CardOutlineHypothesis* best = nullptr;
    auto inside = locatorJudgedSearch(picture, {.maximumResults = locatorDetectorResults,
                                                .straightRunsWithin = zone.quad.bounds(),
                                                .keepContinuedOutlines = true});
    for (const auto& hypothesis : inside) {
        const double areaShare = hypothesis.quad.coverage / std::max(zone.quad.coverage, 1e-9);
        if (hypothesis.aspect >= locatorPooledAspect && areaShare >= locatorZoneCardLeastArea &&
            areaShare <= locatorZoneCardMostArea && hypothesis.border >= zone.border + locatorZoneCardBorderMargin &&
            hypothesis.detail >= locatorInnerCardDetailShare * zone.detail && locatorCredibleCard(hypothesis) &&
            hypothesis.evidence >= zone.evidence - locatorZoneCardEvidenceReach &&
            CardOutlineGeometry::contains(zone.quad, CardOutlineGeometry::centre(hypothesis.quad)) &&
            (!best || hypothesis.evidence > best->evidence)) {
            best = &hypothesis;
        }
    }
    if (best) {
        judged.insert(judged.begin(), *best);
    }
}

// From the best outline inwards, while a card lies inside what was taken for one.
void locatorInnerCardFirst(std::vector<CardOutlineHypothesis>& judged, const cv::Mat& pixels)
{
    std::size_t chosen = 0;
    for (std::size_t step = 0; step + 1 < judged.size() && !judged.empty(); ++step) {
        std::optional<std::size_t> inner;
        for (std::size_t index = 0; index < judged.size(); ++index) {
            if (index != chosen && (!inner || judged[index].quad.coverage > judged[*inner].quad.coverage) &&
                judged[index].quad.coverage < judged[chosen].quad.coverage &&
                locatorHoldsCard(judged[chosen], judged[index], pixels)) {
                inner = index;
            }
        }
        if (!inner) {
            break;
        }
        chosen = *inner;
    }
    if (chosen != 0) {
        std::rotate(judged.begin(), judged.begin() + static_cast<std::ptrdiff_t>(chosen),
                    judged.begin() + static_cast<std::ptrdiff_t>(chosen) + 1);
    }
}

// A slab's frame below its label is not the card: the best card-shaped outline inside it that holds its printing is.
void locatorCardInsideAHolderFrame(std::vector<CardOutlineHypothesis>& judged)
{
    if (judged.empty() || !judged.front().holderFrame) {
        return;
    }
    const auto& outer = judged.front();
    std::optional<std::size_t> inner;
    for (std::size_t index = 1; index < judged.size(); ++index) {
        const auto& candidate = judged[index];
        const double areaShare = candidate.quad.coverage / std::max(outer.quad.coverage, 1e-9);
        if (candidate.holderFrame || liesSideways(candidate.quad) != liesSideways(outer.quad) ||
            candidate.aspect < locatorInnerCardAspect ||
            candidate.aspect < outer.aspect - locatorInnerCardAspectReach ||
            candidate.detail < locatorInnerCardDetailShare * outer.detail || areaShare < locatorInnerCardLeastArea ||
            areaShare > locatorHolderFrameMostArea || !CardOutlineGeometry::inside(candidate.quad, outer.quad) ||
            (inner && candidate.evidence <= judged[*inner].evidence)) {
            continue;
        }
        inner = index;
    }
    if (inner) {
        std::rotate(judged.begin(), judged.begin() + static_cast<std::ptrdiff_t>(*inner),
                    judged.begin() + static_cast<std::ptrdiff_t>(*inner) + 1);
    }
}

// Whether the outline is a clear sleeve's rim, not a card's printed edge: a bright wall along it, and a band a little
// inside it showing what lies just outside, seen through the plastic.
bool locatorSeenThroughRim(const CardOutlineHypothesis& hypothesis, const cv::Mat& pixels)
{
    const auto& points = hypothesis.quad.points;
    const auto centre = CardOutlineGeometry::centre(hypothesis.quad);
    const auto shrunk = [&](double share) {
        std::array<cv::Point2d, 4> corners;
        for (int corner = 0; corner < 4; ++corner) {
            corners[corner] = {centre.x + (points[corner].x - centre.x) * (1 - share),
                               centre.y + (points[corner].y - centre.y) * (1 - share)};
        }
        return corners;
    };
    const auto band = CardOutlineRing::sides(pixels, shrunk(locatorRimBandTo), shrunk(locatorRimBandFrom));
    const auto edge = CardOutlineRing::sides(pixels, shrunk(locatorRimBandFrom), shrunk(0));
    const auto grey = [](const cv::Vec3d& colour) { return (colour[0] + colour[1] + colour[2]) / 3; };
    int seenThrough = 0;
    for (int side = 0; side < 4; ++side) {
        // The rim's wall catches the light: brighter than the plastic inside it and the surface outside.
        const bool wall = grey(edge[side].colour) >= grey(band[side].colour) + locatorRimWallLevels &&
                          grey(edge[side].colour) >= grey(edge[side].outside) + locatorRimWallLevels;
        seenThrough +=
            band[side].read && edge[side].read && wall && locatorSeenThrough(band[side].colour, edge[side].outside) ? 1
                                                                                                                    : 0;
    }
    return seenThrough >= locatorSeenThroughSides;
}

// A card in a sleeve whose own edge closes no shape (its border near what the plastic shows round it): when the best
// outline is such a rim, the card is sought among the straight runs inside it, and the inner outline found is judged
// against the rim.
void locatorCardInsideAHolder(std::vector<CardOutlineHypothesis>& judged, const LocatorPicture& picture)
{
    if (judged.empty() || judged.front().border >= locatorMergedBorder ||
        !locatorSeenThroughRim(judged.front(), picture.pixels)) {
        return;
    }
    const auto rim = judged.front().quad.bounds();
    // The card's outline may close with what the plastic shows round it into one shape, or lie split among the
    // contours inside the rim.
    for (const auto& limits :
         {CardQuadDetectionLimits{
              .maximumResults = locatorDetectorResults, .followStraightRuns = true, .keepContinuedOutlines = true},
          CardQuadDetectionLimits{
              .maximumResults = locatorDetectorResults, .straightRunsWithin = rim, .keepContinuedOutlines = true}}) {
        for (auto& hypothesis : locatorJudgedSearch(picture, limits)) {
            judged.push_back(std::move(hypothesis));
        }
    }
}

// Nor in any one contour: a shadow's edge crossing the card splits its sides between the contours on either side of
// it, and the photo's edge cutting the card leaves its sides in contours that run along the photo's border, so the
// straight runs of all of them are paired together. Runs of different contours make many shapes: only those of a
// card's own shape are kept. A card-like best outline reaching the photo's edge may be something round the card that
// the photo's edge closed, or the card with a side placed short of where the edge cut it: only outlines not found
// already are added to it.
void locatorCardFromPooledRuns(std::vector<CardOutlineHypothesis>& judged, const LocatorPicture& picture)
{
    const FrameSize size{static_cast<double>(picture.image.width()), static_cast<double>(picture.image.height())};
    const bool credible = !judged.empty() && locatorCredibleCard(judged.front());
    if (credible && (!CardOutlineGeometry::reachesPhotoEdge(judged.front().quad, size) ||
                     judged.front().quad.coverage > locatorEdgeSearchMostCoverage)) {
        return;
    }
    for (auto& hypothesis : locatorJudgedSearch(picture, {.maximumResults = locatorDetectorResults,
                                                         .straightRunsWithin = FrameRect{0, 0, size.width, size.height},
                                                         .keepContinuedOutlines = true})) {
        const bool known = credible && std::any_of(judged.begin(), judged.end(), [&](const auto& other) {
                               return locatorSameCorners(hypothesis.quad.points, other.quad.points);
                           });
        // The card the best outline stands for, placed again: mostly where the best lies, and inside it only a card
        // that it holds as a mat's zone does, not the card's own printed frame; a side along the photo's border is
        // the photo's, the card's own lying beyond it.
        const bool unlike =
            credible && (CardOutlineGeometry::cutByPhotoEdge(hypothesis.quad, size) ||
                         CardOutlineGeometry::overlap(hypothesis.quad, judged.front().quad) < locatorReplacedOverlap ||
                         (CardOutlineGeometry::inside(hypothesis.quad, judged.front().quad) &&
                          !locatorHoldsCard(judged.front(), hypothesis, picture.pixels)));
        if (hypothesis.aspect >= locatorPooledAspect && !known && !unlike) {
            judged.push_back(std::move(hypothesis));
        }
    }
    std::stable_sort(judged.begin(), judged.end(),
                     [](const auto& a, const auto& b) { return a.evidence > b.evidence; });
}

} // namespace

std::vector<CardOutlineHypothesis> hypotheses(const ImageBitmap& image, std::size_t limit)
{
    const LocatorPicture picture{image, bitmapPixelMatrix(image), CardQuadDetector::prepare(image)};
    const FrameSize size{static_cast<double>(image.width()), static_cast<double>(image.height())};
    const auto byEvidence = [](std::vector<CardOutlineHypothesis>& list) {
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return a.evidence > b.evidence; });
    };
    auto judged =
        locatorJudgedSearch(picture, {.maximumResults = locatorDetectorResults, .keepContinuedOutlines = true});
    byEvidence(judged);
    const bool searchedRuns = judged.empty();
    if (judged.empty()) {
        // No closed outline was a card's: one touching clutter may still show its four sides.
        judged = locatorJudgedSearch(
            picture,
            {.maximumResults = locatorDetectorResults, .followStraightRuns = true, .keepContinuedOutlines = true});
        byEvidence(judged);
    } else if (liesSideways(judged.front().quad)) {
        // A card lying sideways, or the upper part of an upright card whose own outline did not close (a thumb over
        // a corner, clutter against a side): its sides are sought around that part, and the part gives way to the
        // card as an artwork window does.
        auto around = locatorJudgedSearch(picture, {.maximumResults = locatorDetectorResults,
                                                    .followStraightRuns = true,
                                                    .straightRunsAround = judged.front().quad.bounds(),
                                                    .keepContinuedOutlines = true});
        if (!around.empty()) {
            judged = std::move(around);
            byEvidence(judged);
        }
    }
    locatorCardInsideAMergedShape(judged, picture);
    if (!searchedRuns && !judged.empty() && !locatorCredibleCard(judged.front())) {
        // The best outline is no card as it stands (the part of one a hard shadow's edge cuts off, a box of text, a
        // card's half taken the wrong way round): the card's own sides are sought among the straight runs of every
        // contour, which also holds every closed outline found before.
        auto runs = locatorJudgedSearch(
            picture,
            {.maximumResults = locatorDetectorResults, .followStraightRuns = true, .keepContinuedOutlines = true});
        if (!runs.empty()) {
            judged = std::move(runs);
            byEvidence(judged);
        }
    }
    locatorCardFromPooledRuns(judged, picture);
    locatorCardAroundAPart(judged, picture);
    locatorCardInsideAHolder(judged, picture);
    locatorCardInsideAZone(judged, picture);
    locatorCardInsideAHolderFrame(judged);
    locatorInnerCardFirst(judged, picture.pixels);
    const auto searchWithin = [&picture](const FrameRect& within) {
        return locatorJudgedSearch(
            picture,
            {.maximumResults = locatorDetectorResults, .straightRunsWithin = within, .keepContinuedOutlines = true});
    };
    // Each part alone: judged together, two halves would join into the whole again, or pass for its artwork windows.
    const auto judgeParts = [&picture](const std::vector<std::array<FramePoint, 4>>& parts) {
        std::vector<CardOutlineHypothesis> judgedParts;
        for (const auto& part : parts) {
            for (auto& hypothesis : locatorJudged(picture.image, picture.pixels, {{part, 1.0, false}})) {
                judgedParts.push_back(std::move(hypothesis));
            }
        }
        return judgedParts;
    };
    CardOutlinePage::pocketsBeforeTheirBlock(judged, picture.pixels, size, locatorCredibleCard, judgeParts);
    CardOutlinePage::cardAtTheAimFirst(judged, size, locatorCredibleCard, searchWithin);
    locatorCutShapesLast(judged, size);
    CardOutlinePage::middleCardFirst(judged, size);
    if (judged.size() > limit) {
        judged.resize(limit);
    }
    return judged;
}

std::optional<ScoredCardQuad> locate(const ImageBitmap& image)
{
    const auto card = locateCard(image);
    return card ? std::optional(card->quad) : std::nullopt;
}

std::optional<LocatedCard> locateCard(const ImageBitmap& image)
{
    const auto judged = hypotheses(image, locatorDetectorResults);
    if (judged.empty()) {
        return std::nullopt;
    }
    const FrameSize size{static_cast<double>(image.width()), static_cast<double>(image.height())};
    return LocatedCard{judged.front().quad, CardOutlinePage::besideTheAim(judged, size)};
}

bool liesSideways(const ScoredCardQuad& quad)
{
    const auto& p = quad.points;
    return std::abs(p[1].y - p[0].y) > std::abs(p[1].x - p[0].x);
}

} // namespace tessavane::CardOutlineLocator
