/*
 * Reads the cards a deck recommendation may draw on, page by page, and turns them into engine
 * cards. The SQL makes a broad first selection by pool, format and series; each row is then mapped
 * and checked again in C++ before it goes to the collapser. Sets without a stored legality are
 * judged by their marks beforehand, and that one result feeds both the SQL and the row mapping.
 * Types are looked up last, for the collapsed cards alone.
 */
#include "data/database/sqlite_in_list.h"
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/decks/deck_store.h"
#include "models/catalog/energy_type_resolver.h"
#include "models/catalog/tcg_type_normalization.h"
#include "models/decks/deck_candidate_provider.h"
#include "models/decks/deck_card_kinds.h"
#include "models/decks/deck_format_eligibility.h"

#include <unordered_set>

namespace tessavane {
namespace {

// Serves both as the SQL limit and as the measure of a full page, so both uses must keep the same
// value.
constexpr std::int64_t candidatePageSize = 500;

// Also reads the cards the format clause cannot judge: unmarked cards whose set has no legality but whose set's marks
// admit it (a bound list of sets) and basic Energy, legal in every format. Digital-only series never give a candidate.
std::string candidateStatement(const std::string& poolClause, const std::string& formatClause,
                               const std::string& legality)
{
    // This test stands in the statement twice, beside the pool and beside the format, so the extra
    // ids have to be bound twice.
    const std::string extra = "c.id IN " + std::string(SQLiteInList::sql);
    std::string digitalOnly;
    for (const auto series : DeckCardKinds::digitalOnlySeriesIDs) {
        digitalOnly += (digitalOnly.empty() ? "'" : ", '") + std::string(series) + "'";
    }
    // The ownership sum is grouped per card before the join, so a card held in three collection
    // rows still gives one result row and counts once towards the page. The series test stands
    // outside both OR groups, so even an extra card of a digital-only series is left out. COALESCE
    // keeps cards without a series, for which NOT IN would yield NULL and drop the row.
    return "SELECT c.id, c.name, c.supertype, c.stage, COALESCE(gi.identity_id, c.id) AS identity,\n"
           "    COALESCE(owned.qty, 0) AS owned, c.hp, rm.code,\n"
           "    COALESCE(c.standard_legal, st.standard_legal) AS standard_legal,\n"
           "    COALESCE(c.expanded_legal, st.expanded_legal) AS expanded_legal, st.name AS set_name,\n"
           "    c.collector_number, c.set_id, c.energy_type, ra.name AS rarity_name\n"
           "FROM cards c\n"
           "LEFT JOIN card_gameplay_identities gi ON gi.card_id = c.id\n"
           "LEFT JOIN regulation_marks rm ON rm.id = c.regulation_mark_id\n"
           "LEFT JOIN rarities ra ON ra.id = c.rarity_id\n"
           "LEFT JOIN sets st ON st.id = c.set_id\n"
           "LEFT JOIN series se ON se.id = st.series_id\n"
           "LEFT JOIN (SELECT card_id, SUM(quantity) AS qty FROM collection_items GROUP BY card_id) owned\n"
           "    ON owned.card_id = c.id\n"
           "WHERE (" +
           poolClause + " OR (" + extra + "))\n  AND (" + formatClause +
           "\n    OR ((rm.code IS NULL OR TRIM(rm.code) = '')\n"
           "        AND COALESCE(c." +
           legality + ", st." + legality + ") IS NULL AND c.set_id IN " + std::string(SQLiteInList::sql) +
           ")\n"
           "    OR (LOWER(c.supertype) = 'energy' AND LOWER(COALESCE(c.energy_type, 'normal')) IN ('normal', "
           "'basic'))\n"
           "    OR (" +
           extra + "))\n  AND COALESCE(se.provider_series_id, '') NOT IN (" + digitalOnly +
           ")\n  AND c.id > ?\nORDER BY c.id\nLIMIT ?;";
}

// A card without a stored legality is legal when its set's regulation marks admit it under the format.
DeckEngineCard candidateFromRow(SQLiteStatement& row, const std::unordered_set<std::string>& admittedSets)
{
    // Columns are read by position, so a change to the SELECT list of candidateStatement must be
    // matched in these indexes.
    DeckEngineCard card;
    card.cardID = CardID(row.text(0).value_or(""));
    card.name = row.text(1).value_or("");
    card.family = CardFamilyResolver::effectiveFamily(row.text(2), card.name);
    card.stage = row.text(3);
    card.identity = GameplayIdentityID(row.text(4).value_or(card.cardID.rawValue()));
    card.owned = row.optionalInt64(5).value_or(0);
    card.hp = row.optionalInt64(6);
    card.regulationMark = row.text(7);
    const auto standard = row.optionalInt64(8);
    const auto expanded = row.optionalInt64(9);
    card.setName = row.text(10);
    card.collectorNumber = row.text(11);
    card.energyKind = row.text(13);
    card.rarity = row.text(14);
    // A stored value wins over the marks: a stored 0 stays not legal even in an admitted set,
    // while a NULL beside a stored 1 takes the result of the marks.
    const bool byMarks = (!standard || !expanded) && admittedSets.contains(row.text(12).value_or(""));
    card.setStandardLegal = standard ? *standard == 1 : byMarks;
    card.setExpandedLegal = expanded ? *expanded == 1 : byMarks;
    return card;
}

} // namespace

std::vector<DeckEngineCard> DeckStore::loadDeckRecommendationCandidates(const BattleFormat& format,
                                                                        DeckCandidatePool pool,
                                                                        const std::vector<CardID>& extraCardIDs,
                                                                        const CancellationToken& cancellation)
{
    // The same ids are kept twice, as a list to bind into the SQL and as a set for the check on
    // each row.
    SQLiteInList extras;
    std::unordered_set<std::string> extraSet;
    for (const auto& id : extraCardIDs) {
        if (!id.rawValue().empty()) {
            extras.add(id);
            extraSet.insert(id.rawValue());
        }
    }
    const auto condition = DeckFormatEligibility::sqlPredicate(format);
    const std::string poolClause = pool == DeckCandidatePool::eligibleCatalog
                                       ? "1"
                                       : "EXISTS (SELECT 1 FROM collection_items ci WHERE ci.card_id = c.id)\n"
                                         "OR EXISTS (SELECT 1 FROM battle_deck_cards bdc WHERE bdc.card_id = c.id)";
    // The legality the format clause reads of an unmarked card.
    const bool expandedLike = format.id.rawValue() == "expanded" || format.allowAllRegulationMarks;
    // The set query below must test the same column, or the admitted sets would not fit the NULL
    // test in this statement.
    const auto sql = candidateStatement(poolClause, condition.sql, expandedLike ? "expanded_legal" : "standard_legal");

    // The sets without that legality whose cards' marks admit them: their unmarked cards are candidates too.
    SQLiteInList unjudgedSets;
    for (const auto& set : m_db.query(std::string("SELECT id FROM sets WHERE ") +
                                          (expandedLike ? "expanded_legal" : "standard_legal") + " IS NULL;",
                                      {}, [](SQLiteStatement& row) { return row.text(0).value_or(""); })) {
        unjudgedSets.add(set);
    }
    SQLiteInList admitted;
    std::unordered_set<std::string> admittedSets;
    if (!unjudgedSets.empty()) {
        for (const auto& [set, marks] : regulationMarksOfSets(unjudgedSets)) {
            if (DeckFormatEligibility::admitsSetByMarks(marks, format)) {
                admitted.add(set);
                admittedSets.insert(set);
            }
        }
    }

    DeckCandidateProvider::Collapser collapser;
    // Each page starts after the last id read, so no page walks the rows before it again.
    std::string lastCardID;
    // A page that is not full ends the loop: 1200 matching rows come as 500, 500 and 200, while
    // exactly 1000 take a third, empty read.
    while (true) {
        cancellation.throwIfCancelled();
        std::int64_t rows = 0;
        // Held to the end of this pass and released before the next, so the database is not kept
        // locked for the whole catalog.
        const auto lock = m_db.exclusiveAccess();
        m_db.query(
            sql,
            [&](SQLiteStatement& statement) {
                // Values follow the order of the placeholders: extras beside the pool, the marks
                // of the format clause, admitted sets, extras again, then the last id and the
                // limit. Reordering the SQL means reordering these.
                StatementBinder binder(statement);
                binder(extras);
                binder.each(condition.marks);
                binder(admitted, extras, lastCardID, candidatePageSize);
            },
            [&](SQLiteStatement& row) {
                ++rows;
                auto card = candidateFromRow(row, admittedSets);
                // Set for rejected cards too, and before the card is moved away; otherwise a full
                // page of rejected cards would be read again without end.
                lastCardID = card.cardID.rawValue();
                // Extra cards pass whatever the format says, just as they do in the SQL.
                if (extraSet.count(card.cardID.rawValue()) > 0 || DeckFormatEligibility::admits(card, format)) {
                    collapser.add(std::move(card));
                }
                return 0;
            });
        collapser.endPage();
        if (rows < candidatePageSize) {
            break;
        }
    }

    auto cards = collapser.cards();
    std::vector<CardID> ids;
    ids.reserve(cards.size());
    for (const auto& card : cards) {
        ids.push_back(card.cardID);
    }
    // One lookup covers all collapsed cards. An energy card without stored types falls back on the
    // type its name tells; other cards without types are left as they are.
    const auto types = deckEngineCardTypes(ids);
    for (auto& card : cards) {
        if (const auto found = types.find(card.cardID); found != types.end() && !found->second.empty()) {
            card.types = found->second;
        } else if (card.family == CardFamily::energy) {
            if (const auto type = EnergyTypeResolver::typeFromEnergyCardName(card.name)) {
                card.types = {*type};
            }
        }
    }
    return cards;
}

std::unordered_map<CardID, std::vector<PokemonTypeClassification>>
DeckStore::deckEngineCardTypes(const std::vector<CardID>& cardIDs)
{
    std::unordered_map<CardID, std::vector<PokemonTypeClassification>> types;
    for (const auto& [card, names] : typeNamesByCardID(cardIDs)) {
        types.emplace(card, TCGTypeNormalization::classificationsFromNames(names));
    }
    return types;
}

} // namespace tessavane
