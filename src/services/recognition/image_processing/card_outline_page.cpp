#include "services/recognition/image_processing/card_outline_page.h"

#include "services/recognition/image_processing/card_outline_geometry.h"
#include "services/recognition/image_processing/pixel_rounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace tessavane::CardOutlinePage {
namespace {

// Whole cards side by side (a binder page, cards laid out on a table): one this close in evidence to the best and of
// a size within this ratio of it, nearer the photo's centre by this share of its diagonal, is the one photographed.
constexpr double pageNeighbourEvidenceReach = 0.1;
constexpr double pageNeighbourSizeRatio = 1.35;
constexpr double pageNeighbourNearerCentre = 0.05;
// Such neighbours are cards by their shape first: their detail may be low where the light is soft.
constexpr double pageNeighbourAspect = 0.5;
constexpr double pageNeighbourDetail = 0.3;
// The card holding the photo's centre, this close in evidence to the best, is the one photographed.
constexpr double pageAimedEvidenceReach = 0.15;
constexpr double pageAimedDetail = 0.2;
// Under a steep slant a pocket nearer the camera looks up to this much larger than its neighbour.
constexpr double pageAimedSizeRatio = 2.5;
// Cards of one page photographed at a slant differ in size by up to this ratio.
constexpr double pageSlantedSizeRatio = 1.8;
// Outlines sharing less than this of what they cover lie beside each other.
constexpr double pageApartOverlap = 0.1;
// A seam is sought with its ends between these shares of the outline's sides, in this many steps each; a line
// is a seam where at least this share of the points along it (those from and to this share of its length) differ
// by this many grey levels, the same way, from both points this share of the outline's side away across it.
constexpr double seamFrom = 0.35;
constexpr int seamSteps = 30;
constexpr double seamLeastShare = 0.7;
constexpr int seamSamples = 24;
constexpr double seamSpanFrom = 0.06;
constexpr double seamShadeApart = 14;
constexpr double seamFlank = 0.02;
// Outlines of a block found a few pixels apart cover nearly all of what they cover together.
constexpr double blockTwinOverlap = 0.8;
// A pocket's printed lines (the name across its top, the attacks, the footer across its foot) run across it at least
// as much as down it.
constexpr double pocketLeastTextLines = 0.5;
// The card sought round the photo's centre: in a box this much larger than the cards found, of a size within these
// ratios of theirs, nearly as good a card.
constexpr double aimSearchGrowth = 1.35;
constexpr double aimLeastSizeRatio = 0.6;
constexpr double aimMostSizeRatio = 1.6;
constexpr double aimEvidenceReach = 0.15;

FramePoint pagePhotoCentre(const FrameSize& size)
{
    return {size.width / 2, size.height / 2};
}

bool pageLooksLikeACard(const CardOutlineHypothesis& hypothesis, const FrameSize& size)
{
    return hypothesis.aspect >= pageNeighbourAspect && hypothesis.detail >= pageNeighbourDetail &&
           !CardOutlineGeometry::cutByPhotoEdge(hypothesis.quad, size);
}

double pageSizeRatio(const CardOutlineHypothesis& a, const CardOutlineHypothesis& b)
{
    return a.quad.coverage / std::max(b.quad.coverage, 1e-9);
}

bool pageApart(const CardOutlineHypothesis& a, const CardOutlineHypothesis& b)
{
    return !CardOutlineGeometry::contains(a.quad, CardOutlineGeometry::centre(b.quad)) &&
           !CardOutlineGeometry::contains(b.quad, CardOutlineGeometry::centre(a.quad)) &&
           CardOutlineGeometry::overlap(a.quad, b.quad) < pageApartOverlap;
}

// Two whole cards lying side by side: both of a card's shape with printing inside, neither's centre inside the other,
// their sizes alike.
bool pageSideBySide(const CardOutlineHypothesis& a, const CardOutlineHypothesis& b, const FrameSize& size)
{
    const double ratio = pageSizeRatio(a, b);
    return pageLooksLikeACard(a, size) && pageLooksLikeACard(b, size) && ratio <= pageNeighbourSizeRatio &&
           ratio >= 1 / pageNeighbourSizeRatio && pageApart(a, b);
}

// Another card lies beside the outline, of a size a page photographed at a slant gives its pockets: the outline lies
// on a page of several cards. Every outline judged has a card's shape as far as a slant leaves it; a neighbour may be
// cut by the photo's edge, but holds printing.
bool pageHasCardsBeside(const std::vector<CardOutlineHypothesis>& judged, std::size_t index, double sizeRatio)
{
    const auto& outline = judged[index];
    return std::ranges::any_of(judged, [&](const CardOutlineHypothesis& other) {
        const double ratio = pageSizeRatio(other, outline);
        return &other != &outline && other.detail >= pageNeighbourDetail && ratio <= sizeRatio &&
               ratio >= 1 / sizeRatio && pageApart(other, outline);
    });
}

FramePoint pageBetween(const FramePoint& a, const FramePoint& b, double share)
{
    return {a.x + (b.x - a.x) * share, a.y + (b.y - a.y) * share};
}

// The corners clockwise from the one at the photo's top left, as the detector gives an outline's.
std::array<FramePoint, 4> pagePhotoOrder(std::array<FramePoint, 4> corners)
{
    const auto first = std::ranges::min_element(corners, {}, [](const FramePoint& p) { return p.x + p.y; });
    std::ranges::rotate(corners, first);
    return corners;
}

// A seam's ends on the outline's two opposite sides, as shares along them.
struct PageSeam {
    double from = 0.5;
    double to = 0.5;
};

double pageLuma(const cv::Mat& rgba, const FramePoint& point)
{
    const int x = std::clamp(static_cast<int>(PixelRounding::nearest(point.x)), 0, rgba.cols - 1);
    const int y = std::clamp(static_cast<int>(PixelRounding::nearest(point.y)), 0, rgba.rows - 1);
    const auto& pixel = rgba.at<cv::Vec4b>(y, x);
    return 0.299 * pixel[0] + 0.587 * pixel[1] + 0.114 * pixel[2];
}

// The share of the points along the line from `from` to `to` whose shade stands apart, the same way, from the shades
// a little to either side of it across `side` (a vector across the line, as long as the flank's offset).
double pageSeamShare(const cv::Mat& rgba, const FramePoint& from, const FramePoint& to, const FramePoint& side)
{
    int apart = 0;
    for (int step = 0; step < seamSamples; ++step) {
        const double share = seamSpanFrom + (1 - 2 * seamSpanFrom) * step / (seamSamples - 1);
        const FramePoint at = pageBetween(from, to, share);
        const double line = pageLuma(rgba, at);
        const double left = pageLuma(rgba, {at.x - side.x, at.y - side.y});
        const double right = pageLuma(rgba, {at.x + side.x, at.y + side.y});
        const bool darker = left - line >= seamShadeApart && right - line >= seamShadeApart;
        const bool lighter = line - left >= seamShadeApart && line - right >= seamShadeApart;
        apart += darker || lighter ? 1 : 0;
    }
    return static_cast<double>(apart) / seamSamples;
}

// The seam parting the outline between its sides `first` and `second` (each from its first corner to its second,
// the same way round), nearest its middle, if the page shows one there.
std::optional<PageSeam> pageFindSeam(const cv::Mat& rgba, const std::array<FramePoint, 2>& first,
                                     const std::array<FramePoint, 2>& second)
{
    const double length = std::hypot(first[1].x - first[0].x, first[1].y - first[0].y);
    const FramePoint side{(first[1].x - first[0].x) * seamFlank, (first[1].y - first[0].y) * seamFlank};
    std::optional<PageSeam> best;
    double bestShare = seamLeastShare;
    if (length < 1) {
        return best;
    }
    for (int a = 0; a <= seamSteps; ++a) {
        for (int b = 0; b <= seamSteps; ++b) {
            const PageSeam seam{seamFrom + (1 - 2 * seamFrom) * a / seamSteps,
                                seamFrom + (1 - 2 * seamFrom) * b / seamSteps};
            const double share = pageSeamShare(rgba, pageBetween(first[0], first[1], seam.from),
                                               pageBetween(second[0], second[1], seam.to), side);
            if (share >= bestShare) {
                bestShare = share;
                best = seam;
            }
        }
    }
    return best;
}

FramePoint pageCrossing(const FramePoint& a, const FramePoint& b, const FramePoint& c, const FramePoint& d)
{
    const double denominator = (a.x - b.x) * (c.y - d.y) - (a.y - b.y) * (c.x - d.x);
    if (std::abs(denominator) < 1e-9) {
        return pageBetween(a, b, 0.5);
    }
    const double t = ((a.x - c.x) * (c.y - d.y) - (a.y - c.y) * (c.x - d.x)) / denominator;
    return pageBetween(a, b, t);
}

// The pockets of a block of two side by side (parted across its longer sides) or of four in a square, each in the
// photo's own order, parted where the page's seams run; none when a seam is missing.
std::optional<std::vector<std::array<FramePoint, 4>>> pagePockets(const cv::Mat& rgba, const ScoredCardQuad& block,
                                                                  bool square)
{
    const auto p = pagePhotoOrder(block.points);
    const bool acrossLonger =
        std::hypot(p[1].x - p[0].x, p[1].y - p[0].y) >= std::hypot(p[3].x - p[0].x, p[3].y - p[0].y);
    std::optional<PageSeam> across;
    std::optional<PageSeam> down;
    if (square || acrossLonger) {
        across = pageFindSeam(rgba, {p[0], p[1]}, {p[3], p[2]});
        if (!across) {
            return std::nullopt;
        }
    }
    if (square || !acrossLonger) {
        down = pageFindSeam(rgba, {p[0], p[3]}, {p[1], p[2]});
        if (!down) {
            return std::nullopt;
        }
    }
    if (!down) {
        const auto top = pageBetween(p[0], p[1], across->from);
        const auto bottom = pageBetween(p[3], p[2], across->to);
        return std::vector<std::array<FramePoint, 4>>{{p[0], top, bottom, p[3]}, {top, p[1], p[2], bottom}};
    }
    const auto left = pageBetween(p[0], p[3], down->from);
    const auto right = pageBetween(p[1], p[2], down->to);
    if (!across) {
        return std::vector<std::array<FramePoint, 4>>{{p[0], p[1], right, left}, {left, right, p[2], p[3]}};
    }
    const auto top = pageBetween(p[0], p[1], across->from);
    const auto bottom = pageBetween(p[3], p[2], across->to);
    const auto middle = pageCrossing(top, bottom, left, right);
    return std::vector<std::array<FramePoint, 4>>{{p[0], top, middle, left},
                                                  {top, p[1], right, middle},
                                                  {middle, right, p[2], bottom},
                                                  {left, middle, bottom, p[3]}};
}

// A pocket holds a whole card standing upright, read by its own marks: of a card's shape with printing inside, and its
// print lined up across it. A card's own inner edge (its picture's foot above the text box) parts it into halves of a
// card's shape too, but the halves of a card lying sideways carry its lines down them, and the footer lies beyond one
// half or sideways inside it.
bool pageHoldsAnUprightCard(const CardOutlineHypothesis& pocket, const CardTest& isCard)
{
    return isCard(pocket) && !CardOutlineLocator::liesSideways(pocket.quad) && pocket.textLines >= pocketLeastTextLines;
}

double pageOffCentre(const CardOutlineHypothesis& hypothesis, const FrameSize& size)
{
    const auto centre = CardOutlineGeometry::centre(hypothesis.quad);
    return std::hypot(centre.x - size.width / 2, centre.y - size.height / 2) / std::hypot(size.width, size.height);
}

} // namespace

