#include "data/database/sqlite_in_list.h"
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/catalog/card_name_folds.h"
#include "data/stores/catalog/card_name_grams.h"
#include "data/stores/catalog/catalog_row_maps.h"
#include "data/stores/catalog/catalog_search_sql.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog/catalog_summary_completion.h"
#include "foundation/text/character_count.h"
#include "foundation/text/like_pattern.h"
#include "foundation/text/text_folding.h"
#include "models/catalog/catalog_name_search.h"
#include "models/catalog/collector_number_parser.h"
#include "models/catalog/stage_parser.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace tessavane {
namespace {

struct NameSearchTerms {
    std::string normalizedText;
    std::string key;
    std::optional<std::string> match;
};

std::optional<NameSearchTerms> nameSearchTerms(const CatalogNameSearchQuery& query)
{
    auto normalized = CatalogNameSearchEngine::normalizeQuery(query.text);
    auto key = CardNameFolds::nameKey(normalized);
    if (key.empty() || Text::characterCount(normalized) < 2) {
        return std::nullopt;
    }
    auto match = CatalogStore::ftsMatch(normalized);
    return NameSearchTerms{std::move(normalized), std::move(key), std::move(match)};
}

// The matching cards' rowids as the CTE "hits": the folded key anywhere in a folded name or the lower-cased text
// anywhere in a name, united with the full-text matches (every index row sits at its card's rowid). Texts and keys
// of three characters or more are looked up in the trigram indexes, shorter ones among the cards' pieces.
void appendNameHits(const NameSearchTerms& terms, CatalogSearchSQL& sql)
{
    const auto loweredText = Text::asciiLowercased(terms.normalizedText);
    std::vector<CatalogHitSource> sources;
    std::string pieces;
    if (CardNameGrams::serves(terms.key)) {
        pieces = CardNameGrams::foldsMatch(terms.key);
    } else {
        sources.push_back(
            {"card_names_fts", "{name_fold printed_name_fold} : " + CardNameFolds::indexPhrase(terms.key)});
    }
    // A text the folds keep as its key is found in the names through the key alone.
    if (!CardNameFolds::keyCoversText(loweredText, terms.key)) {
        if (CardNameGrams::serves(loweredText)) {
            pieces += (pieces.empty() ? "" : " OR ") + CardNameGrams::namesMatch(loweredText);
        } else {
            sources.push_back({"card_name_texts_fts", CardNameFolds::indexPhrase(loweredText)});
        }
    }
    if (!pieces.empty()) {
        sources.push_back({"card_name_grams_fts", std::move(pieces)});
    }
    if (terms.match) {
        sources.push_back({"cards_fts", *terms.match});
    }
    sql.appendHits(sources);
}

std::optional<std::pair<std::string, std::string>> stageSpellings(const std::optional<std::string>& hint)
{
    if (!hint) {
        return std::nullopt;
    }
    const auto stage = StageParser::parse(*hint);
    if (stage == "Basic") {
        return std::pair<std::string, std::string>{"basic", "basicpokemon"};
    }
    if (stage == "Stage 1") {
        return std::pair<std::string, std::string>{"stage1", "stagei"};
    }
    if (stage == "Stage 2") {
        return std::pair<std::string, std::string>{"stage2", "stageii"};
    }
    return std::nullopt;
}

// " ORDER BY " before the first term, ", " before the others.
class NameSearchOrder {
public:
    explicit NameSearchOrder(CatalogSearchSQL& sql)
        : m_sql(sql)
    {
    }

