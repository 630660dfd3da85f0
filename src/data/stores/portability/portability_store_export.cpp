/*
 * Builds the rows that a collection export writes: the copies of the collection, the wishlist, a
 * set's checklist and the storage locations. For the copies, one wide SELECT is narrowed by a
 * filter made from the export mode, and ids are turned into names through small maps read
 * beforehand. Rows go to a handler one at a time; the variant that returns a vector runs the same
 * path with a handler that collects them. Checklist and wishlist modes branch off first and are
 * built whole in memory. Column numbers in the row readers follow the order of the SELECT lists,
 * so the two must change together.
 */
#include "data/database/statement_values.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/locations/location_store.h"
#include "data/stores/portability/portability_store.h"
#include "foundation/decimal/decimal.h"
#include "foundation/money/decimal_money.h"
#include "foundation/time/iso8601.h"

#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace tessavane {
namespace {

// Every location reachable from a top-level one, with the names from the top down.
constexpr std::string_view locationPathsSQL = R"(WITH RECURSIVE location_paths (id, path) AS (
    SELECT id, name FROM collection_locations WHERE parent_id IS NULL
    UNION ALL
    SELECT child.id, location_paths.path || ' > ' || child.name
    FROM collection_locations child JOIN location_paths ON child.parent_id = location_paths.id
))";

// Columns 0-31; the latest price observation of the card and the latest condition estimate of the copy are each
// found by their ordering and then joined whole. The card's own rows (its flags and price) are joined before its
// copies, so they are looked up once per card rather than once per copy. The condition, language, grading company
// and location come as ids, named from ExportNames.
constexpr std::string_view collectionSelectSQL = R"(
SELECT c.id, c.primary_provider, c.provider_card_id, c.name, st.name, s.name, c.collector_number,
       cv.provider_variant_key, cv.display_name, ci.quantity, ci.condition_id, ci.language_id, ci.is_graded,
       ci.grading_company_id, ci.grade, ci.certification_number, ci.purchase_price, ci.purchase_currency,
       ci.acquired_at, ci.location_id, ci.location_id,
       f.is_favorite, ci.is_for_trade, ci.is_for_sale, ci.asking_price, ci.notes,
       COALESCE(ps.market_text, CAST(ps.market AS TEXT)), COALESCE(ps.data_source, ps.marketplace_id),
       ps.retrieved_at, car.suggested_condition_min, car.suggested_condition_max, car.created_at
FROM cards c
JOIN sets st ON st.id = c.set_id
JOIN series s ON s.id = st.series_id
LEFT JOIN collection_card_flags f ON f.card_id = c.id
LEFT JOIN price_snapshots ps ON ps.id = (
    SELECT latest.id FROM price_snapshots latest WHERE latest.card_id = c.id
    ORDER BY latest.retrieved_at DESC, latest.provider_timestamp DESC, latest.observation_hash DESC, latest.id DESC
    LIMIT 1)
JOIN collection_items ci ON ci.card_id = c.id
LEFT JOIN card_variants cv ON cv.id = ci.card_variant_id
LEFT JOIN condition_analysis_runs car ON car.id = (
    SELECT run.id FROM condition_analysis_runs run WHERE run.collection_item_id = ci.id
    ORDER BY run.created_at DESC LIMIT 1))";

using NameIndex = std::unordered_map<std::string, std::string>;

// The small tables a copy names by id, read once, so no row of a large collection joins them again.
struct ExportNames {
    NameIndex conditionCodes;
    NameIndex languageCodes;
    NameIndex gradingCompanyNames;
    // Full paths from the top down, such as "Shelf > Box 1", not bare names.
    NameIndex locationPaths;

    // A copy without an id and an id missing from the map both give nullopt, so a dangling
    // reference leaves the exported cell unset and does not fail the export.
    static std::optional<std::string> find(const NameIndex& index, const std::optional<std::string>& id)
    {
        if (!id) {
            return std::nullopt;
        }
        const auto found = index.find(*id);
        return found == index.end() ? std::nullopt : std::optional(found->second);
    }
};

NameIndex nameIndex(SQLiteDatabase& database, std::string_view sql)
{
    NameIndex index;
    auto statement = database.prepare(sql);
    while (statement.step()) {
        index.emplace(statement.string(0), statement.string(1));
    }
    return index;
}

// A location whose parent chain never reaches a row with a null parent_id gets no path here,
// because the recursion starts from those rows.
ExportNames exportNames(SQLiteDatabase& database)
{
    return ExportNames{
        .conditionCodes = nameIndex(database, "SELECT id, code FROM conditions;"),
        .languageCodes = nameIndex(database, "SELECT id, code FROM languages;"),
        .gradingCompanyNames = nameIndex(database, "SELECT id, name FROM grading_companies;"),
        .locationPaths = nameIndex(database, std::string(locationPathsSQL) + "\nSELECT id, path FROM location_paths;"),
    };
}

