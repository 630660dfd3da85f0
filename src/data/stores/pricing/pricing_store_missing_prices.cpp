/*
 * Lists eligible catalogue cards and variants without a usable price, one page at a time, together
 * with the total and the names offered for filtering. One scope builder turns the filters into a
 * WHERE text and its parameters, and the row, count and name queries all join that text to the
 * same FROM clause. The combined call holds the database lock over both the rows and the names, so
 * they describe the same state.
 */
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/collection/usable_price_sql.h"
#include "data/stores/pricing/catalog_missing_price_sort_sql.h"
#include "data/stores/pricing/missing_catalog_price_scope.h"
#include "data/stores/pricing/pricing_store.h"
#include "foundation/text/like_pattern.h"
#include "foundation/text/text_folding.h"
#include "models/pricing/catalog_missing_price_page.h"

#include <algorithm>
#include <set>

namespace tessavane {
namespace {

// COALESCE keeps cards that have no status row: NULL != 'unavailable' is NULL in SQL, which would
// drop them. Cards marked unavailable appear only under their own filter.
std::vector<std::string> filterClauses(MissingPriceStatusFilter filter)
{
    const std::string notUnavailable = "COALESCE(status.classification, '') != 'unavailable'";
    switch (filter) {
    case MissingPriceStatusFilter::allUnpriced:
        return {notUnavailable};
    case MissingPriceStatusFilter::neverChecked:
        return {notUnavailable, "status.card_id IS NULL"};
    case MissingPriceStatusFilter::failed:
        return {notUnavailable, "status.classification = 'failed'"};
    case MissingPriceStatusFilter::unavailable:
        return {"status.classification = 'unavailable'"};
    case MissingPriceStatusFilter::unpricedNotFailed:
        return {notUnavailable, "COALESCE(status.classification, '') != 'failed'"};
    }
    // Reached only by a value outside the enumerators, which is treated like allUnpriced.
    return {notUnavailable};
}

MissingPriceRowStatus rowStatus(const SQLiteRowReader& row, Timestamp now)
{
    const auto classification = row.text("classification");
    if (classification == "priced") {
        return MissingPriceRowStatus::priced;
    }
    if (classification == "unavailable") {
        return MissingPriceRowStatus::noPriceAvailable;
    }
    if (classification == "failed") {
        const bool retryEligible = row.optionalInt64("retry_eligible").value_or(1) != 0;
        const auto nextEligible = ISO8601::date(row.text("next_eligible_at"));
        // A failed row counts as retry later only while its next time lies ahead: with 12:00
        // stored, 11:59 gives retryLater and 12:00 gives failed. A missing or unreadable time
        // gives failed, and a NULL retry flag counts as eligible.
        return retryEligible && nextEligible && *nextEligible > now ? MissingPriceRowStatus::retryLater
                                                                    : MissingPriceRowStatus::failed;
    }
    // With none of the three classifications, the attempt time decides: no attempt means never
    // checked, an attempt means it brought no price.
    return row.isNull("last_attempted_at") ? MissingPriceRowStatus::neverChecked : MissingPriceRowStatus::missing;
}

MissingCatalogPriceRow mapMissingPriceRow(const SQLiteRowReader& row, Timestamp now)
{
    MissingCatalogPriceRow result;
    result.cardID = CardID(row.text("card_id").value_or(""));
    // An empty variant is left unset, so callers need to test only whether there is an ID.
    if (const auto variant = row.text("variant_id"); variant && !variant->empty()) {
        result.variantID = CardVariantID(*variant);
    }
    result.title = row.text("card_name").value_or("");
    result.setName = row.text("set_name").value_or("");
    result.seriesName = row.text("series_name").value_or("");
    result.variantName = row.text("variant_name").value_or("");
    result.lastAttemptAt = ISO8601::date(row.text("last_attempted_at"));
    result.status = rowStatus(row, now);
    if (const auto category = row.text("failure_category")) {
        result.failureCategory = pricingFailureCategoryFromString(*category);
    }
    if (const auto number = row.text("collector_number"); number && !number->empty()) {
        result.collectorNumber = number;
    }
    return result;
}

} // namespace

// Collects clauses and parameters side by side. Parameters are bound by position, so each must be
// added in the order its placeholder appears in the finished text.
MissingCatalogPriceScope PricingStore::missingCatalogPriceScope(MissingPriceStatusFilter filter,
                                                                const std::optional<std::string>& search,
                                                                const std::optional<std::string>& setName,
                                                                const std::optional<std::string>& seriesName,
                                                                const std::optional<std::string>& variantName)
{
    // The cheap tests of the row's own texts come first, so the price look-up runs only for the rows they keep.
    std::vector<std::string> clauses;
    MissingCatalogPriceScope scope;
    // A search of blanks alone counts as no search. The view points into the caller's string,
    // which outlives this call.
    const auto trimmedSearch = search ? Text::trimmedView(*search) : std::string_view();
    if (!trimmedSearch.empty()) {
        // LIKE folds ASCII letters itself, as LOWER() would: the pattern is lower-cased the same way.
        clauses.push_back("(eligible.card_name LIKE ? ESCAPE '#' OR eligible.set_name LIKE ? ESCAPE '#' "
                          "OR eligible.series_name LIKE ? ESCAPE '#' "
                          "OR eligible.variant_name LIKE ? ESCAPE '#' "
                          "OR COALESCE(eligible.collector_number, '') LIKE ? ESCAPE '#')");
        // One copy for each of the five LIKE placeholders. Since assign replaces the whole list,
        // it must run before the name filters append: a search plus a set and a variant name gives
        // 5 + 1 + 1 = 7 parameters.
        scope.parameters.assign(5, LikePattern::containingLowercased(trimmedSearch));
    }
    // A name that is given but empty still filters, and matches only rows whose name is empty.
    const auto addNameFilter = [&](const std::optional<std::string>& name, const char* clause) {
        if (name) {
            clauses.emplace_back(clause);
            scope.parameters.push_back(*name);
        }
    };
    addNameFilter(setName, "eligible.set_name = ?");
    addNameFilter(seriesName, "eligible.series_name = ?");
    addNameFilter(variantName, "eligible.variant_name = ?");
    // Added for every filter, so the WHERE text is never empty and callers can write WHERE in
    // front of it unconditionally. No parameters are added for this clause or the status clauses,
    // so they must not contain placeholders.
    clauses.push_back(CatalogPriceBuildSQL::noUsablePriceClause());
    const auto statusClauses = filterClauses(filter);
    clauses.insert(clauses.end(), statusClauses.begin(), statusClauses.end());

    for (std::size_t index = 0; index < clauses.size(); ++index) {
        scope.whereSQL += (index == 0 ? "" : " AND ") + clauses[index];
    }
    return scope;
}

CatalogMissingPricePage PricingStore::missingCatalogPriceRows(
    CatalogMissingPriceSort sort, MissingPriceStatusFilter filter, std::int64_t limit, std::int64_t offset,
    Timestamp now, const std::optional<std::string>& search, const std::optional<std::string>& setName,
    const std::optional<std::string>& seriesName, const std::optional<std::string>& variantName)
{
    const auto lock = m_db.exclusiveAccess();
    const auto rowScope = missingCatalogPriceScope(filter, search, setName, seriesName, variantName);
    const auto& fromSQL = CatalogPriceBuildSQL::eligibleWithStatusFrom();

    CatalogMissingPricePage page;
    // The window count is taken before LIMIT applies: with 230 matches, a limit of 50 and an
    // offset of 200, the page has 30 rows and each reports 230. An offset of 300 gives no rows and
    // leaves this unset, which calls for the separate count.
    std::optional<std::int64_t> total;
    // One pass finds the page and, beside every row, the count of the whole scope.
    page.rows = m_db.query(
        "SELECT eligible.card_id, eligible.variant_id, eligible.card_name, eligible.set_name, eligible.series_name, "
        "eligible.variant_name, status.last_attempted_at, status.classification, status.failure_category, "
        "status.next_eligible_at, status.retry_eligible, eligible.collector_number, COUNT(*) OVER () AS scope_count " +
            fromSQL + " WHERE " + rowScope.whereSQL + " ORDER BY " + std::string(sqlOrder(sort)) + " LIMIT ? OFFSET ?;",
        [&](SQLiteStatement& statement) { StatementBinder(statement, rowScope.bind(statement, 1))(limit, offset); },
        byColumnName([&](const SQLiteRowReader& row) {
            total = row.optionalInt64("scope_count");
            return mapMissingPriceRow(row, now);
        }));
    // A page past the last row has no row to carry the count.
    page.totalCount = total ? *total
                            : m_db.scalarInt("SELECT COUNT(*) " + fromSQL + " WHERE " + rowScope.whereSQL + ";",
                                             [&](SQLiteStatement& statement) { rowScope.bind(statement, 1); });
    return page;
}

// Fills only the three name lists and leaves the rows and total of the page alone.
void PricingStore::fillMissingCatalogPriceNames(CatalogMissingPricePage& page, MissingPriceStatusFilter filter)
{
    const auto lock = m_db.exclusiveAccess();
    // The option lists follow the status filter only, so choosing one name never hides the others.
    const auto nameScope = missingCatalogPriceScope(filter, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    std::set<std::string> sets;
    std::set<std::string> series;
    std::set<std::string> variants;
    m_db.query(
        "SELECT DISTINCT eligible.set_name, eligible.series_name, eligible.variant_name " +
            CatalogPriceBuildSQL::eligibleWithStatusFrom() + " WHERE " + nameScope.whereSQL + ";",
        [&](SQLiteStatement& statement) { nameScope.bind(statement, 1); },
        [&](SQLiteStatement& row) {
            for (const auto& [column, names] : {std::pair{0, &sets}, std::pair{1, &series}, std::pair{2, &variants}}) {
                // Empty names are not offered as a choice. The sets merge repeats, since DISTINCT
                // applies to the three names together and one set name can return with many
                // variants.
                if (auto name = row.text(column); name && !name->empty()) {
                    names->insert(std::move(*name));
                }
            }
            // The query wants a value for each row, but the result is discarded; the captured sets
            // carry the names out.
            return 0;
        });
    const auto nocaseOrdered = [](const std::set<std::string>& names) {
        std::vector<std::string> ordered(names.begin(), names.end());
        // The set delivers byte order, which puts "Banana" before "apple"; comparing lower-cased
        // text turns that round. The stable sort keeps names that differ only in case in byte
        // order, so the list comes out the same each time.
        std::stable_sort(ordered.begin(), ordered.end(), [](const std::string& lhs, const std::string& rhs) {
            return Text::asciiLowercased(lhs) < Text::asciiLowercased(rhs);
        });
        return ordered;
    };
    page.setNames = nocaseOrdered(sets);
    page.seriesNames = nocaseOrdered(series);
    page.variantNames = nocaseOrdered(variants);
}

CatalogMissingPricePage PricingStore::missingCatalogPrices(
    CatalogMissingPriceSort sort, MissingPriceStatusFilter filter, std::int64_t limit, std::int64_t offset,
    Timestamp now, const std::optional<std::string>& search, const std::optional<std::string>& setName,
    const std::optional<std::string>& seriesName, const std::optional<std::string>& variantName)
{
    // Both calls below take the lock themselves; holding it here closes the gap between them, in
    // which another writer could change the prices.
    const auto lock = m_db.exclusiveAccess();
    auto page = missingCatalogPriceRows(sort, filter, limit, offset, now, search, setName, seriesName, variantName);
    fillMissingCatalogPriceNames(page, filter);
    return page;
}

} // namespace tessavane