    CatalogSearchSQL& term(std::string_view expression)
    {
        m_sql.append(m_started ? ", " : " ORDER BY ");
        m_sql.append(expression);
        m_started = true;
        return m_sql;
    }

private:
    CatalogSearchSQL& m_sql;
    bool m_started = false;
};

void appendHintOrdering(const CatalogNameSearchHints& hints, NameSearchOrder& order)
{
    if (hints.collectorNumber && !hints.collectorNumber->empty()) {
        const auto number = CollectorNumberParser::normalizeComponent(*hints.collectorNumber);
        // LIKE ignores ASCII case as UPPER changes it, so most rows skip the upper-casing; an equal number also
        // starts with itself, so only the rows that pass the prefix test take the equality one.
        auto& sql = order.term("CASE WHEN REPLACE(COALESCE(c.collector_number, ''), ' ', '') LIKE ? ESCAPE '#' THEN "
                               "CASE WHEN UPPER(REPLACE(COALESCE(c.collector_number, ''), ' ', '')) = ? THEN 0 "
                               "ELSE 1 END ELSE 2 END");
        sql.bindText(LikePattern::escaped(number) + "%");
        sql.bindText(number);
    }
    if (hints.hp) {
        order.term("CASE WHEN c.hp = ? THEN 0 ELSE 1 END").bindInteger(*hints.hp);
    }
    if (hints.setTotal && !hints.setTotal->empty()) {
        const auto total = CatalogNameSearchEngine::normalizeQuery(*hints.setTotal);
        auto& sql = order.term("CASE WHEN CAST(c.set_total AS TEXT) = ? "
                               "OR CAST(c.set_total AS INTEGER) = CAST(? AS INTEGER) THEN 0 ELSE 1 END");
        sql.bindText(total);
        sql.bindInteger(CollectorNumberParser::numericValue(total).value_or(-1));
    }
    if (const auto spellings = stageSpellings(hints.stage)) {
        auto& sql = order.term("CASE WHEN LOWER(REPLACE(COALESCE(c.stage, ''), ' ', '')) IN (?, ?) THEN 0 ELSE 1 END");
        sql.bindText(spellings->first);
        sql.bindText(spellings->second);
    }
    if (hints.cardType && !hints.cardType->empty()) {
        order
            .term("CASE WHEN EXISTS (SELECT 1 FROM card_types ct JOIN tcg_types t ON t.id = ct.tcg_type_id "
                  "WHERE ct.card_id = c.id AND LOWER(t.name) = LOWER(?)) THEN 0 ELSE 1 END")
            .bindText(*hints.cardType);
    }
    if (hints.year) {
        order.term("CASE WHEN strftime('%Y', c.release_date) = ? THEN 0 ELSE 1 END")
            .bindText(std::to_string(*hints.year));
    }
    if (hints.regulationMark && !hints.regulationMark->empty()) {
        order
            .term("CASE WHEN EXISTS (SELECT 1 FROM regulation_marks rm WHERE rm.id = c.regulation_mark_id "
                  "AND LOWER(rm.code) = LOWER(?)) THEN 0 ELSE 1 END")
            .bindText(*hints.regulationMark);
    }
}

// The hits split in two: the cards with a fold that starts with the key, which rank before all others, and the
// rest. A fold row sits at its card's rowid, so each hit's folds are read at once and only the cards of the part
// asked for are visited; a page the first part fills never reads the rest.
enum class NameHitPart { foldPrefixed, others };

void appendNameHitPart(const NameSearchTerms& terms, const CatalogNameSearchQuery& query, NameHitPart part,
                       std::string_view select, CatalogSearchSQL& sql)
{
    appendNameHits(terms, sql);
    sql.append(select);
    if (part == NameHitPart::foldPrefixed) {
        sql.append(" FROM hits CROSS JOIN card_name_folds f ON f.id = hits.card_rowid "
                   "CROSS JOIN cards c ON c.rowid = f.id AND c.id = f.card_id "
                   "WHERE (f.name_fold LIKE ? ESCAPE '#' OR f.printed_name_fold LIKE ? ESCAPE '#')");
    } else {
        sql.append(" FROM hits CROSS JOIN cards c ON c.rowid = hits.card_rowid "
                   "LEFT JOIN card_name_folds f ON f.id = c.rowid AND f.card_id = c.id "
                   "WHERE NOT COALESCE(f.name_fold LIKE ? ESCAPE '#' OR f.printed_name_fold LIKE ? ESCAPE '#', 0)");
    }
    const auto keyPrefix = LikePattern::escaped(terms.key) + "%";
    sql.bindText(keyPrefix);
    sql.bindText(keyPrefix);
    if (query.setID) {
        sql.append(" AND c.set_id = ?");
        sql.bindText(query.setID->rawValue());
    }
}

std::vector<std::string> nameHitPage(SQLiteDatabase& database, const NameSearchTerms& terms,
                                     const CatalogNameSearchQuery& query, NameHitPart part, std::int64_t limit,
                                     std::int64_t offset)
{
    CatalogSearchSQL sql;
    appendNameHitPart(terms, query, part, "SELECT c.id", sql);
    NameSearchOrder order(sql);
    if (part == NameHitPart::foldPrefixed) {
        order.term("CASE WHEN f.name_fold = ? OR f.printed_name_fold = ? THEN 0 ELSE 1 END");
        sql.bindText(terms.key);
        sql.bindText(terms.key);
    }
    appendHintOrdering(query.hints, order);
    order.term("c.name COLLATE NOCASE, c.id LIMIT ? OFFSET ?");
    sql.bindPage(limit, offset);
    return database.query(
        sql.sql(), [&](SQLiteStatement& statement) { sql.bindAll(statement); },
        [](SQLiteStatement& row) { return row.string(0); });
}

std::int64_t foldPrefixedHitCount(SQLiteDatabase& database, const NameSearchTerms& terms,
                                  const CatalogNameSearchQuery& query)
{
    CatalogSearchSQL sql;
    appendNameHitPart(terms, query, NameHitPart::foldPrefixed, "SELECT COUNT(*)", sql);
    return database
        .queryOne(
            sql.sql(), [&](SQLiteStatement& statement) { sql.bindAll(statement); },
            [](SQLiteStatement& row) { return row.int64(0); })
        .value_or(0);
}

// The page of the whole order: the prefixed cards' share of it, then the others from where the prefixed ones end.
std::vector<std::string> orderedNameHitIDs(SQLiteDatabase& database, const NameSearchTerms& terms,
                                           const CatalogNameSearchQuery& query)
{
    const auto limit = std::max<std::int64_t>(query.limit, 1);
    const auto offset = std::max<std::int64_t>(query.offset, 0);
    auto ids = nameHitPage(database, terms, query, NameHitPart::foldPrefixed, limit, offset);
    const auto found = static_cast<std::int64_t>(ids.size());
    if (found == limit) {
        return ids;
    }
    // A part page short of the limit ends the prefixed cards; an empty one past the start needs their count.
    const auto prefixedCount = found > 0 || offset == 0 ? offset + found : foldPrefixedHitCount(database, terms, query);
    const auto othersOffset = std::max(offset, prefixedCount) - prefixedCount;
    auto others = nameHitPage(database, terms, query, NameHitPart::others, limit - found, othersOffset);
    ids.insert(ids.end(), std::make_move_iterator(others.begin()), std::make_move_iterator(others.end()));
    return ids;
}

// A summary row with the card's hp.
CatalogCardSummary mapSummaryWithHitPoints(const SQLiteRowReader& row)
{
    auto summary = mapCardSummary(row);
    summary.hp = row.optionalInt64("hp");
    return summary;
}

// The types of a whole page in one set query.
std::vector<CatalogCardSummary> attachNameSearchTypes(SQLiteDatabase& database,
                                                      std::vector<CatalogCardSummary> summaries)
{
    if (summaries.empty()) {
        return summaries;
    }
    SQLiteInList ids;
    for (const auto& summary : summaries) {
        ids.add(summary.id);
    }
    const auto list = ids.json();
    const auto bindIDs = [&list](SQLiteStatement& statement) { bindAll(statement, list); };

    std::unordered_map<std::string, std::vector<TCGType>> types;
    {
        static const std::string sql = std::string("SELECT ct.card_id, ") + CatalogSummaryCompletion::tcgTypeColumns +
                                       " FROM card_types ct JOIN tcg_types t ON t.id = ct.tcg_type_id "
                                       "WHERE ct.card_id IN " +
                                       std::string(SQLiteInList::sql) +
                                       " ORDER BY ct.display_order, t.sort_order, t.name COLLATE NOCASE;";
        auto statement = database.prepare(sql);
        bindIDs(statement);
        while (statement.step()) {
            types[statement.string(0)].push_back(CatalogSummaryCompletion::mapTCGType(statement, 1));
        }
    }
    for (auto& summary : summaries) {
        if (auto found = types.find(summary.id.rawValue()); found != types.end()) {
            summary.tcgTypes = std::move(found->second);
        }
        summary.primaryTypeCode = CatalogSummaryCompletion::resolvedPrimaryTypeCode(summary);
    }
    return summaries;
}

} // namespace

