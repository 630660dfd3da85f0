/*
 * Maps hydration statuses, provenances and variant keys to their fixed texts and back, and
 * computes the hash, staleness, retry wait and error shortening used around hydration. The lookups
 * scan constant tables through a few private helpers, and the public functions mostly wrap those.
 * There is no mutable state, so the functions can be called in any order.
 */
#include "models/owned_variants/owned_variant_hydration.h"

#include "foundation/checksum/checksum.h"
#include "foundation/text/character_count.h"

#include <algorithm>

namespace tessavane {
namespace {

// The views refer to string literals, which live as long as the program, so rows can be constexpr
// and handed out by pointer.
struct OwnedVariantIdentityRow {
    std::string_view key;
    std::string_view displayName;
    std::string_view attributeID;
};

// The keys repeat confirmedKeys in the header and the pairs in flags, so a new variant has to be
// added in all three places. Attribute IDs are spelled out because they do not follow from the
// key: "promotional" maps to "var-promo".
constexpr std::array<OwnedVariantIdentityRow, 5> ownedVariantIdentityRows{{
    {"normal", "Standard", "var-normal"},
    {"holo", "Holofoil", "var-holo"},
    {"reverse", "Reverse Holofoil", "var-reverse"},
    {"first_edition", "First Edition", "var-first-edition"},
    {"promotional", "Promotional", "var-promo"},
}};

// Exact search by key. The pointer refers to the constant table, so it stays valid and is not the
// caller's to free; it is null for an unknown key such as "Holo".
const OwnedVariantIdentityRow* ownedVariantIdentityRow(std::string_view key)
{
    const auto found = std::find_if(ownedVariantIdentityRows.begin(), ownedVariantIdentityRows.end(),
                                    [&](const OwnedVariantIdentityRow& row) { return row.key == key; });
    return found == ownedVariantIdentityRows.end() ? nullptr : &*found;
}

// The order is part of the hash input. Reordering, adding or renaming a key changes the hashes, so
// they no longer match ones computed before.
constexpr std::array<std::string_view, 11> ownedVariantEnrichmentHashKeys{
    "recordKind",         "cardID",           "provider",        "providerCardID",
    "providerVariantKey", "displayName",      "provenance",      "providerUpdatedAt",
    "hydratedAt",         "documentChecksum", "hydrationStatus",
};

// The compiler does not check this table for completeness: a status without a row turns into an
// empty text. Raising the count without adding a row leaves a zeroed pair, and then an empty text
// would be read as pending.
constexpr std::array<std::pair<OwnedVariantHydrationStatus, std::string_view>, 6> ownedVariantStatusNames{{
    {OwnedVariantHydrationStatus::pending, "pending"},
    {OwnedVariantHydrationStatus::inFlight, "in_flight"},
    {OwnedVariantHydrationStatus::succeeded, "succeeded"},
    {OwnedVariantHydrationStatus::empty, "empty"},
    {OwnedVariantHydrationStatus::temporaryFailure, "temporary_failure"},
    {OwnedVariantHydrationStatus::permanentFailure, "permanent_failure"},
}};

// "placeholder" has a row as well, so parsing it succeeds. A value returned from the lookup does
// not by itself mean the provenance is acceptable.
constexpr std::array<std::pair<OwnedVariantProvenance, std::string_view>, 3> ownedVariantProvenanceNames{{
    {OwnedVariantProvenance::providerConfirmed, "provider_confirmed"},
    {OwnedVariantProvenance::providerRejected, "provider_rejected"},
    {OwnedVariantProvenance::placeholder, "placeholder"},
}};

// Returns the text of the first row holding the value, as a view of a literal, or an empty view
// when no row has it.
template <typename Value, std::size_t Count>
std::string_view ownedVariantRawValue(const std::array<std::pair<Value, std::string_view>, Count>& names, Value value)
{
    for (const auto& [candidate, name] : names) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

template <typename Value, std::size_t Count>
std::optional<Value> ownedVariantValue(const std::array<std::pair<Value, std::string_view>, Count>& names,
                                       std::string_view rawValue)
{
    for (const auto& [value, name] : names) {
        if (name == rawValue) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view toString(OwnedVariantHydrationStatus status)
{
    return ownedVariantRawValue(ownedVariantStatusNames, status);
}

std::optional<OwnedVariantHydrationStatus> ownedVariantHydrationStatus(std::string_view rawValue)
{
    return ownedVariantValue(ownedVariantStatusNames, rawValue);
}

std::string_view toString(OwnedVariantProvenance provenance)
{
    return ownedVariantRawValue(ownedVariantProvenanceNames, provenance);
}

std::optional<OwnedVariantProvenance> ownedVariantProvenance(std::string_view rawValue)
{
    return ownedVariantValue(ownedVariantProvenanceNames, rawValue);
}

std::string_view toString(OwnedVariantSyncKind kind)
{
    // Everything but variant is written as "hydration", so a further enumerator would take that
    // text until this line is changed.
    return kind == OwnedVariantSyncKind::variant ? "variant" : "hydration";
}

std::optional<OwnedVariantSyncKind> ownedVariantSyncKind(std::string_view rawValue)
{
    if (rawValue == "variant") {
        return OwnedVariantSyncKind::variant;
    }
    if (rawValue == "hydration") {
        return OwnedVariantSyncKind::hydration;
    }
    return std::nullopt;
}

namespace OwnedVariantIdentity {

bool isConfirmedKey(std::string_view key)
{
    return ownedVariantIdentityRow(key) != nullptr;
}

std::string displayName(std::string_view key)
{
    const auto* row = ownedVariantIdentityRow(key);
    return std::string(row ? row->displayName : key);
}

std::optional<std::string> attributeID(std::string_view key)
{
    const auto* row = ownedVariantIdentityRow(key);
    return row ? std::optional<std::string>(row->attributeID) : std::nullopt;
}

std::vector<std::pair<std::string, bool>> flags(const CatalogIngestVariants& variants)
{
    // Flags that are false are listed too, so a caller can tell a denied variant from one that was
    // never mentioned.
    return {{"normal", variants.normal},
            {"holo", variants.holo},
            {"reverse", variants.reverse},
            {"first_edition", variants.firstEdition},
            {"promotional", variants.promo}};
}

} // namespace OwnedVariantIdentity

namespace OwnedVariantSync {

// With only cardID set to "c1", the text begins "recordKind=", line feed, "cardID=c1", line feed,
// "provider=".
std::string enrichmentHash(const std::map<std::string, std::string>& fields)
{
    std::string text;
    for (const auto key : ownedVariantEnrichmentHashKeys) {
        // The text is empty only before the first key, since even a missing value leaves
        // "recordKind=" behind. That keeps a separator from leading the text.
        if (!text.empty()) {
            text += '\n';
        }
        text.append(key).append("=");
        if (const auto found = fields.find(std::string(key)); found != fields.end()) {
            text += found->second;
        }
    }
    return Checksum::sha256(text);
}

} // namespace OwnedVariantSync

namespace OwnedVariantHydrationPolicy {

bool isStale(const std::optional<std::string>& hydratedAt, Timestamp now)
{
    if (!hydratedAt || hydratedAt->empty()) {
        return false;
    }
    const auto instant = ISO8601::date(*hydratedAt);
    // The limit itself counts as stale: 15,552,000 seconds is 180 days of 86,400. A stamp later
    // than now gives a negative age and is not stale.
    return instant && now - *instant >= staleAfter;
}

std::chrono::seconds retryDelay(std::int64_t attemptCount)
{
    // Counts below 2, negative ones included, give exponent 0 and 60 s; 2 gives 120 s, 5 gives 960
    // s, and 8 or more give 7,680 s. Clamping comes before the shift because a negative or too
    // large shift is undefined.
    const std::int64_t exponent = attemptCount < 2 ? 0 : std::min<std::int64_t>(attemptCount, 8) - 1;
    return std::chrono::seconds(std::min<std::int64_t>(std::int64_t{60} << exponent, 21'600));
}

std::string truncatedError(std::string_view message)
{
    // A text never has more characters than bytes, so one that fits in bytes needs no splitting.
    if (message.size() <= lastErrorLimit) {
        return std::string(message);
    }
    const auto characters = Text::characters(message);
    std::string result;
    // Whole characters are copied so that a multi-byte one is never cut in half. The result can
    // therefore be longer than 500 bytes.
    for (std::size_t index = 0; index < characters.size() && index < lastErrorLimit; ++index) {
        result += characters[index];
    }
    return result;
}

} // namespace OwnedVariantHydrationPolicy

} // namespace tessavane