// Infinities and NaN become nullopt, so neither reaches the Decimal conversion.
std::optional<std::string> decimalText(const std::optional<double>& value)
{
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return Decimal::fromDouble(*value).description();
}

// The stored price may be exact decimal text or a floating-point number cast to text, so two
// readings are tried. The exact one comes first because it avoids a detour through double.
std::optional<std::string> estimateText(const std::optional<std::string>& stored)
{
    if (!stored) {
        return std::nullopt;
    }
    if (const auto exact = DecimalMoney::decode(*stored)) {
        return exact->description();
    }
    // strtod reads the longest numeric prefix: "12.5x" gives 12.5, while "abc" leaves end at the
    // start of the text and gives nullopt. Text such as "inf" does parse, and decimalText then
    // drops it.
    char* end = nullptr;
    const double value = std::strtod(stored->c_str(), &end);
    return end == stored->c_str() ? std::nullopt : decimalText(value);
}

std::optional<std::string> calendarDay(const std::optional<std::string>& stored)
{
    return ISO8601::calendarString(ISO8601::date(stored));
}

// What a collection row may reveal. shareable outranks includePurchase: it withholds purchase
// data, location and notes whatever the caller asked for, but leaves asking price and estimates
// alone.
struct CollectionRowOptions {
    bool includePurchase = false;
    bool includeEstimates = false;
    bool shareable = false;
};

// Columns 0-8 of the collection and wishlist rows: the card, its set and series, the print variant.
CollectionExportItem itemOfCatalogColumns(SQLiteStatement& row)
{
    // Both the collection SELECT and the one in wishlistRows must start with these nine columns in
    // this order; a column inserted among them shifts every later index in both readers.
    CollectionExportItem item;
    item.internalCardID = row.text(0);
    item.provider = row.text(1);
    item.providerCardID = row.text(2);
    item.cardName = row.text(3).value_or("");
    item.setName = row.text(4).value_or("");
    item.seriesName = row.text(5).value_or("");
    item.collectorNumber = row.text(6);
    item.variantKey = row.text(7);
    item.variantName = row.text(8);
    return item;
}

CollectionExportItem collectionItemOfRow(SQLiteStatement& row, const CollectionRowOptions& options,
                                         const ExportNames& names)
{
    auto item = itemOfCatalogColumns(row);
    // A null quantity counts as one copy, and the null flags below count as false. The favorite
    // flag is null whenever the card has no row in collection_card_flags, since that table is
    // left-joined.
    item.quantity = row.optionalInt64(9).value_or(1);
    item.conditionCode = ExportNames::find(names.conditionCodes, row.text(10));
    item.languageCode = ExportNames::find(names.languageCodes, row.text(11));
    item.isGraded = row.optionalInt64(12).value_or(0) != 0;
    item.gradingCompany = ExportNames::find(names.gradingCompanyNames, row.text(13));
    item.grade = row.text(14);
    item.certificationNumber = row.text(15);
    // With includePurchase and shareable both true, price, currency and date all stay unset.
    if (options.includePurchase && !options.shareable) {
        item.purchasePrice = decimalText(row.optionalDouble(16));
        item.purchaseCurrency = row.text(17);
        item.purchaseDate = calendarDay(row.text(18));
    }
    if (!options.shareable) {
        // Columns 19 and 20 hold the same location id: the first is translated to a path, the
        // second is exported as it is. An id without a known path therefore gives an empty path
        // beside a filled locationID.
        item.locationPath = ExportNames::find(names.locationPaths, row.text(19)).value_or("");
        item.locationID = row.text(20);
        item.notes = row.text(25);
    }
    item.isFavorite = row.optionalInt64(21).value_or(0) != 0;
    item.isForTrade = row.optionalInt64(22).value_or(0) != 0;
    item.isForSale = row.optionalInt64(23).value_or(0) != 0;
    item.askingPrice = decimalText(row.optionalDouble(24));
    if (options.includeEstimates) {
        // Value, source and time come from the same price observation, so they are filled or left
        // out together. A card without any observation yields nulls for all three.
        item.estimatedValue = estimateText(row.text(26));
        item.pricingSource = row.text(27);
        item.pricingUpdatedAt = row.text(28);
    }
    item.suggestedConditionMin = row.text(29);
    item.suggestedConditionMax = row.text(30);
    item.conditionAnalyzedAt = row.text(31);
    return item;
}

} // namespace

