#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// One signal of a match explanation: its verdict, how well the two sides agreed and how sure the reading was.
struct HybridMatchSignal {
    enum class Status {
        match,
        mismatch,
        fuzzy,
        unavailable,
    };

    Status status = Status::unavailable;
    std::optional<double> score;
    std::optional<double> confidence;
    std::optional<std::string> detail;

    std::size_t hashValue() const;

    friend bool operator==(const HybridMatchSignal&, const HybridMatchSignal&) = default;
};

std::string_view toString(HybridMatchSignal::Status status);
// Case-sensitive; unknown text gives none.
std::optional<HybridMatchSignal::Status> hybridMatchSignalStatusFromString(std::string_view text);

// Signal by signal, why a catalog card was or was not taken for the scanned card. The catalog-side texts come
// from the catalog row.
struct HybridMatchExplanation {
    std::string cardName;
    std::optional<std::string> collectorNumber;
    std::optional<std::string> setTotal;
    HybridMatchSignal collectorNumberSignal;
    HybridMatchSignal setTotalSignal;
    HybridMatchSignal title;
    HybridMatchSignal hp;
    HybridMatchSignal stage;
    std::optional<HybridMatchSignal> cardClass;
    std::optional<HybridMatchSignal> type;
    std::optional<HybridMatchSignal> setCode;
    std::optional<HybridMatchSignal> language;
    HybridMatchSignal imageSimilarity;
    double overallConfidence = 0;

    std::size_t hashValue() const;

    friend bool operator==(const HybridMatchExplanation&, const HybridMatchExplanation&) = default;
};

// Keys are the field names; absent optionals are left out and read as absent when missing or null; every other
// key is required. An unknown status text or a wrong value fails the whole document with
// JSONCoding::DecodingError.
void to_json(nlohmann::json& json, HybridMatchSignal::Status status);
void from_json(const nlohmann::json& json, HybridMatchSignal::Status& status);
void to_json(nlohmann::json& json, const HybridMatchSignal& signal);
void from_json(const nlohmann::json& json, HybridMatchSignal& signal);
void to_json(nlohmann::json& json, const HybridMatchExplanation& explanation);
void from_json(const nlohmann::json& json, HybridMatchExplanation& explanation);

} // namespace tessavane

template <> struct std::hash<tessavane::HybridMatchSignal> {
    std::size_t operator()(const tessavane::HybridMatchSignal& value) const noexcept { return value.hashValue(); }
};

template <> struct std::hash<tessavane::HybridMatchExplanation> {
    std::size_t operator()(const tessavane::HybridMatchExplanation& value) const noexcept { return value.hashValue(); }
};