void pocketsBeforeTheirBlock(std::vector<CardOutlineHypothesis>& judged, const cv::Mat& rgba, const FrameSize& size,
                             const CardTest& isCard, const OutlineJudge& judge)
{
    if (judged.empty() || !isCard(judged.front())) {
        return;
    }
    const auto block = judged.front();
    const bool sideways = CardOutlineLocator::liesSideways(block.quad);
    if (!sideways && !pageHasCardsBeside(judged, 0, pageSlantedSizeRatio * 4)) {
        return;
    }
    const auto parts = pagePockets(rgba, block.quad, !sideways);
    if (!parts) {
        return;
    }
    auto pockets = judge(*parts);
    const bool everyPartACard =
        pockets.size() == parts->size() && std::ranges::all_of(pockets, [&](const CardOutlineHypothesis& pocket) {
            return pageHoldsAnUprightCard(pocket, isCard);
        });
    if (!everyPartACard) {
        return;
    }
    // The block, found once or several times a few pixels apart, goes; its pockets come first, nearest the centre
    // first.
    std::erase_if(judged, [&](const CardOutlineHypothesis& outline) {
        return CardOutlineGeometry::overlap(outline.quad, block.quad) >= blockTwinOverlap;
    });
    std::ranges::stable_sort(pockets, {}, [&](const auto& pocket) { return pageOffCentre(pocket, size); });
    judged.insert(judged.begin(), pockets.begin(), pockets.end());
}

