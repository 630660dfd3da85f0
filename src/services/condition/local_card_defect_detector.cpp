/*
 * Gathers the findings for one side of a card into a flat list of typed defects. Corner and edge
 * ratings made beforehand are translated one by one, then the image itself is scanned for a
 * vertical crease, and last the centering borders are compared for a miscut. The centering
 * evidence must come from the same buffer, because its pixel widths are divided by that buffer's
 * size. Surface evidence is accepted but plays no part, and nothing is kept between calls.
 */
#include "services/condition/local_card_defect_detector.h"

#include "foundation/ids/uuid.h"
#include "services/condition/condition_image_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tessavane {
namespace {

DetectedCardDefect detectedDefect(CardDefectType type, DefectSeverity severity, double confidence,
                                  const NormalizedRect& region, CardSide side)
{
    return {ConditionDefectID(UUID::random().lowercasedString()), type, severity, confidence, region, side};
}

} // namespace

// Rows in the middle 64 % are tested two apart, comparing a pixel with the one two to its right.
// Only unbroken hits in one column count, so scattered contrast does not add up. On a 1500 × 2100
// image, columns 270 to 1230 are tried in steps of 24.
std::optional<LocalCardDefectDetector::Crease> LocalCardDefectDetector::strongCrease(const ConditionImageBuffer& buffer)
{
    const double width = buffer.width();
    const double height = buffer.height();
    const auto c0 = static_cast<std::int64_t>(std::floor(0.18 * width));
    const auto c1 = static_cast<std::int64_t>(std::floor(0.82 * width));
    const std::int64_t columnStep = c1 - c0 < 40 ? 1 : (c1 - c0) / 40;
    const auto r0 = static_cast<std::int64_t>(std::floor(0.18 * height));
    const auto r1 = static_cast<std::int64_t>(std::floor(0.82 * height));
    std::int64_t bestRun = 0;
    std::int64_t creaseColumn = 0;
    for (std::int64_t x = c0; x < c1; x += columnStep) {
        std::int64_t run = 0;
        const auto endRun = [&] {
            // The first column to reach a length keeps it.
            if (run > bestRun) {
                bestRun = run;
                creaseColumn = x;
            }
            run = 0;
        };
        for (std::int64_t y = r0; y < r1 - 1; y += 2) {
            if (std::abs(buffer.luminanceAt(x, y) - buffer.luminanceAt(x + 2, y)) > 0.28) {
                ++run;
            } else {
                endRun();
            }
        }
        // A run that reaches the last row meets no miss to end it, so it is closed here.
        endRun();
    }
    // Each hit stands for two rows, hence the doubling. With 1344 rows scanned, 255 hits give
    // 0.379 and are refused, while 256 give 0.381 and pass.
    const double ratio = static_cast<double>(bestRun * 2) / static_cast<double>(std::max<std::int64_t>(r1 - r0, 1));
    if (ratio <= 0.38) {
        return std::nullopt;
    }
    const double x = std::clamp(static_cast<double>(creaseColumn) / width - 0.02, 0.0, 1.0);
    // The box is 4 % wide around the column and covers the whole scanned height, not just the run.
    // Confidence starts just above 0.88 and reaches its cap at a ratio of 0.4.
    return Crease{{x, 0.18, std::min(0.04, 1 - x), 0.64}, std::min(ratio + 0.5, 0.9)};
}

std::vector<DetectedCardDefect> LocalCardDefectDetector::detect(const ConditionImageBuffer& buffer, CardSide side,
                                                                const std::vector<CornerEvidence>& corners,
                                                                const std::vector<EdgeEvidence>& edges,
                                                                const SurfaceEvidence&,
                                                                const CenteringEvidence& centering) const
{
    std::vector<DetectedCardDefect> defects;
    for (const CornerEvidence& corner : corners) {
        // A sharp corner carries no severity, so this test drops it and also guards the
        // dereference below.
        if (corner.severity && corner.observation != CornerObservation::uncertain) {
            const auto type = corner.observation == CornerObservation::whitening ? CardDefectType::whitening
                                                                                 : CardDefectType::cornerWear;
            defects.push_back(detectedDefect(type, *corner.severity, corner.confidence, corner.region, side));
        }
    }
    for (const EdgeEvidence& edge : edges) {
        if (edge.severity && edge.observation != EdgeObservation::clean &&
            edge.observation != EdgeObservation::uncertain) {
            const auto type =
                edge.observation == EdgeObservation::whitening ? CardDefectType::whitening : CardDefectType::edgeWear;
            defects.push_back(detectedDefect(type, *edge.severity, edge.confidence, edge.region, side));
        }
    }
    if (const auto crease = strongCrease(buffer)) {
        defects.push_back(
            detectedDefect(CardDefectType::crease, DefectSeverity::severe, crease->confidence, crease->region, side));
    }
    const double width = std::max(buffer.width(), 1);
    const double height = std::max(buffer.height(), 1);
    // The difference is a share of the whole card: borders of 230 and 40 pixels on a width of 1500
    // give 0.127, a miscut.
    if (centering.available && (std::abs(centering.leftBorder - centering.rightBorder) / width > 0.12 ||
                                std::abs(centering.topBorder - centering.bottomBorder) / height > 0.12)) {
        defects.push_back(detectedDefect(CardDefectType::miscut, DefectSeverity::moderate, 0.55, {0, 0, 1, 1}, side));
    }
    return defects;
}

} // namespace tessavane
