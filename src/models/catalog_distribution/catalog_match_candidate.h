#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The decisions stored for a proposal to replace a user-created card by an official one.
namespace CatalogMatchDecision {
inline constexpr std::string_view pending = "pending";
inline constexpr std::string_view ambiguous = "ambiguous";
inline constexpr std::string_view deferred = "deferred";
inline constexpr std::string_view skipped = "skipped";
inline constexpr std::string_view replaced = "replaced";

// One of the five values above.
bool isKnown(std::string_view decision);
// Still offered to the user: pending, deferred or ambiguous.
bool isOpen(std::string_view decision);
} // namespace CatalogMatchDecision

// One proposal to replace a user-created card by an official catalog card, as the maintenance screens show it.
// An ambiguous proposal has no target and empty official texts.
struct CatalogMatchCandidate {
    std::string sourceCardID;
    std::optional<std::string> targetCardID;
    std::string title;
    std::string setName;
    // As stored; empty when none.
    std::string collectorNumber;
    std::string officialTitle;
    std::string officialSetName;
    std::string officialNumber;
    std::optional<std::string> imageURL;
    std::string fingerprint;
    std::string release;
    // Total quantity of the user-created card's copies.
    std::int64_t quantity = 0;
    bool isExact = false;
    std::string decision;

    const std::string& id() const { return sourceCardID; }

    friend bool operator==(const CatalogMatchCandidate&, const CatalogMatchCandidate&) = default;
};

} // namespace tessavane
