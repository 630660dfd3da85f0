/*
 * Keeps the queue of provider lookups in owned_variant_hydration, with one row per card. A card is
 * queued as pending, offered as a candidate and claimed, which makes it in flight. From there it
 * is settled by an applied answer, failed with or without a retry time, or released back to
 * pending. Failing and releasing act only on rows that are in flight, so they have to follow a
 * claim.
 */
#include "data/database/statement_values.h"
#include "data/stores/owned_variants/owned_variant_store.h"

namespace tessavane {
namespace {

// ownedVariantQueueRecord reads these columns by position, so the order here and the indexes 0 to
// 9 there must change together.
constexpr std::string_view ownedVariantQueueColumns =
    "card_id, provider, provider_card_id, status, attempt_count, hydrated_at, next_eligible_at, provider_updated_at, "
    "document_checksum, last_error";

// A status that cannot be read becomes pending, which makes the row claimable instead of stuck. A
// null attempt count is read as 0.
OwnedVariantHydrationRecord ownedVariantQueueRecord(SQLiteStatement& row)
{
    return OwnedVariantHydrationRecord{
        .cardID = CardID(row.text(0).value_or("")),
        .provider = row.text(1).value_or(""),
        .providerCardID = row.text(2).value_or(""),
        .status = ownedVariantHydrationStatus(row.text(3).value_or("")).value_or(OwnedVariantHydrationStatus::pending),
        .attemptCount = row.optionalInt64(4).value_or(0),
        .hydratedAt = row.text(5),
        .nextEligibleAt = row.text(6),
        .providerUpdatedAt = row.text(7),
        .documentChecksum = row.text(8),
        .lastError = row.text(9),
    };
}

// Whether a row in its status may be claimed now without force.
bool ownedVariantQueueRowIsDue(const OwnedVariantHydrationRecord& record, Timestamp now, bool needsClassification)
{
    switch (record.status) {
    case OwnedVariantHydrationStatus::permanentFailure:
        return false;
    case OwnedVariantHydrationStatus::temporaryFailure: {
        // A missing or unreadable retry time counts as due, and so does one exactly equal to now.
        const auto eligible = ISO8601::date(record.nextEligibleAt);
        return !eligible || *eligible <= now;
    }
    case OwnedVariantHydrationStatus::succeeded:
    case OwnedVariantHydrationStatus::empty:
        // A settled card is due again once its data is stale, or at once if the catalog still
        // lacks its classification.
        return OwnedVariantHydrationPolicy::isStale(record.hydratedAt, now) || needsClassification;
    case OwnedVariantHydrationStatus::pending:
    // Rows in flight count as due as well, in line with the candidate query, which offers them
    // together with the pending ones.
    case OwnedVariantHydrationStatus::inFlight:
        return true;
    }
    return false;
}

} // namespace

// True only if a row was added. An existing row keeps its status and gives false, as does an
// unknown card, one from another primary provider or one without a provider identifier.
bool OwnedVariantStore::enqueueOwnedVariantHydration(const CardID& cardID)
{
    const auto lock = m_db.exclusiveAccess();
    // The conflict clause rather than a NOT EXISTS on the same table, which would copy the selected row to a
    // temporary table before inserting it.
    m_db.run("INSERT INTO owned_variant_hydration (card_id, provider, provider_card_id, status, attempt_count, "
             "updated_at)\n"
             "SELECT c.id, c.primary_provider, c.provider_card_id, 'pending', 0, ? FROM cards c\n"
             "WHERE c.id = ? AND c.primary_provider = 'tcgdex' AND COALESCE(c.provider_card_id, '') != ''\n"
             "ON CONFLICT(card_id) DO NOTHING;",
             [&](SQLiteStatement& s) { bindAll(s, ISO8601::nowString(), cardID.rawValue()); });
    // Reads the count of the insert just made, so no other statement may come between the two; the
    // lock above is held until here.
    return m_db.lastChangeCount() > 0;
}

// Puts claimed rows back in the queue regardless of who claimed them. Their attempt counts are
// kept.
void OwnedVariantStore::resetInFlightVariantHydration()
{
    m_db.run("UPDATE owned_variant_hydration SET status = 'pending', updated_at = ? WHERE status = 'in_flight';",
             [&](SQLiteStatement& s) { bindAll(s, ISO8601::nowString()); });
}

// Lists the cards to look up next. Rows already in the queue table come first with ordinal 0,
// owned cards that have no row yet follow with ordinal 1. UNION drops equal pairs, so a card that
// is both stale and unclassified takes up one place of the limit. Unclassified cards are listed
// even when stale ones are not wanted.
std::vector<CardID> OwnedVariantStore::ownedVariantHydrationCandidates(Timestamp now, std::int64_t limit,
                                                                       bool includeStale)
{
    const std::string stale = includeStale ? "\n     OR (h.status IN ('succeeded', 'empty') AND "
                                             "COALESCE(h.hydrated_at, '') <> '' AND h.hydrated_at <= ?2)"
                                           : "";
    // The stale condition uses ?2 for its cutoff, which moves the limit to ?3. The bindings below
    // must follow the same switch.
    const std::string limitParameter = includeStale ? "?3" : "?2";
    const auto sql =
        "SELECT card_id FROM (\n"
        "  SELECT h.card_id, 0 AS ordinal FROM owned_variant_hydration h\n"
        "  WHERE h.status IN ('pending', 'in_flight')\n"
        "     OR (h.status = 'temporary_failure' AND (h.next_eligible_at IS NULL OR h.next_eligible_at <= ?1))" +
        stale +
        "\n  UNION\n"
        "  SELECT h.card_id, 0 FROM owned_variant_hydration h JOIN cards c ON c.id = h.card_id\n"
        "  WHERE h.status IN ('succeeded', 'empty') AND length(trim(COALESCE(c.supertype, ''))) = 0\n"
        "    AND NOT EXISTS (SELECT 1 FROM card_types t WHERE t.card_id = c.id)\n"
        "  UNION\n"
        "  SELECT DISTINCT ci.card_id, 1 FROM collection_items ci JOIN cards c ON c.id = ci.card_id\n"
        "  WHERE c.primary_provider = 'tcgdex' AND COALESCE(c.provider_card_id, '') <> ''\n"
        "    AND NOT EXISTS (SELECT 1 FROM owned_variant_hydration h WHERE h.card_id = ci.card_id)\n"
        ")\nORDER BY ordinal, card_id LIMIT " +
        limitParameter + ";";
    return m_db.query(
        sql,
        [&](SQLiteStatement& s) {
            if (includeStale) {
                // The cutoff lies staleAfter before now: a card hydrated at or before that moment
                // is stale.
                bindAll(s, ISO8601::string(now), ISO8601::string(now - OwnedVariantHydrationPolicy::staleAfter), limit);
            } else {
                bindAll(s, ISO8601::string(now), limit);
            }
        },
        [](SQLiteStatement& row) { return CardID(row.text(0).value_or("")); });
}

// Reading, checking and marking happen under one lock. Null means the card cannot be queued or is
// not due. With force the due check is skipped, so even a permanent failure can be claimed again.
std::optional<OwnedVariantHydrationRecord> OwnedVariantStore::claimOwnedVariantHydration(const CardID& cardID,
                                                                                         Timestamp now, bool force)
{
    const auto lock = m_db.exclusiveAccess();
    if (!ownedVariantHydration(cardID)) {
        enqueueOwnedVariantHydration(cardID);
    }
    // Read again because the enqueue may have added the row. It is still missing when the card
    // does not qualify for the queue.
    auto record = ownedVariantHydration(cardID);
    if (!record) {
        return std::nullopt;
    }
    if (!force) {
        const bool settled = record->status == OwnedVariantHydrationStatus::succeeded ||
                             record->status == OwnedVariantHydrationStatus::empty;
        // Asked for settled rows only, as the answer has no effect on the other statuses and would
        // cost a query.
        const bool needsClassification = settled && cardNeedsCatalogClassification(cardID);
        if (!ownedVariantQueueRowIsDue(*record, now, needsClassification)) {
            return std::nullopt;
        }
    }
    const auto stamp = ISO8601::string(now);
    // The attempt is counted when it starts, not when it fails. A first claim goes from 0 to 1,
    // and a failure after it computes its delay from 1. The returned record carries the same new
    // values as the row.
    record->attemptCount += 1;
    record->status = OwnedVariantHydrationStatus::inFlight;
    record->lastError.reset();
    m_db.run("UPDATE owned_variant_hydration SET status = 'in_flight', attempt_count = ?, last_attempted_at = ?, "
             "updated_at = ?, last_error = NULL WHERE card_id = ?;",
             [&](SQLiteStatement& s) { bindAll(s, record->attemptCount, stamp, stamp, cardID); });
    return record;
}

std::optional<OwnedVariantHydrationRecord> OwnedVariantStore::ownedVariantHydration(const CardID& cardID)
{
    return m_db.queryOne(
        "SELECT " + std::string(ownedVariantQueueColumns) + " FROM owned_variant_hydration WHERE card_id = ? LIMIT 1;",
        [&](SQLiteStatement& s) { bindAll(s, cardID); }, ownedVariantQueueRecord);
}

// Gives a claim back without recording a failure. The row is pending again at once with no delay,
// but the attempt stays counted. A row that is no longer in flight is left alone.
void OwnedVariantStore::releaseOwnedVariantHydrationClaim(const CardID& cardID)
{
    m_db.run("UPDATE owned_variant_hydration SET status = 'pending', updated_at = ? "
             "WHERE card_id = ? AND status = 'in_flight';",
             [&](SQLiteStatement& s) { bindAll(s, ISO8601::nowString(), cardID); });
}

// Ends a claim with an error. A temporary failure gets a retry time based on the attempts so far,
// while a permanent one gets none and is not due again without force.
void OwnedVariantStore::failOwnedVariantHydration(const CardID& cardID, bool permanent, std::string_view message,
                                                  Timestamp now)
{
    const auto lock = m_db.exclusiveAccess();
    const auto row = ownedVariantHydration(cardID);
    std::optional<std::string> nextEligibleAt;
    if (!permanent) {
        const auto attempts = row ? row->attemptCount : 0;
        nextEligibleAt = ISO8601::string(now + OwnedVariantHydrationPolicy::retryDelay(attempts));
    }
    // The status condition keeps a late failure from overwriting a row that was settled or
    // released in the meantime.
    m_db.run("UPDATE owned_variant_hydration SET status = ?, next_eligible_at = ?, last_error = ?, updated_at = ? "
             "WHERE card_id = ? AND status = 'in_flight';",
             [&](SQLiteStatement& s) {
                 bindAll(s,
                         std::string(toString(permanent ? OwnedVariantHydrationStatus::permanentFailure
                                                        : OwnedVariantHydrationStatus::temporaryFailure)),
                         nextEligibleAt, OwnedVariantHydrationPolicy::truncatedError(message), ISO8601::string(now),
                         cardID);
             });
}

// Finds the earliest retry strictly later than the given time, which suits setting a timer.
// Retries due by then are left out, since the candidate query already offers them.
std::optional<Timestamp> OwnedVariantStore::nextOwnedVariantHydrationRetry(Timestamp after)
{
    const auto next = m_db.queryOne(
        "SELECT MIN(next_eligible_at) FROM owned_variant_hydration WHERE status = 'temporary_failure' "
        "AND next_eligible_at IS NOT NULL AND next_eligible_at > ?;",
        [&](SQLiteStatement& s) { bindAll(s, ISO8601::string(after)); },
        [](SQLiteStatement& row) { return row.text(0); });
    // MIN over no rows still returns one row holding null, so the inner value has to be checked as
    // well as the row itself.
    if (!next || !*next || (*next)->empty()) {
        return std::nullopt;
    }
    return ISO8601::date(**next);
}

} // namespace tessavane
