/*
 * Keeps a local cache of tournament results per battle format and answers questions from it. A
 * refresh replaces the tournaments, then writes each standing as a decklist with its cards and
 * archetype, and last records the success, all in one transaction. Tournament and decklist ids are
 * built from the provider's name and its own ids, and the archetype shares depend on both sides
 * building them alike. Decklist lines are matched to catalog cards separately, from set code and
 * collector number.
 */
#include "data/stores/decks/competitive_deck_store.h"

#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_store.h"
#include "foundation/ids/uuid.h"

namespace tessavane {
namespace {

// Provider p, tournament t1, placing 3 and player ann give "p.t1.3.ann", so writing that standing
// again hits the same row. A missing placing counts as 0. Without a player a random UUID takes its
// place, so each call gives a new id.
std::string decklistID(std::string_view provider, std::string_view tournamentID,
                       const CompetitiveStandingRecord& standing)
{
    return std::string(provider) + "." + std::string(tournamentID) + "." +
           std::to_string(standing.placing.value_or(0)) + "." +
           (standing.player ? *standing.player : UUID::random().uuidString());
}

// Keeps the order of the rows, so the caller's best match stays first in either result.
std::vector<CardID> narrowedByName(std::vector<std::pair<CardID, std::string>> rows, const std::string& name)
{
    std::vector<CardID> all;
    std::vector<CardID> named;
    for (auto& [card, cardName] : rows) {
        if (cardName == name) {
            // Copied here because the line after this block moves the card away; the two steps
            // cannot be swapped.
            named.push_back(card);
        }
        all.push_back(std::move(card));
    }
    // The name only chooses among several rows. A single row is returned even if its name differs,
    // and when no name is equal, letter for letter, all rows are returned.
    return all.size() > 1 && !named.empty() ? named : all;
}

} // namespace

void CompetitiveDeckStore::replaceCompetitiveCache(const BattleFormatID& formatID, std::string_view provider,
                                                   const std::vector<CompetitiveTournamentRecord>& tournaments,
                                                   const std::vector<CompetitiveTournamentStandings>& standings)
{
    // The methods called inside open transactions of their own, so this relies on transactions
    // nesting.
    m_db.transaction([&] {
        // Tournaments must come first: removing the old ones takes their decklists along, and
        // would take the new decklists too if it ran after them.
        replaceCompetitiveTournaments(formatID, provider, tournaments);
        std::int64_t decklists = 0;
        for (const auto& tournament : standings) {
            for (const auto& standing : tournament.standings) {
                insertCompetitiveDecklist(tournament.tournamentID, provider, standing);
                // The name is part of the archetype's key, so a standing without one adds no
                // archetype, though its decklist is stored and counted.
                if (standing.archetypeName && !standing.archetypeName->empty()) {
                    upsertCompetitiveArchetype(formatID, provider, *standing.archetypeName, standing.archetypeID);
                }
            }
            decklists += static_cast<std::int64_t>(tournament.standings.size());
        }
        // Recorded last, so the success time moves only once everything before it has been
        // written.
        recordCompetitiveRefresh(formatID, provider, static_cast<std::int64_t>(tournaments.size()), decklists);
    });
}

void CompetitiveDeckStore::replaceCompetitiveTournaments(const BattleFormatID& formatID, std::string_view provider,
                                                         const std::vector<CompetitiveTournamentRecord>& tournaments)
{
    m_db.transaction([&] {
        // Only this provider's tournaments of this format go; other formats and providers keep
        // theirs.
        m_db.run("DELETE FROM competitive_tournaments WHERE format_id = ? AND provider = ?;",
                 bindValues(formatID, std::string(provider)));
        for (const auto& tournament : tournaments) {
            const auto eventDate =
                tournament.date ? std::optional(ISO8601::string(*tournament.date)) : std::optional<std::string>();
            m_db.run("INSERT OR REPLACE INTO competitive_tournaments (id, provider, provider_tournament_id, name, "
                     "format_id, event_date, player_count, fetched_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
                     bindValues(std::string(provider) + "." + tournament.id, std::string(provider), tournament.id,
                                tournament.name, formatID, eventDate, tournament.playerCount, ISO8601::nowString()));
        }
    });
}

void CompetitiveDeckStore::insertCompetitiveDecklist(std::string_view tournamentID, std::string_view provider,
                                                     const CompetitiveStandingRecord& standing)
{
    // Built once and reused for the row, the cleanup and the cards, because a second call for a
    // standing without a player would give another id.
    const auto id = decklistID(provider, tournamentID, standing);
    m_db.transaction([&] {
        // The tournament id gets the same provider prefix as in replaceCompetitiveTournaments;
        // without it the join in competitiveArchetypeBoosts would find nothing. The display name
        // is preferred, and the player id stands in when there is none.
        m_db.run("INSERT OR REPLACE INTO competitive_decklists (id, tournament_id, provider, archetype_id, "
                 "archetype_name, placing, player_name, fetched_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
                 bindValues(id, std::string(provider) + "." + std::string(tournamentID), std::string(provider),
                            standing.archetypeID, standing.archetypeName, standing.placing,
                            standing.name ? standing.name : standing.player, ISO8601::nowString()));
        // Card ids are the decklist id plus a position from 0, as in "p.t1.3.ann.0", so cards left
        // from an earlier write would clash with the new ones, or linger after a shorter list.
        m_db.run("DELETE FROM competitive_decklist_cards WHERE decklist_id = ?;", bindValues(id));
        std::int64_t position = 0;
        for (const auto& card : standing.cards) {
            m_db.run("INSERT INTO competitive_decklist_cards (id, decklist_id, card_name, set_code, collector_number, "
                     "quantity, gameplay_identity_id, card_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
                     bindValues(id + "." + std::to_string(position++), id, card.name, card.setCode, card.number,
                                card.quantity, card.identityID, card.cardID));
        }
    });
}

void CompetitiveDeckStore::upsertCompetitiveArchetype(const BattleFormatID& formatID, std::string_view provider,
                                                      std::string_view name,
                                                      const std::optional<std::string>& identityID)
{
    const std::string providerText(provider);
    // The three JSON columns start as null and an update leaves them alone. The identity is
    // overwritten even when the new one is null.
    m_db.run("INSERT INTO competitive_archetypes (id, provider, format_id, name, identity_cards_json, core_json, "
             "package_json, energy_profile_json, updated_at) VALUES (?, ?, ?, ?, ?, NULL, NULL, NULL, ?)\n"
             "ON CONFLICT(provider, format_id, name) DO UPDATE SET identity_cards_json = excluded.identity_cards_json, "
             "updated_at = excluded.updated_at;",
             bindValues(providerText + "." + formatID.rawValue() + "." + std::string(name), providerText, formatID,
                        std::string(name), identityID, ISO8601::nowString()));
}

void CompetitiveDeckStore::recordCompetitiveRefresh(const BattleFormatID& formatID, std::string_view provider,
                                                    std::int64_t tournamentCount, std::int64_t decklistCount)
{
    const auto now = ISO8601::nowString();
    // The format alone is the key, so there is one row per format and a refresh from another
    // provider takes it over. A success also clears the last error.
    m_db.run("INSERT INTO competitive_sync_state (format_id, provider, last_refresh_at, last_success_at, last_error, "
             "tournament_count, decklist_count) VALUES (?, ?, ?, ?, NULL, ?, ?)\n"
             "ON CONFLICT(format_id) DO UPDATE SET provider = excluded.provider, "
             "last_refresh_at = excluded.last_refresh_at, last_success_at = excluded.last_success_at, "
             "last_error = NULL, tournament_count = excluded.tournament_count, "
             "decklist_count = excluded.decklist_count;",
             bindValues(formatID, std::string(provider), now, now, tournamentCount, decklistCount));
}

std::optional<Timestamp> CompetitiveDeckStore::competitiveLastSuccess(const BattleFormatID& formatID)
{
    // Two kinds of absence fold into one: no row for the format, and a row whose success time is
    // null.
    const auto text = m_db.queryOne("SELECT last_success_at FROM competitive_sync_state WHERE format_id = ?;",
                                    bindValues(formatID), [](SQLiteStatement& row) { return row.text(0); })
                          .value_or(std::nullopt);
    return text && !text->empty() ? ISO8601::date(*text) : std::nullopt;
}

std::map<std::string, double> CompetitiveDeckStore::competitiveArchetypeBoosts(const BattleFormatID& formatID)
{
    // Counts decklists of all providers together, reaching the format through the tournament.
    // Decklists with neither archetype id nor name share the empty key and still weigh in the
    // total.
    const auto rows = m_db.query(
        "SELECT COALESCE(d.archetype_id, d.archetype_name, ''), COUNT(*) FROM competitive_decklists d\n"
        "JOIN competitive_tournaments t ON t.id = d.tournament_id WHERE t.format_id = ?\n"
        "GROUP BY COALESCE(d.archetype_id, d.archetype_name, '');",
        bindValues(formatID), [](SQLiteStatement& row) {
            return std::pair{row.text(0).value_or(""), static_cast<double>(row.optionalInt64(1).value_or(0))};
        });
    double total = 0;
    for (const auto& [key, count] : rows) {
        total += count;
    }
    std::map<std::string, double> boosts;
    for (const auto& [key, count] : rows) {
        // Three decklists of one archetype and one of another give 0.75 and 0.25. The divisor is
        // kept at 1 or more; with no decklists the loop does not run and the map is empty.
        boosts[key] = count / std::max(total, 1.0);
    }
    return boosts;
}

std::vector<CardID> CompetitiveDeckStore::decklistCardMatches(const CompetitiveDecklistCardRecord& card)
{
    // Set code and number are both required; a line that has only a name matches nothing, not even
    // through the catalog fallback.
    if (!card.setCode || card.setCode->empty() || !card.number || card.number->empty()) {
        return {};
    }
    // Numbers also match without their leading zeros, so 025 finds 25. The exact spelling sorts
    // first, and the id settles ties so the order is stable.
    auto rows = m_db.query("SELECT c.id, c.name FROM cards c JOIN sets st ON st.id = c.set_id\n"
                           "WHERE (UPPER(st.tcg_online_code) = UPPER(?1) OR UPPER(st.abbreviation) = UPPER(?1) OR "
                           "UPPER(st.set_code) = UPPER(?1))\n"
                           "  AND (c.collector_number = ?2 OR LTRIM(c.collector_number, '0') = LTRIM(?2, '0'))\n"
                           "ORDER BY c.collector_number = ?2 DESC, c.id;",
                           bindValues(*card.setCode, *card.number), [](SQLiteStatement& row) {
                               return std::pair{CardID(row.text(0).value_or("")), row.text(1).value_or("")};
                           });
    if (!rows.empty()) {
        return narrowedByName(std::move(rows), card.name);
    }
    // Reached only when code and number found no row. A differing name alone does not lead here,
    // since narrowedByName then returns the rows it was given.
    return CatalogStore(m_db).matchCatalogCards(std::nullopt, std::nullopt, std::nullopt, card.setCode, card.number,
                                                card.name);
}

} // namespace tessavane
