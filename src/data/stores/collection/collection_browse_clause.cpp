#include "data/stores/collection/collection_browse_clause.h"

#include "data/database/sqlite_in_list.h"
#include "data/database/sqlite_text_set.h"
#include "data/database/statement_values.h"
#include "data/stores/catalog/card_family_sql.h"
#include "data/stores/catalog/tcg_type_sql.h"
#include "foundation/text/regular_expression.h"
#include "foundation/text/text_folding.h"
#include "models/catalog/card_family.h"
#include "models/catalog/foil_type.h"
#include "models/catalog/tcg_type_normalization.h"

#include <algorithm>
#include <unordered_set>

namespace tessavane {
namespace {

// Words are split at Unicode white space and at control characters (Cc), as in the catalog search: a NUL would
// end the FTS5 query text inside a quoted term.
std::vector<std::string> searchWords(std::string_view text)
{
    static const RegularExpression separators("[\\p{White_Space}\\p{Cc}]+");
    const auto spaced = separators.replacingAll(text, " ");
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < spaced.size()) {
        auto end = spaced.find(' ', start);
        if (end == std::string::npos) {
            end = spaced.size();
        }
        if (end > start) {
            words.push_back(spaced.substr(start, end - start));
        }
        start = end + 1;
    }
    return words;
}

// Every word becomes a quoted FTS5 prefix string ("word"*, quotes doubled), so characters with a meaning in the
// FTS5 query syntax stay plain text and every word still acts as a required prefix term.
std::string matchExpression(std::string_view trimmedText)
{
    std::string expression;
    for (const auto& word : searchWords(trimmedText)) {
        if (!expression.empty()) {
            expression += ' ';
        }
        expression += '"';
        for (const char character : word) {
            expression += character;
            if (character == '"') {
                expression += '"';
            }
        }
        expression += "\"*";
    }
    return expression;
}

std::string stackForm(std::string_view havingLines)
{
    return "(ci.card_id, COALESCE(ci.card_variant_id, '')) IN (\n"
           "    SELECT card_id, COALESCE(card_variant_id, '')\n"
           "    FROM collection_items\n"
           "    GROUP BY card_id, COALESCE(card_variant_id, '')\n" +
           std::string(havingLines) + "\n)";
}

// A list of the copies a price filter keeps gives few copies to start from unless it is long beside the page: a list
// of more than 20 copies per copy up to the page's end is walked in the order's index instead, tested against the
// list, which reaches the page's end within a twentieth of the collection rather than sorting every listed copy.
bool priceListIsNarrow(const CollectionQuery& query)
{
    constexpr std::int64_t listedPerPageCopy = 20;
    const auto pageEnd = std::max<std::int64_t>(query.offset, 0) + std::max<std::int64_t>(query.limit, 1);
    return static_cast<std::int64_t>(query.usablePriceItemIDs->size()) <= listedPerPageCopy * pageEnd;
}

// A narrow list is where the rows start from; a long one is tested row by row as a walk reaches them, which builds
// nothing per statement.
std::string priceListFilter(const CollectionQuery& query, BrowseClause& clause)
{
    const auto& ids = *query.usablePriceItemIDs;
    if (ids.empty()) {
        return "0";
    }
    if (!priceListIsNarrow(query)) {
        clause.bindTextSet(std::make_shared<const SQLiteTextSet>(ids));
        return SQLiteTextSet::contains("ci.id");
    }
    clause.bindText(SQLiteInList(ids).json());
    return "ci.id IN " + std::string(SQLiteInList::sql);
}

template <typename Tag>
void addEquals(BrowseClause& clause, const char* predicate, const std::optional<TypedID<Tag>>& value)
{
    if (value) {
        clause.predicates.emplace_back(predicate);
        clause.bindText(value->rawValue());
    }
}

void addSearch(const CollectionQuery& query, BrowseClause& clause)
{
    const auto text = Text::trimmed(query.text);
    const auto expression = matchExpression(text);
    if (expression.empty()) {
        return;
    }
    // Full-text rows sit at their copy's rowid (realignCollectionSearchRows keeps it so), so a match needs no
    // read of the rows' item ids.
    const std::string ftsPredicate = "ci.rowid IN (SELECT rowid FROM collection_fts WHERE collection_fts MATCH ?)";
    const auto typeWord = query.pokemonType ? std::nullopt : TCGTypeNormalization::matchingSearchToken(text);
    if (typeWord) {
        clause.predicates.push_back("(" + TCGTypeSQL::membership("ci.card_id") + " OR " + ftsPredicate + ")");
        clause.bindText(std::string(toString(*typeWord)));
        clause.bindText(std::string(toString(*typeWord)));
    } else {
        clause.predicates.push_back(ftsPredicate);
        clause.isNarrow = true;
    }
    clause.bindText(expression);
}

} // namespace

