/*
 * Pairs the user's own cards with official catalog cards and remembers the outcome of each pairing
 * in a table. A pass loads both sides into memory, matches them outside any transaction of its
 * own, then records the matches in chunks and turns those still of interest into proposals for the
 * caller. The stored fingerprint links one pass to the next: while it is unchanged the earlier
 * decision stands, and a different one resets the decision. The table has to exist before a match
 * is recorded, so a pass creates it first, and it writes the release last.
 */
#include "data/database/statement_values.h"
#include "data/stores/catalog_distribution/catalog_reconciliation_store.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/time/iso8601.h"
#include "models/catalog_distribution/catalog_distribution_error.h"
#include "models/catalog_distribution/provisional_card_payload.h"
#include "models/catalog_distribution/provisional_catalog_matcher.h"

#include <algorithm>
#include <iterator>

namespace tessavane {

namespace {

// Both identity queries bind this value, one with IS NOT and one with =, so a card lands in the
// official list or the provisional list but never in both.
constexpr std::string_view catalogReconciliationStoreMatchesUserProvider = "user";
// Also the end test of the paging loop: a page shorter than this is taken as the last one.
constexpr std::int64_t officialPageSize = 2'000;
constexpr std::size_t recordChunkSize = 100;

// The official card's fields; the provisional card's own fields are filled by the caller.
CatalogMatchCandidate candidateFor(const std::string& sourceCardID, const ProvisionalCardIdentity& identity,
                                   std::int64_t quantity, const std::string& release)
{
    // Fills only what the provisional card supplies. The target and the official title, set,
    // number and image stay at their defaults until recordCandidate sets them for an exact match.
    CatalogMatchCandidate candidate;
    candidate.sourceCardID = sourceCardID;
    candidate.title = identity.title;
    candidate.setName = identity.setName;
    candidate.collectorNumber = identity.collectorNumber;
    candidate.release = release;
    candidate.quantity = quantity;
    return candidate;
}

} // namespace

// The primary key allows one row per provisional card, so a later match overwrites the earlier one
// instead of adding a history. The target is null for an ambiguous match, and decided_at is null
// until a decision is stored. A table that already exists is left as it is, whatever its columns.
void CatalogReconciliationStore::ensureReconciliationTable()
{
    m_db.execute("CREATE TABLE IF NOT EXISTS catalog_identity_reconciliations (\n"
                 "    source_card_id TEXT PRIMARY KEY,\n"
                 "    target_card_id TEXT,\n"
                 "    match_fingerprint TEXT NOT NULL,\n"
                 "    detected_release TEXT NOT NULL,\n"
                 "    decision TEXT NOT NULL,\n"
                 "    exact INTEGER NOT NULL DEFAULT 1,\n"
                 "    decided_at TEXT\n"
                 ");");
}

std::vector<OfficialCardIdentity> CatalogReconciliationStore::officialIdentities()
{
    // Read in pages by card id, so a whole catalog never holds the connection in one query.
    std::vector<OfficialCardIdentity> officials;
    // The paging cursor: the highest card id read so far. Continuing after an id, rather than at
    // an offset, spares SQLite from stepping over the earlier rows again for each page.
    std::string after;
    while (true) {
        // IS NOT also accepts a null provider, which != would drop. The inner joins leave out a
        // card whose set or series row is missing. For the image, the comparison with 'cardSmall'
        // yields 1 or 0 and sorts descending, so a small image wins and another kind with a remote
        // address is used only when there is none.
        auto page = m_db.query(
            "SELECT c.id, c.supertype, c.name, st.name, s.name, c.collector_number, c.provider_card_id,\n"
            "    (SELECT i.remote_url FROM card_images i WHERE i.card_id = c.id AND i.remote_url IS NOT NULL\n"
            "     ORDER BY i.kind = 'cardSmall' DESC LIMIT 1)\n"
            "FROM cards c\n"
            "JOIN sets st ON st.id = c.set_id\n"
            "JOIN series s ON s.id = st.series_id\n"
            "WHERE c.primary_provider IS NOT ? AND c.id > ?\n"
            "ORDER BY c.id\n"
            "LIMIT ?;",
            [&](SQLiteStatement& s) {
                bindAll(s, catalogReconciliationStoreMatchesUserProvider, after, officialPageSize);
            },
            [](SQLiteStatement& row) {
                return OfficialCardIdentity{
                    .cardID = row.text(0).value_or(""),
                    .category = row.text(1),
                    .title = row.text(2).value_or(""),
                    .setName = row.text(3).value_or(""),
                    .seriesName = row.text(4),
                    .collectorNumber = row.text(5).value_or(""),
                    .providerCardID = row.text(6).value_or(""),
                    .imageURL = row.text(7),
                };
            });
        // With 4,500 cards the pages hold 2,000, 2,000 and 500 rows and the third ends the loop;
        // with exactly 4,000 a third, empty page is read to find the end.
        const bool last = static_cast<std::int64_t>(page.size()) < officialPageSize;
        if (!page.empty()) {
            // Must be taken before the insert below, which moves the strings out of the page's
            // rows.
            after = page.back().cardID;
        }
        officials.insert(officials.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
        if (last) {
            return officials;
        }
    }
}

std::vector<CatalogReconciliationStore::ProvisionalRow> CatalogReconciliationStore::provisionalIdentities()
{
    // The sum is null for a card without copies, hence the fallback to 0. The series row only
    // decides whether the card is listed; the series name used for matching comes from the card's
    // raw payload.
    return m_db.query(
        "SELECT c.id, c.supertype, c.name, st.name, c.collector_number, c.provider_raw_json,\n"
        "    COALESCE((SELECT SUM(ci.quantity) FROM collection_items ci WHERE ci.card_id = c.id), 0)\n"
        "FROM cards c\n"
        "JOIN sets st ON st.id = c.set_id\n"
        "JOIN series s ON s.id = st.series_id\n"
        "WHERE c.primary_provider = ?\n"
        "ORDER BY c.id;",
        [](SQLiteStatement& s) { bindAll(s, catalogReconciliationStoreMatchesUserProvider); },
        [](SQLiteStatement& row) {
            const auto payload = ProvisionalCardPayload::fields(row.text(5));
            return ProvisionalRow{
                .cardID = row.text(0).value_or(""),
                .identity =
                    ProvisionalCardIdentity{
                        .category = row.text(1),
                        .title = row.text(2).value_or(""),
                        .setName = row.text(3).value_or(""),
                        .seriesName = payload.seriesName,
                        .collectorNumber = row.text(4).value_or(""),
                        .stableProviderCardID = payload.stableProviderCardID,
                    },
                .quantity = row.int64(6),
            };
        });
}

std::optional<CatalogReconciliationStore::ReconciliationRow>
CatalogReconciliationStore::reconciliationRow(const std::string& sourceCardID)
{
    return m_db.queryOne(
        "SELECT target_card_id, match_fingerprint, decision, exact FROM catalog_identity_reconciliations\n"
        "WHERE source_card_id = ?;",
        [&](SQLiteStatement& s) { bindAll(s, sourceCardID); },
        [](SQLiteStatement& row) {
            // A null or any number other than 1 reads as not exact.
            return ReconciliationRow{
                .target = row.text(0),
                .fingerprint = row.text(1).value_or(""),
                .decision = row.text(2).value_or(""),
                .exact = row.optionalInt64(3) == std::optional<std::int64_t>(1),
            };
        });
}

// A decision stands while the matched official identity keeps its fingerprint; any change asks the user again.
std::string CatalogReconciliationStore::recordMatch(const std::string& source, const std::optional<std::string>& target,
                                                    const std::string& fingerprint, const std::string& release,
                                                    bool exact)
{
    const auto existing = reconciliationRow(source);
    // On this path the row is not written, so detected_release keeps naming the release that first
    // produced this fingerprint. A decision text that isKnown does not accept counts as a change
    // and is replaced.
    if (existing && existing->fingerprint == fingerprint && CatalogMatchDecision::isKnown(existing->decision)) {
        return existing->decision;
    }
    const std::int64_t exactFlag = exact ? 1 : 0;
    if (existing) {
        // Clearing decided_at together with the decision keeps the time of an old choice from
        // being attached to a new match.
        m_db.run("UPDATE catalog_identity_reconciliations SET target_card_id = ?, match_fingerprint = ?,\n"
                 "    detected_release = ?, decision = ?, exact = ?, decided_at = NULL\n"
                 "WHERE source_card_id = ?;",
                 [&](SQLiteStatement& s) {
                     bindAll(s, target, fingerprint, release, CatalogMatchDecision::pending, exactFlag, source);
                 });
        return std::string(CatalogMatchDecision::pending);
    }
    const auto decision = exact ? CatalogMatchDecision::pending : CatalogMatchDecision::ambiguous;
    m_db.run("INSERT INTO catalog_identity_reconciliations\n"
             "    (source_card_id, target_card_id, match_fingerprint, detected_release, decision, exact)\n"
             "VALUES (?, ?, ?, ?, ?, ?);",
             [&](SQLiteStatement& s) { bindAll(s, source, target, fingerprint, release, decision, exactFlag); });
    return std::string(decision);
}

std::vector<CatalogMatchCandidate> CatalogReconciliationStore::reconcileProvisionalCards(const std::string& release)
{
    ensureReconciliationTable();
    const auto officials = officialIdentities();
    const auto provisionals = provisionalIdentities();
    // Matching holds nothing; the matches are recorded a chunk at a time, each chunk in one transaction, so other
    // callers of the connection wait for one chunk at most.
    std::vector<std::pair<const ProvisionalRow*, ProvisionalMatchResult>> matches;
    // The matches point into provisionals instead of copying its rows, so that vector must stay
    // unmodified until the last chunk is recorded.
    for (const auto& row : provisionals) {
        auto result = ProvisionalCatalogMatcher::match(row.identity, officials);
        if (result.kind() != ProvisionalMatchResult::Kind::none) {
            matches.emplace_back(&row, std::move(result));
        }
    }
    std::vector<CatalogMatchCandidate> candidates;
    // With 250 matches the chunks cover indexes 0 to 99, 100 to 199 and 200 to 249; without
    // matches the loop does not run and the release is still written.
    for (std::size_t first = 0; first < matches.size(); first += recordChunkSize) {
        const auto end = std::min(matches.size(), first + recordChunkSize);
        m_db.transaction([&] {
            for (auto index = first; index < end; ++index) {
                recordCandidate(*matches[index].first, matches[index].second, release, candidates);
            }
        });
    }
    SettingsStore(m_db).setMetadata(reconciledReleaseKey, release);
    return candidates;
}

void CatalogReconciliationStore::recordCandidate(const ProvisionalRow& row, const ProvisionalMatchResult& result,
                                                 const std::string& release,
                                                 std::vector<CatalogMatchCandidate>& candidates)
{
    if (result.kind() == ProvisionalMatchResult::Kind::ambiguous) {
        // Several possible cards give no single identity to fingerprint, so a constant stands in.
        // A skipped ambiguous match therefore stays skipped for as long as the card keeps matching
        // ambiguously.
        const std::string fingerprint(ProvisionalCatalogMatcher::ambiguousFingerprint);
        auto decision = recordMatch(row.cardID, std::nullopt, fingerprint, release, false);
        if (decision == CatalogMatchDecision::skipped) {
            return;
        }
        auto candidate = candidateFor(row.cardID, row.identity, row.quantity, release);
        candidate.fingerprint = fingerprint;
        candidate.decision = std::move(decision);
        candidates.push_back(std::move(candidate));
        return;
    }
    // Only an exact result gets here: the pass drops results of kind none before recording, and
    // the branch above returns for ambiguous ones.
    const auto& official = *result.official();
    auto fingerprint = ProvisionalCatalogMatcher::fingerprint(official);
    auto decision = recordMatch(row.cardID, official.cardID, fingerprint, release, true);
    if (decision == CatalogMatchDecision::replaced || decision == CatalogMatchDecision::skipped) {
        return;
    }
    auto candidate = candidateFor(row.cardID, row.identity, row.quantity, release);
    candidate.targetCardID = official.cardID;
    candidate.officialTitle = official.title;
    candidate.officialSetName = official.setName;
    candidate.officialNumber = official.collectorNumber;
    candidate.imageURL = official.imageURL;
    candidate.fingerprint = std::move(fingerprint);
    candidate.isExact = true;
    candidate.decision = std::move(decision);
    candidates.push_back(std::move(candidate));
}

std::vector<CatalogMatchCandidate> CatalogReconciliationStore::pendingCatalogMatches()
{
    ensureReconciliationTable();
    const auto release = SettingsStore(m_db).metadata("vellor_catalog_release").value_or("");
    // Although it reads like a query, this runs the whole pass, so it can insert or reset rows and
    // it writes the reconciled release.
    auto candidates = reconcileProvisionalCards(release);
    std::erase_if(candidates, [](const CatalogMatchCandidate& candidate) {
        return !CatalogMatchDecision::isOpen(candidate.decision);
    });
    return candidates;
}

void CatalogReconciliationStore::decideProvisionalMatch(const std::string& sourceCardID, std::string_view decision)
{
    if (decision != CatalogMatchDecision::skipped && decision != CatalogMatchDecision::deferred) {
        throw CatalogDistributionError::matchRejected();
    }
    // The fingerprint is left alone, which is what lets the next pass recognise the same match and
    // keep this decision.
    m_db.run("UPDATE catalog_identity_reconciliations SET decision = ?, decided_at = ? WHERE source_card_id = ?;",
             [&](SQLiteStatement& s) { bindAll(s, decision, ISO8601::nowString(), sourceCardID); });
}

} // namespace tessavane
