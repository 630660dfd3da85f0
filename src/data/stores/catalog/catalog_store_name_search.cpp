#include "data/stores/catalog/catalog_row_maps.h"
#include "data/stores/catalog/catalog_search_sql.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog/catalog_summary_completion.h"
#include "domain/models/catalog/catalog_name_search.h"
#include "domain/models/catalog/collector_number_parser.h"
#include "domain/models/catalog/stage_parser.h"
#include "foundation/text/character_count.h"
#include "foundation/text/text_folding.h"

#include <unordered_map>

namespace tessavane {
namespace {

// The folding the name key gets on the text side, done in SQL on a stored column.
std::string foldedColumn(std::string_view column)
{
    std::string expression(column);
    const std::pair<std::string_view, std::string_view> replacements[] = {
        {"char(39)", "''"}, {"'’'", "''"},  {"'.'", "''"},  {"'-'", "''"},  {"' '", "''"}, {"'♀'", "'f'"},
        {"'♂'", "'m'"},     {"'é'", "'e'"}, {"'è'", "'e'"}, {"'ê'", "'e'"}, {"'&'", "''"},
    };
    for (const auto& [from, to] : replacements) {
        expression = "REPLACE(" + expression + ", " + std::string(from) + ", " + std::string(to) + ")";
    }
    return "LOWER(" + expression + ")";
}

const std::string& foldedName()
{
    static const std::string expression = foldedColumn("c.name");
    return expression;
}

const std::string& foldedPrintedName()
{
    static const std::string expression = foldedColumn("COALESCE(c.printed_name, '')");
    return expression;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (auto position = text.find(from); position != std::string::npos; position = text.find(from, position)) {
        text.replace(position, from.size(), to);
        position += to.size();
    }
}

std::string nameKey(std::string_view normalizedText)
{
    auto folded = Text::trimmed(Text::fold(normalizedText));
    replaceAll(folded, "♀", "f");
    replaceAll(folded, "♂", "m");
    std::string key;
    for (const char character : folded) {
        if ((character >= 'a' && character <= 'z') || (character >= '0' && character <= '9')) {
            key.push_back(character);
        }
    }
    return key;
}

struct NameSearchTerms {
    std::string normalizedText;
    std::string key;
    std::optional<std::string> match;
};

std::optional<NameSearchTerms> nameSearchTerms(const CatalogNameSearchQuery& query)
{
    auto normalized = CatalogNameSearchEngine::normalizeQuery(query.text);
    auto key = nameKey(normalized);
    if (key.empty() || Text::characterCount(normalized) < 2) {
        return std::nullopt;
    }
    auto match = CatalogStore::ftsMatch(normalized);
    return NameSearchTerms{std::move(normalized), std::move(key), std::move(match)};
}

void appendNameConditions(const NameSearchTerms& terms, CatalogSearchSQL& sql)
{
    const auto keyContains = "%" + CatalogSearchText::escapedForLike(terms.key) + "%";
    const auto textContains =
        "%" + CatalogSearchText::escapedForLike(CatalogSearchText::asciiLowercased(terms.normalizedText)) + "%";
    sql.append(" WHERE (" + foldedName() + " LIKE ? ESCAPE '#' OR " + foldedPrintedName() +
               " LIKE ? ESCAPE '#' OR LOWER(c.name) LIKE ? ESCAPE '#' OR LOWER(COALESCE(c.printed_name, '')) LIKE ? "
               "ESCAPE '#'");
    sql.bindText(keyContains);
    sql.bindText(keyContains);
    sql.bindText(textContains);
    sql.bindText(textContains);
    if (terms.match) {
        sql.append(" OR c.id IN (SELECT card_id FROM cards_fts WHERE cards_fts MATCH ?)");
        sql.bindText(*terms.match);
    }
    sql.append(")");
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

void appendHintOrdering(const CatalogNameSearchHints& hints, CatalogSearchSQL& sql)
{
    if (hints.collectorNumber && !hints.collectorNumber->empty()) {
        const auto number = CollectorNumberParser::normalizeComponent(*hints.collectorNumber);
        sql.append(
            ", CASE WHEN UPPER(REPLACE(COALESCE(c.collector_number, ''), ' ', '')) = ? THEN 0 "
            "WHEN UPPER(REPLACE(COALESCE(c.collector_number, ''), ' ', '')) LIKE ? ESCAPE '#' THEN 1 ELSE 2 END");
        sql.bindText(number);
        sql.bindText(CatalogSearchText::escapedForLike(number) + "%");
    }
    if (hints.hp) {
        sql.append(", CASE WHEN c.hp = ? THEN 0 ELSE 1 END");
        sql.bindInteger(*hints.hp);
    }
    if (hints.setTotal && !hints.setTotal->empty()) {
        const auto total = CatalogNameSearchEngine::normalizeQuery(*hints.setTotal);
        sql.append(", CASE WHEN CAST(c.set_total AS TEXT) = ? "
                   "OR CAST(c.set_total AS INTEGER) = CAST(? AS INTEGER) THEN 0 ELSE 1 END");
        sql.bindText(total);
        sql.bindInteger(CollectorNumberParser::numericValue(total).value_or(-1));
    }
    if (const auto spellings = stageSpellings(hints.stage)) {
        sql.append(", CASE WHEN LOWER(REPLACE(COALESCE(c.stage, ''), ' ', '')) IN (?, ?) THEN 0 ELSE 1 END");
        sql.bindText(spellings->first);
        sql.bindText(spellings->second);
    }
    if (hints.cardType && !hints.cardType->empty()) {
        sql.append(", CASE WHEN EXISTS (SELECT 1 FROM card_types ct JOIN tcg_types t ON t.id = ct.tcg_type_id "
                   "WHERE ct.card_id = c.id AND LOWER(t.name) = LOWER(?)) THEN 0 ELSE 1 END");
        sql.bindText(*hints.cardType);
    }
    if (hints.year) {
        sql.append(", CASE WHEN strftime('%Y', c.release_date) = ? THEN 0 ELSE 1 END");
        sql.bindText(std::to_string(*hints.year));
    }
    if (hints.regulationMark && !hints.regulationMark->empty()) {
        sql.append(", CASE WHEN EXISTS (SELECT 1 FROM regulation_marks rm WHERE rm.id = c.regulation_mark_id "
                   "AND LOWER(rm.code) = LOWER(?)) THEN 0 ELSE 1 END");
        sql.bindText(*hints.regulationMark);
    }
}

std::string placeholders(std::size_t count)
{
    std::string list;
    for (std::size_t index = 0; index < count; ++index) {
        list += index == 0 ? "?" : ", ?";
    }
    return list;
}

// HP and types of a whole page in two set queries.
std::vector<CatalogCardSummary> attachNameSearchMetadata(SQLiteDatabase& database,
                                                         std::vector<CatalogCardSummary> summaries)
{
    if (summaries.empty()) {
        return summaries;
    }
    const auto bindIDs = [&summaries](SQLiteStatement& statement) {
        for (std::size_t index = 0; index < summaries.size(); ++index) {
            statement.bind(summaries[index].id.rawValue(), static_cast<int>(index + 1));
        }
    };
    const auto idList = placeholders(summaries.size());

    std::unordered_map<std::string, std::int64_t> hitPoints;
    {
        auto statement = database.prepare("SELECT id, hp FROM cards WHERE id IN (" + idList + ");");
        bindIDs(statement);
        while (statement.step()) {
            if (const auto hp = statement.optionalInt64(1)) {
                hitPoints[statement.string(0)] = *hp;
            }
        }
    }
    std::unordered_map<std::string, std::vector<TCGType>> types;
    {
        auto statement =
            database.prepare(std::string("SELECT ct.card_id, ") + CatalogSummaryCompletion::tcgTypeColumns +
                             " FROM card_types ct JOIN tcg_types t ON t.id = ct.tcg_type_id "
                             "WHERE ct.card_id IN (" +
                             idList + ") ORDER BY ct.display_order, t.sort_order, t.name COLLATE NOCASE;");
        bindIDs(statement);
        while (statement.step()) {
            types[statement.string(0)].push_back(CatalogSummaryCompletion::mapTCGType(statement, 1));
        }
    }
    for (auto& summary : summaries) {
        const auto& id = summary.id.rawValue();
        if (const auto found = hitPoints.find(id); found != hitPoints.end()) {
            summary.hp = found->second;
        }
        if (auto found = types.find(id); found != types.end()) {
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
    CatalogSearchSQL sql(SQL::cardSummarySelect());
    appendNameConditions(*terms, sql);
    if (query.setID) {
        sql.append(" AND c.set_id = ?");
        sql.bindText(query.setID->rawValue());
    }
    sql.append(" ORDER BY CASE WHEN " + foldedName() + " = ? OR " + foldedPrintedName() + " = ? THEN 0 WHEN " +
               foldedName() + " LIKE ? ESCAPE '#' OR " + foldedPrintedName() + " LIKE ? ESCAPE '#' THEN 1 ELSE 2 END");
    const auto keyPrefix = CatalogSearchText::escapedForLike(terms->key) + "%";
    sql.bindText(terms->key);
    sql.bindText(terms->key);
    sql.bindText(keyPrefix);
    sql.bindText(keyPrefix);
    appendHintOrdering(query.hints, sql);
    sql.append(", c.name COLLATE NOCASE, c.id LIMIT ? OFFSET ?");
    sql.bindPage(query.limit, query.offset);

    auto access = m_db.exclusiveAccess();
    auto page = m_db.query(
        sql.sql(), [&](SQLiteStatement& statement) { sql.bindAll(statement); }, mapCardSummary);
    return attachNameSearchMetadata(m_db, std::move(page));
}

std::int64_t CatalogStore::searchCardsByNameCount(const CatalogNameSearchQuery& query)
{
    const auto terms = nameSearchTerms(query);
    if (!terms) {
        return 0;
    }
    CatalogSearchSQL sql("SELECT COUNT(*) FROM cards c");
    appendNameConditions(*terms, sql);
    const auto count = m_db.queryOne(
        sql.sql(), [&](SQLiteStatement& statement) { sql.bindAll(statement); },
        [](SQLiteStatement& row) { return row.int64(0); });
    return count.value_or(0);
}

} // namespace tessavane