BrowseClause collectionBrowseClause(const CollectionQuery& query, int firstIndex)
{
    BrowseClause clause;
    clause.nextIndex = firstIndex;
    auto& p = clause.predicates;
    addSearch(query, clause);
    if (query.favoritesOnly) {
        p.emplace_back("EXISTS (SELECT 1 FROM collection_card_flags f WHERE f.card_id = ci.card_id AND "
                       "f.is_favorite = 1)");
    }
    if (query.gradedOnly) {
        p.emplace_back("ci.is_graded = 1");
    }
    if (query.rawOnly) {
        p.emplace_back("ci.is_graded = 0");
    }
    if (query.forTradeOnly) {
        p.push_back(query.aggregateStacks
                        ? stackForm("    HAVING SUM(CASE WHEN is_for_trade = 1 THEN 1 ELSE 0 END) > 0")
                        : std::string("ci.is_for_trade = 1"));
    }
    if (query.notForTradeOnly) {
        p.push_back(stackForm("    HAVING SUM(quantity) > 1\n"
                              "    AND SUM(CASE WHEN is_for_trade = 1 THEN quantity ELSE 0 END) = 0"));
    }
    if (query.forSaleOnly) {
        p.emplace_back("ci.is_for_sale = 1");
    }
    addEquals(clause, "ci.condition_id = ?", query.conditionID);
    addEquals(clause, "c.set_id = ?", query.setID);
    addEquals(clause, "st.series_id = ?", query.seriesID);
    clause.joins.cards |= query.setID || query.rarityID || query.cardCategory != CollectionCardCategoryFilter::all;
    clause.joins.sets |= query.seriesID || query.releaseYear;
    clause.joins.variants |= query.foilType.has_value();
    clause.isNarrow |=
        query.setID || query.cardID || query.variantID || (query.usablePriceItemIDs && priceListIsNarrow(query));
    addEquals(clause, "EXISTS (SELECT 1 FROM card_pokemon cp WHERE cp.card_id = ci.card_id AND cp.pokemon_id = ?)",
              query.pokemonID);
    addEquals(clause, "ci.card_variant_id = ?", query.variantID);
    if (query.foilType) {
        clause.bindText(SQLiteInList(matchingCatalogKeys(*query.foilType)).json());
        p.push_back("cv.provider_variant_key IN " + std::string(SQLiteInList::sql));
    }
    addEquals(clause, "ci.language_id = ?", query.languageID);
    if (query.unspecifiedLanguageOnly) {
        p.emplace_back("ci.language_id IS NULL");
    }
    addEquals(clause, "ci.location_id = ?", query.locationID);
    addEquals(clause, "ci.card_id = ?", query.cardID);
    if (query.pokemonType) {
        p.push_back(TCGTypeSQL::membership("ci.card_id"));
        clause.bindText(std::string(toString(*query.pokemonType)));
        clause.bindText(std::string(toString(*query.pokemonType)));
    }
    switch (query.cardCategory) {
    case CollectionCardCategoryFilter::all:
        break;
    case CollectionCardCategoryFilter::pokemon:
        p.push_back(CardFamilySQL::matches(CardFamily::pokemon, "c.supertype"));
        break;
    case CollectionCardCategoryFilter::trainer:
        p.push_back(CardFamilySQL::matches(CardFamily::trainer, "c.supertype"));
        break;
    case CollectionCardCategoryFilter::energy:
        p.push_back(CardFamilySQL::matches(CardFamily::energy, "c.supertype"));
        break;
    }
    if (query.duplicatesOnly) {
        p.push_back(stackForm("    HAVING SUM(quantity) > 1"));
    }
    if (query.representativeStackOnly && !query.aggregateStacks) {
        p.emplace_back("ci.id IN (\n"
                       "    SELECT MIN(id)\n"
                       "    FROM collection_items\n"
                       "    GROUP BY card_id, COALESCE(card_variant_id, '')\n"
                       ")");
    }
    if (query.unassignedLocationOnly) {
        p.emplace_back("ci.location_id IS NULL");
    }
    addEquals(clause, "c.rarity_id = ?", query.rarityID);
    addEquals(clause, "ci.grading_company_id = ?", query.gradingCompanyID);
    if (query.grade) {
        p.emplace_back("ci.grade = ?");
        clause.bindText(*query.grade);
    }
    if (query.releaseYear) {
        p.emplace_back("substr(st.release_date, 1, 4) = ?");
        clause.bindText(std::to_string(*query.releaseYear));
    }
    if (query.usablePriceItemIDs) {
        p.push_back(priceListFilter(query, clause));
    }
    return clause;
}

} // namespace tessavane