// Collects every row in memory. The two include flags have no effect on checklist and wishlist
// modes, which return before the flags are used.
std::vector<CollectionExportItem> PortabilityStore::collectionExportRows(const CollectionExportMode& mode,
                                                                         bool includePurchase, bool includeEstimates)
{
    if (const auto* checklist = std::get_if<CollectionExportMode::SetChecklist>(&mode.value)) {
        return checklistRows(checklist->setID);
    }
    if (mode.is<CollectionExportMode::WishlistEntries>()) {
        return wishlistRows();
    }
    // Held across the count and the read, so that no other user of this database object can change
    // the rows in between. eachCollectionRow takes the same lock again while this one is held, so
    // exclusiveAccess has to allow nesting on one thread.
    const auto lock = m_db.exclusiveAccess();
    std::vector<CollectionExportItem> items;
    // Room for every copy first: each item is large, and a growing list would move them all again and again.
    items.reserve(static_cast<std::size_t>(collectionRowCount(mode)));
    eachCollectionRow(mode, includePurchase, includeEstimates,
                      [&items](CollectionExportItem&& item) { items.push_back(std::move(item)); });
    return items;
}

// Hands each row over as soon as it is read, so a large collection need not be in memory at once.
// The handler receives an rvalue and may move from it.
void PortabilityStore::forEachCollectionExportRow(const CollectionExportMode& mode, bool includePurchase,
                                                  bool includeEstimates, const ExportRowHandler& onRow)
{
    if (mode.is<CollectionExportMode::SetChecklist>() || mode.is<CollectionExportMode::WishlistEntries>()) {
        // For these two modes collectionExportRows returns before it reaches eachCollectionRow, so
        // the two methods do not call each other in a circle.
        for (auto& item : collectionExportRows(mode, includePurchase, includeEstimates)) {
            onRow(std::move(item));
        }
        return;
    }
    eachCollectionRow(mode, includePurchase, includeEstimates, onRow);
}

namespace {

// A WHERE clause together with the ids it needs bound. The clause names the alias ci, so each
// query it is appended to must call collection_items ci.
struct CollectionRowFilter {
    std::string where;
    // Empty means that the clause has no placeholder; both users test this to decide whether to
    // bind anything.
    SQLiteInList selected;
};

// A mode that matches none of the cases gets an empty clause and so selects every copy.
CollectionRowFilter collectionRowFilter(const CollectionExportMode& mode)
{
    if (const auto* selection = std::get_if<CollectionExportMode::SelectedItems>(&mode.value)) {
        return {.where = "\nWHERE ci.id IN " + std::string(SQLiteInList::sql),
                .selected = SQLiteInList(selection->ids)};
    }
    if (mode.is<CollectionExportMode::TradeList>()) {
        return {.where = "\nWHERE ci.is_for_trade = 1", .selected = {}};
    }
    if (mode.is<CollectionExportMode::SaleList>()) {
        return {.where = "\nWHERE ci.is_for_sale = 1", .selected = {}};
    }
    return {};
}

// An empty selection has to be caught before the filter is used. Its clause would still contain
// the IN placeholder, yet the empty list would be taken as "nothing to bind".
bool selectsNothing(const CollectionExportMode& mode)
{
    const auto* selection = std::get_if<CollectionExportMode::SelectedItems>(&mode.value);
    return selection && selection->ids.empty();
}

} // namespace

// Counts collection_items alone, without the joins. The export joins card, set and series with
// inner joins, so a copy lacking one of them is counted here but not exported; that is harmless
// for reserving room.
std::int64_t PortabilityStore::collectionRowCount(const CollectionExportMode& mode)
{
    if (selectsNothing(mode)) {
        return 0;
    }
    const auto filter = collectionRowFilter(mode);
    const auto bind = filter.selected.empty() ? SQLiteBinder{} : bindValues(filter.selected);
    return m_db.scalarInt("SELECT COUNT(*) FROM collection_items ci" + filter.where + ";", bind);
}

// The common path for all modes that list copies. The handler runs while the lock is held and the
// statement is still open, so slow work in it keeps other users of the database waiting.
void PortabilityStore::eachCollectionRow(const CollectionExportMode& mode, bool includePurchase, bool includeEstimates,
                                         const ExportRowHandler& onRow)
{
    if (selectsNothing(mode)) {
        return;
    }
    const auto filter = collectionRowFilter(mode);
    const CollectionRowOptions options{
        .includePurchase = includePurchase, .includeEstimates = includeEstimates, .shareable = mode.isShareableList()};
    // Taken before the names are read, so that the maps and the rows they translate belong to the
    // same state.
    const auto lock = m_db.exclusiveAccess();
    const auto names = exportNames(m_db);
    // The SELECT text ends without a semicolon so that the clause and the ordering can follow it.
    // Copies whose cards share a name come in no fixed order.
    auto statement = m_db.prepare(std::string(collectionSelectSQL) + filter.where + "\nORDER BY c.name;");
    if (!filter.selected.empty()) {
        bindAll(statement, filter.selected);
    }
    while (statement.step()) {
        onRow(collectionItemOfRow(statement, options, names));
    }
}