void cardAtTheAimFirst(std::vector<CardOutlineHypothesis>& judged, const FrameSize& size, const CardTest& isCard,
                       const RunSearch& search)
{
    const auto centre = pagePhotoCentre(size);
    if (judged.empty() || CardOutlineGeometry::contains(judged.front().quad, centre)) {
        return;
    }
    const auto best = judged.front();
    const auto bounds = best.quad.bounds();
    // A card of about the neighbour's size first; where none holds the centre, one as large as a pocket nearer the
    // camera may look, whose sides a box of the neighbour's size would cut.
    const std::array<std::pair<double, double>, 2> reaches{
        {{aimSearchGrowth, aimMostSizeRatio},
         {aimSearchGrowth * std::sqrt(pageAimedSizeRatio / aimMostSizeRatio), pageAimedSizeRatio}}};
    for (const auto& [growth, mostSizeRatio] : reaches) {
        const double width = std::abs(bounds.width) * growth;
        const double height = std::abs(bounds.height) * growth;
        const FrameRect box{std::max(0.0, centre.x - width / 2), std::max(0.0, centre.y - height / 2),
                            std::min(width, size.width), std::min(height, size.height)};
        const auto found = search(box);
        const CardOutlineHypothesis* aimed = nullptr;
        for (const auto& hypothesis : found) {
            const double ratio = pageSizeRatio(hypothesis, best);
            if (isCard(hypothesis) && CardOutlineGeometry::contains(hypothesis.quad, centre) &&
                ratio >= aimLeastSizeRatio && ratio <= mostSizeRatio &&
                hypothesis.evidence >= best.evidence - aimEvidenceReach &&
                !CardOutlineGeometry::cutByPhotoEdge(hypothesis.quad, size) &&
                (!aimed || hypothesis.evidence > aimed->evidence)) {
                aimed = &hypothesis;
            }
        }
        if (aimed) {
            judged.insert(judged.begin(), *aimed);
            return;
        }
    }
}