std::vector<CatalogCardSummary> CatalogStore::searchCardsByName(const CatalogNameSearchQuery& query)
{
    const auto terms = nameSearchTerms(query);
    if (!terms) {
        return {};
    }
    auto access = m_db.exclusiveAccess();
    // Every card has its set and series (foreign keys), so the card-summary select lists each hit that is a card.
    const auto ids = orderedNameHitIDs(m_db, *terms, query);
    // The page classifies the cards' types itself, so the summaries read only the species' type.
    return attachNameSearchTypes(
        m_db,
        CatalogSearchPage::summaries(m_db, ids, SQL::cardSummarySelectWithSpeciesTypeCode(), mapSummaryWithHitPoints));
}

std::int64_t CatalogStore::searchCardsByNameCount(const CatalogNameSearchQuery& query)
{
    const auto terms = nameSearchTerms(query);
    if (!terms) {
        return 0;
    }
    auto access = m_db.exclusiveAccess();
    CatalogSearchSQL sql;
    appendNameHits(*terms, sql);
    sql.append("SELECT COUNT(*) FROM cards c WHERE c.rowid IN (SELECT card_rowid FROM hits)");
    // The page's set restriction, so the total and the pages agree.
    if (query.setID) {
        sql.append(" AND c.set_id = ?");
        sql.bindText(query.setID->rawValue());
    }
    const auto count = m_db.queryOne(
        sql.sql(), [&](SQLiteStatement& statement) { sql.bindAll(statement); },
        [](SQLiteStatement& row) { return row.int64(0); });
    return count.value_or(0);
}

} // namespace tessavane