// Shapes wishlist entries like collection rows so they fit the same export. exportWishlist reads
// the same table but keeps priority and target price as fields of their own.
std::vector<CollectionExportItem> PortabilityStore::wishlistRows()
{
    static constexpr std::string_view sql = R"(
SELECT c.id, c.primary_provider, c.provider_card_id, c.name, st.name, s.name, c.collector_number,
       cv.provider_variant_key, cv.display_name, wi.target_price, wi.notes
FROM wishlist_items wi
JOIN cards c ON c.id = wi.card_id
JOIN sets st ON st.id = c.set_id
JOIN series s ON s.id = st.series_id
LEFT JOIN card_variants cv ON cv.id = wi.card_variant_id;)";
    return m_db.query(sql, {}, [](SQLiteStatement& row) {
        auto item = itemOfCatalogColumns(row);
        item.quantity = 1;
        // The target price travels in the estimatedValue field. A price that cannot be decoded
        // leaves it unset.
        if (const auto target = DecimalMoney::decode(row.text(9))) {
            item.estimatedValue = target->description();
        }
        item.notes = row.text(10);
        return item;
    });
}

// Lists the cards of one set, owned or not, in the shape of collection rows.
std::vector<CollectionExportItem> PortabilityStore::checklistRows(const SetID& setID)
{
    // The checklist rows carry no set names; the set's own are looked up once so the file says which set it lists.
    const auto names =
        m_db.queryOne("SELECT st.name, s.name FROM sets st LEFT JOIN series s ON s.id = st.series_id WHERE st.id = ?;",
                      bindValues(setID), [](SQLiteStatement& row) {
                          // The series is left-joined, so a set without one still gives its own
                          // name, with an empty series name. An unknown set id gives no row at
                          // all, and both names are then written as empty text.
                          return std::pair(row.text(0).value_or(""), row.text(1).value_or(""));
                      });
    std::vector<CollectionExportItem> items;
    for (const auto& line : CollectionProgressStore(m_db).checklistRows(setID, CompletionMode::full)) {
        CollectionExportItem item;
        item.internalCardID = line.cardID.rawValue();
        item.cardName = line.name;
        item.setName = names ? names->first : "";
        item.seriesName = names ? names->second : "";
        item.collectorNumber = line.collectorNumber;
        item.variantName = line.variantName;
        item.quantity = line.quantity;
        // The notes field carries the ownership state here, since a checklist row stands for a
        // card and not for a copy with notes of its own.
        item.notes = line.isOwned ? "owned" : "missing";
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<CollectionExportLocation> PortabilityStore::exportLocations()
{
    std::vector<CollectionExportLocation> locations;
    for (const auto& location : LocationStore(m_db).allLocations()) {
        std::string path;
        for (const auto& name : location.pathNames) {
            // The separator goes in only once the path has text: "Shelf" and "Box 1" become "Shelf
            // > Box 1". locationPathIndex builds the same form, lowercased, when it resolves paths
            // for an import.
            path += (path.empty() ? "" : " > ") + name;
        }
        locations.push_back(CollectionExportLocation{
            .id = location.id.rawValue(),
            .parentID = location.parentID ? std::optional(location.parentID->rawValue()) : std::nullopt,
            .name = location.name,
            .kind = std::string(toString(location.kind)),
            .path = std::move(path),
        });
    }
    return locations;
}

// Unlike wishlistRows, this keeps the target price as the text SQLite casts it to, without
// decoding it, and fills a missing priority with "medium".
std::vector<CollectionExportWishlistItem> PortabilityStore::exportWishlist()
{
    static constexpr std::string_view sql = R"(
SELECT c.id, c.primary_provider, c.provider_card_id, c.name, st.name, c.collector_number, cv.provider_variant_key,
       wi.priority, CAST(wi.target_price AS TEXT), wi.notes
FROM wishlist_items wi
JOIN cards c ON c.id = wi.card_id
JOIN sets st ON st.id = c.set_id
LEFT JOIN card_variants cv ON cv.id = wi.card_variant_id;)";
    return m_db.query(sql, {}, [](SQLiteStatement& row) {
        return CollectionExportWishlistItem{
            .cardID = row.text(0),
            .provider = row.text(1),
            .providerCardID = row.text(2),
            .cardName = row.text(3).value_or(""),
            .setName = row.text(4).value_or(""),
            .collectorNumber = row.text(5),
            .variantKey = row.text(6),
            .priority = row.text(7).value_or("medium"),
            .targetPrice = row.text(8),
            .notes = row.text(9),
        };
    });
}

} // namespace tessavane
