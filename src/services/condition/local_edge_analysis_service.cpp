/*
 * Grades the four edges of one side by the share of pale samples along the rim, and supplies the
 * frame tone that the corner analysis uses as well. The body's median and the frame's tone set a
 * single threshold for the side; each edge is then tallied against it and rated. The body's median
 * is needed a second time, to tell chipping from wear on badly affected edges.
 */
#include "services/condition/local_edge_analysis_service.h"

#include "services/condition/condition_image_buffer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessavane {

const std::array<NormalizedRect, 4>& LocalEdgeAnalysisService::regions()
{
    // Ordered top, right, bottom, left to match `allCardEdges`. Each strip runs from 0.085 to
    // 0.915, leaving the corner patches to the corner analysis.
    static const std::array<NormalizedRect, 4> edges{
        NormalizedRect{0.085, 0, 0.83, 0.045}, NormalizedRect{0.955, 0.085, 0.045, 0.83},
        NormalizedRect{0.085, 0.955, 0.83, 0.045}, NormalizedRect{0, 0.085, 0.045, 0.83}};
    return edges;
}

const std::array<NormalizedRect, 4>& LocalEdgeAnalysisService::sampledRegions()
{
    static const std::array<NormalizedRect, 4> sampled{
        NormalizedRect{0.085, 0, 0.83, 0.012}, NormalizedRect{0.988, 0.085, 0.012, 0.83},
        NormalizedRect{0.085, 0.988, 0.83, 0.012}, NormalizedRect{0, 0.085, 0.012, 0.83}};
    return sampled;
}

double LocalEdgeAnalysisService::frameTone(const ConditionImageBuffer& buffer)
{
    // Thin strips at the middle of each rim, well inside a printed frame of about 3 % of the card.
    static const std::vector<NormalizedRect> probes{
        {0.35, 0, 0.3, 0.012}, {0.988, 0.35, 0.012, 0.3}, {0.35, 0.988, 0.3, 0.012}, {0, 0.35, 0.012, 0.3}};
    return buffer.luminanceQuantile(probes, 0.5);
}

std::vector<EdgeEvidence> LocalEdgeAnalysisService::analyze(const ConditionImageBuffer& buffer, CardSide side) const
{
    const double centre = buffer.medianLuminance({0.18, 0.18, 0.64, 0.64});
    // A bright printed frame (yellow, silver) is the card's own tone there, not wear.
    const double threshold = std::max({centre + 0.22, 0.55, frameTone(buffer) + frameMargin});
    std::vector<EdgeEvidence> evidence;
    for (std::size_t index = 0; index < allCardEdges.size(); ++index) {
        const NormalizedRect& region = regions()[index];
        EdgeEvidence edge{allCardEdges[index], side, EdgeObservation::uncertain, std::nullopt, 0.2, region, true};
        // Samples come from the narrow rim band, while the evidence reports the full strip as its
        // region.
        const auto counts = buffer.whiteningTally(sampledRegions()[index], threshold);
        if (counts.glareShare() <= 0.38) {
            const double share = counts.brightShare();
            // A clean edge keeps its severity empty, and the defect detector skips it.
            if (share < 0.05) {
                edge.observation = EdgeObservation::clean;
            } else if (share < 0.14) {
                edge.observation = EdgeObservation::whitening;
                edge.severity = DefectSeverity::minor;
            } else if (share < 0.28) {
                edge.observation = EdgeObservation::wear;
                edge.severity = DefectSeverity::moderate;
            } else {
                // Chipped card stock keeps the body's tone where worn stock turns pale all along.
                const bool nearBody = std::abs(buffer.medianLuminance(sampledRegions()[index]) - centre) < 0.08;
                edge.observation = nearBody ? EdgeObservation::chipping : EdgeObservation::wear;
                edge.severity = DefectSeverity::severe;
            }
            // Glare up to the accepted 0.38 lowers the confidence from 0.74 to about 0.46, still
            // above the 0.2 of an uncertain edge.
            edge.confidence = std::clamp((1 - counts.glareShare()) * 0.74, 0.0, 1.0);
            edge.glareLimited = false;
        }
        evidence.push_back(edge);
    }
    return evidence;
}

} // namespace tessavane
