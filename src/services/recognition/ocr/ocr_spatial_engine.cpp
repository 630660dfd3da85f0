/*
 * Filters, orders and merges text observations by where they sit on the card. Ordering sorts
 * coarsely from top to bottom and then regroups into rows, while merging compares folded text and
 * the distance between centres. Nothing is kept between calls.
 */
#include "services/recognition/ocr/ocr_spatial_engine.h"

#include "foundation/sorting/stable_merge_sort.h"
#include "foundation/text/text_folding.h"

#include <cmath>
#include <string>

namespace tessavane::OCRSpatialEngine {

namespace {

std::string mergeKey(const OCRObservation& observation)
{
    return Text::trimmed(Text::fold(observation.text));
}

double centreDistance(const OCRObservation& first, const OCRObservation& second)
{
    return std::hypot(first.centerX() - second.centerX(), first.topDownCenterY() - second.topDownCenterY());
}

// Being within the tolerance does not carry over: of centres 0, 0.8 and 1.6 tolerances down,
// neighbours compare by x but the outer two by height. That is no strict weak ordering, so
// std::sort must not be used with it.
bool readsBefore(const OCRObservation& first, const OCRObservation& second)
{
    const double rise = first.topDownCenterY() - second.topDownCenterY();
    if (std::abs(rise) <= rowTolerance) {
        return first.centerX() < second.centerX();
    }
    return rise < 0;
}

// The row must hold at least one observation, or this divides zero by zero; the caller tests for
// no rows first.
double meanTopDownCenterY(const std::vector<OCRObservation>& row)
{
    double sum = 0;
    for (const auto& observation : row) {
        sum += observation.topDownCenterY();
    }
    return sum / static_cast<double>(row.size());
}

} // namespace

std::vector<OCRObservation> inRegion(const std::vector<OCRObservation>& observations, CardOCRRegionKind kind,
                                     const CardOCRRegionLayout& layout)
{
    std::vector<OCRObservation> matching;
    for (const auto& observation : observations) {
        if (observation.region(layout) == kind) {
            matching.push_back(observation);
        }
    }
    return matching;
}

std::vector<OCRObservation> spatiallyOrdered(std::vector<OCRObservation> observations)
{
    stableMergeSort(observations, readsBefore);
    std::vector<std::vector<OCRObservation>> rows;
    for (auto& observation : observations) {
        // Measured against the row's running mean, so a slightly sloping line can stay one row
        // although its ends lie further apart than the tolerance.
        if (rows.empty() || std::abs(observation.topDownCenterY() - meanTopDownCenterY(rows.back())) > rowTolerance) {
            rows.emplace_back();
        }
        rows.back().push_back(std::move(observation));
    }
    std::vector<OCRObservation> ordered;
    ordered.reserve(observations.size());
    for (auto& row : rows) {
        // The first sort may have placed members of this row by height, so they are put in order
        // from left to right again.
        stableMergeSort(row, [](const OCRObservation& first, const OCRObservation& second) {
            return first.centerX() < second.centerX();
        });
        for (auto& observation : row) {
            ordered.push_back(std::move(observation));
        }
    }
    return ordered;
}

std::vector<OCRObservation> mergeObservations(const std::vector<std::vector<OCRObservation>>& groups)
{
    std::vector<OCRObservation> merged;
    for (const auto& group : groups) {
        for (const auto& observation : group) {
            const std::string key = mergeKey(observation);
            if (key.empty()) {
                continue;
            }
            // The first match wins, not the nearest. A more confident reading takes over its slot,
            // box included; on a tie the earlier one stays, so the order of the groups matters.
            OCRObservation* duplicate = nullptr;
            for (auto& entry : merged) {
                if (mergeKey(entry) == key && centreDistance(entry, observation) < duplicateDistance) {
                    duplicate = &entry;
                    break;
                }
            }
            if (!duplicate) {
                merged.push_back(observation);
            } else if (observation.confidence > duplicate->confidence) {
                *duplicate = observation;
            }
        }
    }
    return merged;
}

} // namespace tessavane::OCRSpatialEngine
