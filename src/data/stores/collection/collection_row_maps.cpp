/*
 * Holds both halves of reading owned copies: the SELECT texts and the mappers that turn their rows
 * into models. The mappers look columns up by name, so the selects and mappers are tied by the
 * column names and their AS aliases, and must change together. All selects start from one shared
 * column list, which is why mapCollectionRecord() can hand its row to mapCollectionItem() for the
 * copy itself. The selects end after their last join, leaving the caller to add its own conditions
 * and order.
 */
#include "data/stores/collection/collection_row_maps.h"

#include "data/stores/catalog/catalog_row_maps.h"
#include "foundation/money/decimal_money.h"
#include "models/catalog/card_family.h"
#include "models/catalog/energy_type_resolver.h"
#include "models/catalog/pokemon_type_classification.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

namespace tessavane {

namespace {

// Needs collection_items as `ci` and collection_item_valuations as `civ` in whatever FROM follows.
// It ends without a comma, so that a FROM or further columns can be appended.
constexpr const char* itemColumns = "SELECT ci.id, ci.card_id, ci.card_variant_id, ci.quantity, ci.condition_id, "
                                    "ci.is_graded, ci.grading_company_id, ci.grade, ci.certification_number, "
                                    "ci.language, ci.language_id, ci.acquired_at, ci.purchase_price, "
                                    "ci.purchase_currency, ci.purchase_source, ci.location_id, ci.binder, ci.page, "
                                    "ci.slot, ci.notes, ci.is_favorite, ci.is_for_trade, ci.is_for_sale, "
                                    "ci.trade_notes, ci.asking_price, ci.sale_notes, ci.user_photo_image_id, "
                                    "ci.scanned_at, ci.estimated_value, ci.price_refreshed_at, ci.created_at, "
                                    "ci.updated_at, civ.manual_estimated_value, civ.manual_value_currency, "
                                    "civ.manual_value_notes, civ.manual_value_updated_at, civ.valuation_source, "
                                    "civ.valuation_mode, ci.source_capture_id";

std::optional<Decimal> money(const SQLiteRowReader& row, std::string_view column)
{
    return storedMoney(row.optionalDouble(column));
}

// NULL counts as false.
bool flag(const SQLiteRowReader& row, std::string_view column)
{
    return row.optionalInt64(column).value_or(0) != 0;
}

} // namespace

// An amount that is NULL, infinite, not a number or refused by Decimal reads as no amount, so one
// bad price does not stop the whole row, and with it the list, from loading.
std::optional<Decimal> storedMoney(std::optional<double> value)
{
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    try {
        return Decimal::fromDouble(*value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

CollectionItem mapCollectionItem(const SQLiteRowReader& row)
{
    // Taken once, so a row lacking both times gets the same instant for creation and update.
    const auto now = std::chrono::system_clock::now();
    CollectionItem item;
    item.id = CollectionItemID(row.text("id").value_or(""));
    item.cardID = CardID(row.text("card_id").value_or(""));
    item.cardVariantID = row.optionalID<CardVariantID>("card_variant_id");
    // A NULL quantity reads as one copy, not as none.
    item.quantity = row.optionalInt64("quantity").value_or(1);
    item.conditionID = row.optionalID<ConditionID>("condition_id");
    item.isGraded = flag(row, "is_graded");
    item.gradingCompanyID = row.optionalID<GradingCompanyID>("grading_company_id");
    item.grade = row.text("grade");
    item.certificationNumber = row.text("certification_number");
    item.language = row.text("language");
    item.languageID = row.optionalID<LanguageID>("language_id");
    item.acquiredAt = row.date("acquired_at");
    item.purchasePrice = money(row, "purchase_price");
    item.purchaseCurrency = row.text("purchase_currency");
    item.purchaseSource = row.text("purchase_source");
    item.locationID = row.optionalID<LocationID>("location_id");
    item.binder = row.text("binder");
    item.page = row.optionalInt64("page");
    item.slot = row.optionalInt64("slot");
    item.notes = row.text("notes");
    item.isFavorite = flag(row, "is_favorite");
    item.isForTrade = flag(row, "is_for_trade");
    item.isForSale = flag(row, "is_for_sale");
    item.tradeNotes = row.text("trade_notes");
    item.askingPrice = money(row, "asking_price");
    item.saleNotes = row.text("sale_notes");
    item.userPhotoImageID = row.optionalID<ImageID>("user_photo_image_id");
    item.scannedAt = row.date("scanned_at");
    item.estimatedValue = money(row, "estimated_value");
    item.priceRefreshedAt = row.date("price_refreshed_at");
    item.createdAt = row.date("created_at").value_or(now);
    item.updatedAt = row.date("updated_at").value_or(now);
    // Unlike the purchase, asking and estimated prices, which pass through a double, the manual
    // value is decoded from text.
    item.manualEstimatedValue = DecimalMoney::decode(row.text("manual_estimated_value"));
    item.manualValueCurrency = row.text("manual_value_currency");
    item.manualValueNotes = row.text("manual_value_notes");
    item.manualValueUpdatedAt = row.date("manual_value_updated_at");
    // Only the exact text "manual" selects the manual value. Any other text reads as automatic, as
    // does the NULL that the left join gives a copy without a valuation row.
    item.valuationSourcePreference = row.text("valuation_source") == std::optional<std::string>("manual")
                                         ? ItemValuationPreference::manual
                                         : ItemValuationPreference::automatic;
    const auto mode = row.text("valuation_mode");
    // A missing mode and one that gradedValuationModeFromString() does not recognise both become
    // unavailable, so an unknown stored word does not fail the read.
    item.gradedValuationMode = mode ? gradedValuationModeFromString(*mode).value_or(GradedValuationMode::unavailable)
                                    : GradedValuationMode::unavailable;
    if (const auto capture = row.text("source_capture_id")) {
        item.sourceCaptureID = UUID::fromString(*capture);
    }
    return item;
}

// Needs a row from one of the record selects below, since collectionItemSelect() lacks the name
// columns. Names that the record holds as plain strings become empty when a left join found
// nothing; the optional ones stay unset.
CollectionItemRecord mapCollectionRecord(const SQLiteRowReader& row)
{
    CollectionItemRecord record;
    record.item = mapCollectionItem(row);
    record.cardName = row.text("card_name").value_or("");
    record.setName = row.text("set_name").value_or("");
    record.seriesName = row.text("series_name").value_or("");
    record.collectorNumber = row.text("collector_number");
    record.rarityName = row.text("rarity_name");
    record.variantName = row.text("variant_name");
    record.variantKey = row.text("variant_key");
    record.conditionName = row.text("condition_name");
    record.languageName = row.text("language_name");
    record.locationPath = row.text("location_path").value_or("");
    record.smallImageURL = row.url("small_image_url");
    record.userPhotoPath = row.text("user_photo_path");
    record.ownedCardFavorite = flag(row, "owned_card_favorite");
    record.supertype = row.text("supertype");
    // Must follow the card name and supertype assignments, because it passes both on along with
    // the stored code.
    record.primaryTypeCode = primaryTypeCode(row.text("primary_type_code"), record.supertype, record.cardName);
    // Each row is one copy, so the record starts as a single ownership row with no stack totals.
    record.stackQuantity = std::nullopt;
    record.ownershipRowCount = 1;
    record.stackTrade = std::nullopt;
    return record;
}

namespace SQL {

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid; the other select functions work the same way.
const std::string& collectionItemSelect()
{
    static const std::string select = std::string(itemColumns) +
                                      "\nFROM collection_items ci"
                                      "\nLEFT JOIN collection_item_valuations civ ON civ.collection_item_id = ci.id";
    return select;
}

namespace {

// The copy's location path, walked upwards from its own location rather than built for the whole tree: only a chain
// that reaches a root has a path. The depth bound ends the walk should parent links ever form a cycle.
constexpr const char* ownLocationPath =
    "\n        WITH RECURSIVE loc_path AS ("
    "\n            SELECT parent_id, name AS path, 0 AS depth FROM collection_locations WHERE id = ci.location_id"
    "\n            UNION ALL"
    "\n            SELECT p.parent_id, p.name || ' → ' || loc_path.path, loc_path.depth + 1"
    "\n            FROM collection_locations p JOIN loc_path ON p.id = loc_path.parent_id"
    "\n            WHERE loc_path.depth < 256"
    "\n        )"
    "\n        SELECT path FROM loc_path WHERE parent_id IS NULL"
    "\n    ";

// The stored path of the copy's photo, read by the row's key.
constexpr const char* userPhotoPathColumn =
    "(SELECT local_relative_path FROM card_images WHERE id = ci.user_photo_image_id) AS user_photo_path";

// The given join word is used for cards, sets and series alone; valuations, rarities, variants,
// conditions and languages are left-joined in either case, so a copy without one of those is still
// returned. The aliases set here are also those that the order terms and the value band condition
// are written against.
std::string recordSelect(std::string_view catalogJoin)
{
    const std::string join(catalogJoin);
    // The location path grows from the copy's own location towards the root: for Slot inside Box
    // inside Room it goes "Slot", "Box → Slot", "Room → Box → Slot", and only the last, whose
    // parent is NULL, is returned. A copy with no location, or whose chain reaches no root, gets
    // an empty path. For the image, the small one is preferred and the large one stands in when
    // there is none.
    return std::string(itemColumns) +
           ",\n    c.name AS card_name, st.name AS set_name, s.name AS series_name, c.collector_number,"
           " r.name AS rarity_name, cv.display_name AS variant_name, cv.provider_variant_key AS variant_key,"
           "\n    cond.name AS condition_name, lang.name AS language_name, COALESCE((" +
           ownLocationPath +
           "), '') AS location_path,"
           "\n    COALESCE((SELECT remote_url FROM card_images WHERE card_id = c.id AND kind = 'cardSmall' LIMIT 1),"
           " (SELECT remote_url FROM card_images WHERE card_id = c.id AND kind = 'cardLarge' LIMIT 1)) AS "
           "small_image_url,"
           "\n    " +
           std::string(userPhotoPathColumn) +
           ","
           "\n    COALESCE((SELECT is_favorite FROM collection_card_flags WHERE card_id = ci.card_id), 0) AS "
           "owned_card_favorite,"
           "\n    c.supertype, (" +
           primaryTypeCodeExpression() +
           ") AS primary_type_code"
           "\nFROM collection_items ci"
           "\nLEFT JOIN collection_item_valuations civ ON civ.collection_item_id = ci.id"
           "\n" +
           join + " cards c ON c.id = ci.card_id\n" + join + " sets st ON st.id = c.set_id\n" + join +
           " series s ON s.id = st.series_id"
           "\nLEFT JOIN rarities r ON r.id = c.rarity_id"
           "\nLEFT JOIN card_variants cv ON cv.id = ci.card_variant_id"
           "\nLEFT JOIN conditions cond ON cond.id = ci.condition_id"
           "\nLEFT JOIN languages lang ON lang.id = ci.language_id";
}

} // namespace

// Reads the copies of one card, whose id is bound as ?1. The materialized part works out the
// card's names, image, flag and type once instead of once per copy. It starts from the bound id
// and left-joins the catalog, so it yields its single row even for a card the catalog lacks. The
// text does not itself limit the copies to that card: the caller's WHERE has to, or copies of
// other cards would come back without names. INDEXED BY makes SQLite refuse the statement when the
// named index is missing or cannot be used.
const std::string& collectionOneCardRecordSelect()
{
    // The flag is read by the copies' card identifier, as the per-copy select does, so a card missing from the
    // catalog keeps its favourite flag.
    static const std::string select =
        "WITH one_card AS MATERIALIZED ("
        "\n    SELECT k.id, c.name AS card_name, st.name AS set_name, s.name AS series_name, c.collector_number,"
        " r.name AS rarity_name,"
        "\n    COALESCE((SELECT remote_url FROM card_images WHERE card_id = c.id AND kind = 'cardSmall' LIMIT 1),"
        " (SELECT remote_url FROM card_images WHERE card_id = c.id AND kind = 'cardLarge' LIMIT 1)) AS "
        "small_image_url,"
        "\n    COALESCE((SELECT is_favorite FROM collection_card_flags WHERE card_id = k.id), 0) AS "
        "owned_card_favorite,"
        "\n    c.supertype, (" +
        primaryTypeCodeExpression() +
        ") AS primary_type_code"
        "\n    FROM (SELECT ?1 AS id) k"
        "\n    LEFT JOIN cards c ON c.id = k.id"
        "\n    LEFT JOIN sets st ON st.id = c.set_id"
        "\n    LEFT JOIN series s ON s.id = st.series_id"
        "\n    LEFT JOIN rarities r ON r.id = c.rarity_id"
        "\n)\n" +
        std::string(itemColumns) +
        ",\n    oc.card_name, oc.set_name, oc.series_name, oc.collector_number, oc.rarity_name,"
        " cv.display_name AS variant_name, cv.provider_variant_key AS variant_key,"
        "\n    cond.name AS condition_name, lang.name AS language_name, COALESCE((" +
        ownLocationPath +
        "), '') AS location_path,"
        "\n    oc.small_image_url, " +
        std::string(userPhotoPathColumn) +
        ", oc.owned_card_favorite, oc.supertype, oc.primary_type_code"
        "\nFROM collection_items ci INDEXED BY idx_collection_items_card_created"
        "\nLEFT JOIN collection_item_valuations civ ON civ.collection_item_id = ci.id"
        "\nLEFT JOIN one_card oc ON oc.id = ci.card_id"
        "\nLEFT JOIN card_variants cv ON cv.id = ci.card_variant_id"
        "\nLEFT JOIN conditions cond ON cond.id = ci.condition_id"
        "\nLEFT JOIN languages lang ON lang.id = ci.language_id";
    // Gives the same column names as recordSelect(), so mapCollectionRecord() reads rows of
    // either.
    return select;
}

const std::string& collectionRecordSelect()
{
    // Inner joins drop a copy whose card, set or series is missing from the catalog.
    static const std::string select = recordSelect("JOIN");
    return select;
}

const std::string& collectionBrowseRecordSelect()
{
    // Left joins keep a copy whose card, set or series is missing; its card, set or series name
    // then reads as empty. A count meant to match this list must not use inner joins on those
    // tables.
    static const std::string select = recordSelect("LEFT JOIN");
    return select;
}

} // namespace SQL

} // namespace tessavane
