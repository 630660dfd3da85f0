#include "data/database/sqlite_in_list.h"
#include "data/database/sqlite_row_reader.h"
#include "data/stores/catalog/card_name_folds.h"
#include "data/stores/catalog/card_name_grams.h"
#include "data/stores/catalog/catalog_row_maps.h"
#include "data/stores/catalog/catalog_search_sql.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog/tcg_type_sql.h"
#include "foundation/text/character_count.h"
#include "foundation/text/regular_expression.h"
#include "foundation/text/text_folding.h"
#include "models/catalog/catalog_name_search.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/catalog/search_query.h"

#include <algorithm>
#include <array>

namespace tessavane {
namespace {

constexpr std::size_t maximumMatchTerms = 8;
// Wider than any collector number printed on a card.
constexpr std::size_t widestCollectorNumber = 6;
constexpr std::array<std::string_view, 4> operatorWords{"AND", "OR", "NOT", "NEAR"};
// Full-text rows sit at their card's rowid (kept so at launch and after a file swap), so a match joins its card by
// rowid rather than looking every matched card up by its text id.
constexpr std::string_view ftsSubquery = "c.rowid IN (SELECT rowid FROM cards_fts WHERE cards_fts MATCH ?)";

// Marks count as word characters, so a decomposed accent never splits a word.
const RegularExpression& wordSeparators()
{
    static const RegularExpression separators("[^\\p{L}\\p{M}\\p{N}]+");
    return separators;
}

bool isOperatorWord(std::string_view piece)
{
    const auto upper = [&] {
        std::string text(piece);
        for (char& character : text) {
            if (character >= 'a' && character <= 'z') {
                character = static_cast<char>(character - 'a' + 'A');
            }
        }
        return text;
    }();
    for (const auto word : operatorWords) {
        if (upper == word) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> usableTerms(std::string_view text)
{
    const auto spaced = wordSeparators().replacingAll(text, " ");
    std::vector<std::string> terms;
    std::size_t start = 0;
    while (start <= spaced.size() && terms.size() < maximumMatchTerms) {
        auto end = spaced.find(' ', start);
        if (end == std::string::npos) {
            end = spaced.size();
        }
        const auto piece = Text::trimmed(std::string_view(spaced).substr(start, end - start));
        if (Text::characterCount(piece) >= 2 && !isOperatorWord(piece)) {
            terms.push_back(piece);
        }
        start = end + 1;
    }
    return terms;
}

std::string quotedPrefixTerm(const std::string& term)
{
    std::string quoted = "\"";
    for (const char character : term) {
        if (character == '"') {
            quoted += '"';
        }
        quoted += character;
    }
    return quoted + "\"*";
}

bool isNumber(std::string_view term)
{
    return !term.empty() &&
           std::all_of(term.begin(), term.end(), [](char digit) { return digit >= '0' && digit <= '9'; });
}

// The term as a quoted prefix; a number also matches the collector numbers of the same value written with other
// leading zeros ("25" finds "025" and "025" finds "25"), up to the widest collector number printed.
std::string catalogTerm(const std::string& term)
{
    if (!isNumber(term)) {
        return quotedPrefixTerm(term);
    }
    const auto firstDigit = term.find_first_not_of('0');
    const std::string value = firstDigit == std::string::npos ? "0" : term.substr(firstDigit);
    std::string spellings;
    for (auto width = value.size(); width <= std::max(widestCollectorNumber, term.size()); ++width) {
        auto spelling = std::string(width - value.size(), '0') + value;
        if (spelling != term) {
            spellings += (spellings.empty() ? "\"" : " OR \"") + spelling + "\"";
        }
    }
    if (spellings.empty()) {
        return quotedPrefixTerm(term);
    }
    return "(" + quotedPrefixTerm(term) + " OR collector_number : (" + spellings + "))";
}

// Every usable word of the text as a term, all of them required; none when no word is usable.
std::optional<std::string> matchOfTerms(std::string_view text, std::string (*termExpression)(const std::string&))
{
    const auto terms = usableTerms(text);
    if (terms.empty()) {
        return std::nullopt;
    }
    std::string expression;
    for (const auto& term : terms) {
        if (!expression.empty()) {
            expression += " AND ";
        }
        expression += termExpression(term);
    }
    return expression;
}

// The full-text match of the catalog search.
std::optional<std::string> catalogMatch(std::string_view text)
{
    return matchOfTerms(text, catalogTerm);
}

// Which of a search query's filters a statement applies.
struct SearchFilterSet {
    bool ownership = true;
    bool taxonomy = true;
};

void appendSearchFilters(const SearchQuery& query, CatalogSearchSQL& sql, SearchFilterSet filters)
{
    const auto [includeOwnership, includeTaxonomy] = filters;
    const auto isSet = [](const std::optional<bool>& flag) { return flag.value_or(false); };
    if (includeOwnership) {
        if (isSet(query.ownedOnly)) {
            sql.append(" AND EXISTS (SELECT 1 FROM collection_items ci WHERE ci.card_id = c.id)");
        }
        if (isSet(query.missingOnly)) {
            sql.append(" AND NOT EXISTS (SELECT 1 FROM collection_items ci WHERE ci.card_id = c.id)");
        }
        if (isSet(query.wishlistOnly)) {
            sql.append(" AND EXISTS (SELECT 1 FROM wishlist_items wi WHERE wi.card_id = c.id)");
        }
        if (isSet(query.duplicateOnly)) {
            sql.append(
                " AND (SELECT COALESCE(SUM(ci.quantity), 0) FROM collection_items ci WHERE ci.card_id = c.id) > 1");
        }
        if (isSet(query.forTradeOnly)) {
            sql.append(
                " AND EXISTS (SELECT 1 FROM collection_items ci WHERE ci.card_id = c.id AND ci.is_for_trade = 1)");
        }
        if (isSet(query.forSaleOnly)) {
            sql.append(
                " AND EXISTS (SELECT 1 FROM collection_items ci WHERE ci.card_id = c.id AND ci.is_for_sale = 1)");
        }
    }
    if (query.seriesID) {
        sql.append(" AND COALESCE(ov.series_id, st.series_id) = ?");
        sql.bindText(query.seriesID->rawValue());
    }
    if (query.setID) {
        sql.append(" AND c.set_id = ?");
        sql.bindText(query.setID->rawValue());
    }
    if (!query.excludedProviderSeriesIDs.empty()) {
        sql.append(" AND c.set_id NOT IN (SELECT xs.id FROM sets xs JOIN series xse ON xse.id = xs.series_id "
                   "WHERE xse.provider_series_id IN " +
                   std::string(SQLiteInList::sql) + ")");
        sql.bindText(SQLiteInList(query.excludedProviderSeriesIDs).json());
    }
    if (!includeTaxonomy) {
        return;
    }
    if (query.rarityID) {
        sql.append(" AND c.rarity_id = ?");
        sql.bindText(query.rarityID->rawValue());
    }
    if (query.artistID) {
        sql.append(" AND c.illustrator_id = ?");
        sql.bindText(query.artistID->rawValue());
    }
    if (query.tcgTypeID) {
        sql.append(" AND EXISTS (SELECT 1 FROM card_types ct WHERE ct.card_id = c.id AND ct.tcg_type_id = ?)");
        sql.bindText(query.tcgTypeID->rawValue());
    }
    if (query.pokemonType && !query.typeTokenExpandsResults) {
        sql.append(" AND " + TCGTypeSQL::membership("c.id"));
        const std::string code(toString(*query.pokemonType));
        sql.bindText(code);
        sql.bindText(code);
    }
    if (query.pokemonID) {
        sql.append(" AND EXISTS (SELECT 1 FROM card_pokemon cp WHERE cp.card_id = c.id AND cp.pokemon_id = ?)");
        sql.bindText(query.pokemonID->rawValue());
    }
    if (query.regulationMarkID) {
        sql.append(" AND c.regulation_mark_id = ?");
        sql.bindText(query.regulationMarkID->rawValue());
    }
    if (query.supertype) {
        sql.append(" AND c.supertype = ?");
        sql.bindText(*query.supertype);
    }
}

// The text as the catalog searches read it: a control character breaks words as a blank does (a NUL would end a
// full-text query inside its quotes), then trimmed.
std::string searchableText(std::string_view text)
{
    static const RegularExpression controlBreaks("[\\p{White_Space}\\p{Cc}]*\\p{Cc}[\\p{White_Space}\\p{Cc}]*");
    return Text::trimmed(controlBreaks.replacingAll(text, " "));
}

// The matching cards' rowids as the CTE "hits": the text anywhere in a name, printed name or collector number, the
// folded text anywhere in a folded name, united with the full-text matches. Every index row sits at its card's rowid,
// so the hits are united as integers without reading a row. Texts of three characters or more are looked up in the
// trigram indexes, shorter ones among the cards' pieces; either index matches exactly where the text occurs.
void appendCatalogHits(const std::string& text, CatalogSearchSQL& sql)
{
    const auto normalized = CatalogNameSearchEngine::normalizeQuery(text);
    auto key = CardNameFolds::nameKey(normalized);
    if (Text::characterCount(normalized) < 2) {
        key.clear();
    }
    std::vector<CatalogHitSource> sources;
    std::vector<std::string> trigramTerms;
    std::vector<std::string> pieceTerms;
    if (CardNameGrams::serves(text)) {
        pieceTerms.push_back(CardNameGrams::namesOrNumberMatch(Text::asciiLowercased(text)));
    } else {
        trigramTerms.push_back("{collector_number} : " + CardNameFolds::indexPhrase(text));
        // A text the folds keep as its key is found in the names through the key alone.
        if (!CardNameFolds::keyCoversText(text, key)) {
            sources.push_back({"card_name_texts_fts", CardNameFolds::indexPhrase(text)});
        }
    }
    if (!key.empty()) {
        if (CardNameGrams::serves(key)) {
            pieceTerms.push_back(CardNameGrams::foldsMatch(key));
        } else {
            trigramTerms.push_back("{name_fold printed_name_fold} : " + CardNameFolds::indexPhrase(key));
        }
    }
    const auto joined = [](const std::vector<std::string>& terms) {
        std::string expression;
        for (const auto& term : terms) {
            expression += (expression.empty() ? "" : " OR ") + term;
        }
        return expression;
    };
    if (!trigramTerms.empty()) {
        sources.push_back({"card_names_fts", joined(trigramTerms)});
    }
    if (!pieceTerms.empty()) {
        sources.push_back({"card_name_grams_fts", joined(pieceTerms)});
    }
    if (auto match = catalogMatch(text)) {
        sources.push_back({"cards_fts", std::move(*match)});
    }
    sql.appendHits(sources);
}

// The hits that are cards, with only the joins the filters read: every card has its set and series (foreign
// keys), so the card-summary select lists each of them.
void appendCatalogMatches(const SearchQuery& query, const std::string& text, CatalogSearchSQL& sql,
                          std::string_view select)
{
    appendCatalogHits(text, sql);
    sql.append(select);
    // The hits are distinct, so each joins its one card: an IN list would copy them into a second lookup table.
    sql.append(" FROM hits h CROSS JOIN cards c ON c.rowid = h.card_rowid");
    if (query.seriesID) {
        sql.append(" JOIN sets st ON st.id = c.set_id");
        sql.append(" LEFT JOIN set_overrides ov ON ov.set_id = st.id");
    }
    sql.append(" WHERE 1");
    appendSearchFilters(query, sql, {.ownership = true, .taxonomy = false});
}

// The full-text matches of searchCards with every filter, after its select.
void appendRankedMatches(const SearchQuery& query, const std::string& match, CatalogSearchSQL& sql)
{
    if (query.typeTokenExpandsResults && query.pokemonType) {
        sql.append(" WHERE (");
        sql.append(ftsSubquery);
        sql.append(" OR " + TCGTypeSQL::membership("c.id") + ")");
        sql.bindText(match);
        const std::string code(toString(*query.pokemonType));
        sql.bindText(code);
        sql.bindText(code);
    } else {
        sql.append(" JOIN cards_fts fts ON fts.rowid = c.rowid WHERE cards_fts MATCH ?");
        sql.bindText(match);
    }
    appendSearchFilters(query, sql, {.ownership = true, .taxonomy = true});
}

} // namespace

std::optional<std::string> CatalogStore::ftsMatch(std::string_view text)
{
    return matchOfTerms(text, quotedPrefixTerm);
}

std::vector<CatalogCardSummary> CatalogStore::searchCatalogCards(const SearchQuery& query)
{
    const auto text = searchableText(query.text);
    if (text.empty()) {
        return {};
    }
    auto access = m_db.exclusiveAccess();
    CatalogSearchSQL sql;
    appendCatalogMatches(query, text, sql, "SELECT c.id");
    sql.append(" ORDER BY c.name COLLATE NOCASE, c.id LIMIT ? OFFSET ?");
    sql.bindPage(query.limit, query.offset);
    const auto ids = m_db.query(
        sql.sql(), [&](SQLiteStatement& statement) { sql.bindAll(statement); },
        [](SQLiteStatement& row) { return row.string(0); });
    return CatalogSearchPage::summaries(m_db, ids);
}

std::int64_t CatalogStore::searchCatalogCardsCount(const SearchQuery& query)
{
    const auto text = searchableText(query.text);
    if (text.empty()) {
        return 0;
    }
    auto access = m_db.exclusiveAccess();
    CatalogSearchSQL sql;
    appendCatalogMatches(query, text, sql, "SELECT COUNT(*)");
    const auto count = m_db.queryOne(
        sql.sql(), [&](SQLiteStatement& statement) { sql.bindAll(statement); },
        [](SQLiteStatement& row) { return row.int64(0); });
    return count.value_or(0);
}

std::vector<CatalogCardSummary> CatalogStore::searchCards(const SearchQuery& query)
{
    const auto text = searchableText(query.text);
    if (text.empty()) {
        return {};
    }
    const auto match = ftsMatch(text);
    if (!match) {
        return searchCatalogCards(query);
    }
    auto access = m_db.exclusiveAccess();
    // The page's ids first, then the summaries of those rows only: a summary's subqueries are not run for every
    // match before the sort.
    CatalogSearchSQL sql("SELECT c.id" + SQL::cardSummaryFrom());
    appendRankedMatches(query, *match, sql);
    sql.append(query.typeTokenExpandsResults ? " ORDER BY c.name COLLATE NOCASE, c.id"
                                             : " ORDER BY bm25(cards_fts), c.name COLLATE NOCASE, c.id");
    sql.append(" LIMIT ? OFFSET ?");
    sql.bindPage(query.limit, query.offset);
    const auto ids = m_db.query(
        sql.sql(), [&](SQLiteStatement& statement) { sql.bindAll(statement); },
        [](SQLiteStatement& row) { return row.string(0); });
    return CatalogSearchPage::summaries(m_db, ids);
}

std::int64_t CatalogStore::searchCardsCount(const SearchQuery& query)
{
    const auto text = searchableText(query.text);
    if (text.empty()) {
        return 0;
    }
    const auto match = ftsMatch(text);
    if (!match) {
        return searchCatalogCardsCount(query);
    }
    CatalogSearchSQL sql("SELECT COUNT(*) FROM (SELECT c.id" + SQL::cardSummaryFrom());
    appendRankedMatches(query, *match, sql);
    sql.append(")");
    const auto count = m_db.queryOne(
        sql.sql(), [&](SQLiteStatement& statement) { sql.bindAll(statement); },
        [](SQLiteStatement& row) { return row.int64(0); });
    return count.value_or(0);
}

} // namespace tessavane
