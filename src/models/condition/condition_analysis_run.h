/*
 * Holds one analysis run as a plain value that can be compared and used as a key in hashed
 * containers. The defaulted equality compares each member, and the std::hash specialisation
 * forwards to hashValue(), which runs over the same members. A new field joins the equality by
 * itself but must be added to hashValue() by hand.
 */
#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/condition/card_condition_evidence.h"
#include "models/condition/raw_card_condition.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace tessavane {

// One stored on-device condition estimate of an owned copy, with the condition the user accepted.
struct ConditionAnalysisRun {
    ConditionAnalysisID id;
    CollectionItemID collectionItemID;
    std::string algorithmVersion;
    std::optional<RawCardCondition> suggestedConditionMin;
    std::optional<RawCardCondition> suggestedConditionMax;
    double overallConfidence = 0;
    std::optional<ConditionAnalysisImageID> frontImageID;
    std::optional<ConditionAnalysisImageID> backImageID;
    Timestamp createdAt;
    std::optional<RawCardCondition> acceptedCondition;
    std::optional<Timestamp> acceptedAt;
    CardConditionEvidence evidence;
    bool isGradedContext = false;

    // Every field in declaration order.
    std::size_t hashValue() const;

    bool operator==(const ConditionAnalysisRun&) const = default;
};

} // namespace tessavane

// The forwarding is noexcept, so an exception leaving hashValue() would end the program.
template <> struct std::hash<tessavane::ConditionAnalysisRun> {
    std::size_t operator()(const tessavane::ConditionAnalysisRun& value) const noexcept { return value.hashValue(); }
};
