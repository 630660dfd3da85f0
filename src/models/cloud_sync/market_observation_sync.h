#pragma once

#include "models/cloud_sync/personal_sync_record.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// What decides between two observations of one card, variant-or-none and marketplace; compared as texts in this
// order.
struct MarketObservationAuthority {
    std::string retrievedAt;
    std::string providerTimestamp;
    std::string observationHash;

    friend bool operator==(const MarketObservationAuthority&, const MarketObservationAuthority&) = default;
};

enum class MarketObservationPrecedence {
    incomingNewer,
    localNewer,
    identical,
};

// The result of applying one received market observation record.
enum class MarketObservationApplyOutcome {
    inserted,
    updated,
    ignoredOlder,
    ignoredIdentical,
    // Incomplete, unknown card, or a variant not known yet (then kept for a later retry).
    ignoredMissing,
    // A tombstone or an unknown marketplace.
    rejected,
};

std::string_view toString(MarketObservationApplyOutcome outcome);

// The market observations one pass received, by what applying each did.
struct MarketObservationSyncStats {
    std::int64_t received = 0;
    std::int64_t inserted = 0;
    std::int64_t updated = 0;
    std::int64_t ignoredOlder = 0;
    std::int64_t ignoredIdentical = 0;
    // Incomplete or unknown observations, and rejected ones.
    std::int64_t ignoredMissing = 0;

    // One received observation and its outcome.
    void count(MarketObservationApplyOutcome outcome);

    friend bool operator==(const MarketObservationSyncStats&, const MarketObservationSyncStats&) = default;
};

// The price sync lines of a pass, on the "sync" category.
namespace MarketObservationSyncLog {
// "Pricing sync push: queued=<n> uploaded=<n>": waiting before the upload, and those that left during it.
void push(std::int64_t queued, std::int64_t uploaded);
// "Pricing sync pull: received=<n> inserted=<n> updated=<n> ignoredOlder=<n> ignoredIdentical=<n>".
void pull(const MarketObservationSyncStats& stats);
// "Pricing sync complete: changes=<n>", the inserted and updated observations.
void complete(std::int64_t changes);
std::string pushLine(std::int64_t queued, std::int64_t uploaded);
std::string pullLine(const MarketObservationSyncStats& stats);
std::string completeLine(std::int64_t changes);
} // namespace MarketObservationSyncLog

namespace MarketObservationSync {

// The payload keys of the ten figures, in figure order.
inline constexpr std::array<std::string_view, 10> figureKeys{
    "low", "mid", "high", "market", "directLow", "average", "trend", "avg1Day", "avg7Day", "avg30Day",
};

// "mv-" and the SHA-256 hex of "card|variant|marketplace" (empty variant for none): one record per group.
std::string recordName(std::string_view cardID, std::string_view variantID, std::string_view marketplaceID);
// `stored` when not empty, else the observation hash of the payload texts (missing keys as empty text).
std::string canonicalHash(std::string_view stored, std::string_view cardID, std::string_view variantID,
                          std::string_view marketplaceID, std::string_view currency, std::string_view providerTimestamp,
                          const SyncFieldMap& fields);
// Whether any figure key holds text that reads as a decimal.
bool hasNumericPrice(const SyncFieldMap& fields);
// No local observation: the incoming one is newer; otherwise the first differing text decides.
MarketObservationPrecedence precedence(const std::optional<MarketObservationAuthority>& local,
                                       const MarketObservationAuthority& incoming);

} // namespace MarketObservationSync

} // namespace tessavane