void middleCardFirst(std::vector<CardOutlineHypothesis>& judged, const FrameSize& size)
{
    if (judged.size() < 2) {
        return;
    }
    const auto& best = judged.front();
    const auto centre = pagePhotoCentre(size);
    const bool bestAimedAt = CardOutlineGeometry::contains(best.quad, centre);
    std::size_t chosen = 0;
    double nearest = pageOffCentre(best, size) - pageNeighbourNearerCentre;
    for (std::size_t index = 1; index < judged.size(); ++index) {
        const auto& other = judged[index];
        // The card holding the photo's centre is the one aimed at, however much larger or smaller the slant makes
        // it than a neighbour.
        const bool aimedAt = !bestAimedAt && CardOutlineGeometry::contains(other.quad, centre) &&
                             other.evidence >= best.evidence - pageAimedEvidenceReach &&
                             pageLooksLikeACard(best, size) && other.aspect >= pageNeighbourAspect &&
                             other.detail >= pageAimedDetail &&
                             !CardOutlineGeometry::cutByPhotoEdge(other.quad, size) &&
                             pageSizeRatio(other, best) <= pageAimedSizeRatio &&
                             pageSizeRatio(best, other) <= pageAimedSizeRatio && pageApart(best, other);
        if (aimedAt || (other.evidence >= best.evidence - pageNeighbourEvidenceReach &&
                        pageOffCentre(other, size) < nearest && pageSideBySide(best, other, size))) {
            chosen = index;
            nearest = pageOffCentre(other, size);
            if (aimedAt) {
                break;
            }
        }
    }
    if (chosen != 0) {
        std::rotate(judged.begin(), judged.begin() + static_cast<std::ptrdiff_t>(chosen),
                    judged.begin() + static_cast<std::ptrdiff_t>(chosen) + 1);
    }
}

bool besideTheAim(const std::vector<CardOutlineHypothesis>& judged, const FrameSize& size)
{
    return !judged.empty() && !CardOutlineGeometry::contains(judged.front().quad, pagePhotoCentre(size)) &&
           pageHasCardsBeside(judged, 0, pageAimedSizeRatio);
}

} // namespace tessavane::CardOutlinePage
