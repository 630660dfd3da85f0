#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/catalog_ingest/catalog_ingest_card_parts.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavane {

// Where one owned card stands in the hydration queue; the raw values are the stored `status` texts.
enum class OwnedVariantHydrationStatus {
    pending,
    inFlight,
    succeeded,
    empty,
    temporaryFailure,
    permanentFailure,
};

std::string_view toString(OwnedVariantHydrationStatus status);
// Only the stored texts ("in_flight", not "inFlight").
std::optional<OwnedVariantHydrationStatus> ownedVariantHydrationStatus(std::string_view rawValue);

// How the provider judged one print variant of a card.
enum class OwnedVariantProvenance {
    providerConfirmed,
    providerRejected,
    // Declared for completeness; never written, and refused when it arrives.
    placeholder,
};

std::string_view toString(OwnedVariantProvenance provenance);
std::optional<OwnedVariantProvenance> ownedVariantProvenance(std::string_view rawValue);

// One row of the hydration queue.
struct OwnedVariantHydrationRecord {
    CardID cardID;
    std::string provider;
    std::string providerCardID;
    OwnedVariantHydrationStatus status = OwnedVariantHydrationStatus::pending;
    std::int64_t attemptCount = 0;
    std::optional<std::string> hydratedAt;
    std::optional<std::string> nextEligibleAt;
    std::optional<std::string> providerUpdatedAt;
    std::optional<std::string> documentChecksum;
    std::optional<std::string> lastError;

    friend bool operator==(const OwnedVariantHydrationRecord&, const OwnedVariantHydrationRecord&) = default;
};

// The fixed variant keys of the provider's five print-variant flags, with their names and catalog attributes.
namespace OwnedVariantIdentity {

// "normal", "holo", "reverse", "first_edition", "promotional": the keys accepted from other devices.
inline constexpr std::array<std::string_view, 5> confirmedKeys{"normal", "holo", "reverse", "first_edition",
                                                               "promotional"};

bool isConfirmedKey(std::string_view key);
// "Standard", "Holofoil", ...; any other key (letter case counts) is returned unchanged.
std::string displayName(std::string_view key);
// "var-normal", ...; none for any other key.
std::optional<std::string> attributeID(std::string_view key);
// Always five pairs in the order of `confirmedKeys`.
std::vector<std::pair<std::string, bool>> flags(const CatalogIngestVariants& variants);

} // namespace OwnedVariantIdentity

// What "recordKind" says an owned-variant sync record is.
enum class OwnedVariantSyncKind { variant, hydration };

std::string_view toString(OwnedVariantSyncKind kind);
std::optional<OwnedVariantSyncKind> ownedVariantSyncKind(std::string_view rawValue);

namespace OwnedVariantSync {

// SHA-256 (64 lowercase hex digits) of the eleven enrichment keys, each "key=value" in a fixed order joined by line
// feeds; other keys do not count, and a missing key counts as empty.
std::string enrichmentHash(const std::map<std::string, std::string>& fields);

} // namespace OwnedVariantSync

namespace OwnedVariantHydrationPolicy {

inline constexpr auto staleAfter = std::chrono::seconds(15'552'000);
inline constexpr std::size_t lastErrorLimit = 500;

// A hydration is stale 180 days after its stamp; no stamp, or one that is no time, is never stale.
bool isStale(const std::optional<std::string>& hydratedAt, Timestamp now);
// The wait after a temporary failure of the given claim count: 60 s doubling from the second claim, at most
// 7,680 s (and never past 6 hours).
std::chrono::seconds retryDelay(std::int64_t attemptCount);
// The first 500 characters (not bytes) of a failure description.
std::string truncatedError(std::string_view message);

} // namespace OwnedVariantHydrationPolicy

} // namespace tessavane
