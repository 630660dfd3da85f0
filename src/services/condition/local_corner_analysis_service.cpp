/*
 * Grades the four corners of one side by how much of each shows up paler than the card's own
 * tones. One brightness threshold is worked out for the whole side, then the samples of each
 * corner are tallied against it and the bright share is turned into an observation, a severity and
 * a confidence. The frame tone and its margin come from the edge analysis, so changing them there
 * shifts the corner ratings too.
 */
#include "services/condition/local_corner_analysis_service.h"

#include "services/condition/condition_image_buffer.h"
#include "services/condition/local_edge_analysis_service.h"

#include <algorithm>
#include <optional>

namespace tessavane {
namespace {

struct CornerRating {
    CornerObservation observation;
    std::optional<DefectSeverity> severity;
    double base;
};

// Upper limits are exclusive: a share of 0.06 is already whitening and 0.32 already damage. With
// no sample free of glare there is no sign of wear, so the corner rates as sharp. `base` is the
// confidence before glare is taken off.
CornerRating rateCorner(const ConditionRegionTally& counts)
{
    const double share = counts.brightShare();
    if (counts.nonGlare() == 0 || share < 0.06) {
        return {CornerObservation::sharp, std::nullopt, 0.78};
    }
    if (share < 0.16) {
        return {CornerObservation::whitening, DefectSeverity::minor, 0.7};
    }
    if (share < 0.32) {
        return {CornerObservation::minorWear, DefectSeverity::moderate, 0.72};
    }
    return {CornerObservation::damage, DefectSeverity::severe, 0.8};
}

} // namespace

const std::array<NormalizedRect, 4>& LocalCornerAnalysisService::regions()
{
    // Listed top left, top right, bottom left, bottom right; `analyze` pairs them by index with
    // `allCardCorners`, so the orders must match.
    static const std::array<NormalizedRect, 4> corners{
        NormalizedRect{0, 0, 0.085, 0.085}, NormalizedRect{0.915, 0, 0.085, 0.085},
        NormalizedRect{0, 0.915, 0.085, 0.085}, NormalizedRect{0.915, 0.915, 0.085, 0.085}};
    return corners;
}

const std::array<NormalizedRect, 4>& LocalCornerAnalysisService::sampledRegions()
{
    static const std::array<NormalizedRect, 4> sampled{
        regions()[0], regions()[1], NormalizedRect{0, 0.988, 0.085, 0.012}, NormalizedRect{0.915, 0.988, 0.085, 0.012}};
    return sampled;
}

std::vector<CornerEvidence> LocalCornerAnalysisService::analyze(const ConditionImageBuffer& buffer, CardSide side) const
{
    // One body patch near the top left serves as reference for all four corners.
    const double reference = buffer.medianLuminance({0.12, 0.12, 0.12, 0.12});
    // The corners lie on the frame: its own tone, however bright, is not whitening.
    const double threshold = std::max(
        {reference + 0.28, 0.58, LocalEdgeAnalysisService::frameTone(buffer) + LocalEdgeAnalysisService::frameMargin});
    std::vector<CornerEvidence> evidence;
    for (std::size_t index = 0; index < allCardCorners.size(); ++index) {
        const NormalizedRect& region = regions()[index];
        // Starts as uncertain and glare-limited; these values stand unless the glare test below
        // passes, so each corner yields an entry either way.
        CornerEvidence corner{
            allCardCorners[index], side, CornerObservation::uncertain, std::nullopt, 0.2, region, true};
        const auto counts = buffer.whiteningTally(sampledRegions()[index], threshold);
        if (counts.glareShare() <= 0.35) {
            const auto rating = rateCorner(counts);
            corner.observation = rating.observation;
            corner.severity = rating.severity;
            // With a glare share of 0.25 and a bright share of 0.10, whitening gets 0.75 × 0.7 =
            // 0.525.
            corner.confidence = (1 - counts.glareShare()) * rating.base;
            corner.glareLimited = false;
        }
        evidence.push_back(corner);
    }
    return evidence;
}

} // namespace tessavane
