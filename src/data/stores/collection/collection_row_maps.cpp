#include "data/stores/collection/collection_row_maps.h"

#include "data/stores/catalog/catalog_row_maps.h"
#include "domain/models/catalog/card_family.h"
#include "domain/models/catalog/energy_type_resolver.h"
#include "domain/models/catalog/pokemon_type_classification.h"
#include "foundation/money/decimal_money.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

namespace tessavane {

namespace {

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

template <typename ID> std::optional<ID> optionalID(const SQLiteStatement& row, int column)
{
    auto text = row.text(column);
    if (!text) {
        return std::nullopt;
    }
    return ID(std::move(*text));
}

// A stored REAL that is not a finite amount in range reads as no amount.
std::optional<Decimal> money(const SQLiteStatement& row, int column)
{
    const auto value = row.optionalDouble(column);
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    try {
        return Decimal::fromDouble(*value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool flag(const SQLiteStatement& row, int column)
{
    return row.optionalInt64(column).value_or(0) != 0;
}

} // namespace

CollectionItem mapCollectionItem(const SQLiteStatement& row)
{
    const auto now = std::chrono::system_clock::now();
    CollectionItem item;
    item.id = CollectionItemID(row.text(0).value_or(""));
    item.cardID = CardID(row.text(1).value_or(""));
    item.cardVariantID = optionalID<CardVariantID>(row, 2);
    item.quantity = row.optionalInt64(3).value_or(1);
    item.conditionID = optionalID<ConditionID>(row, 4);
    item.isGraded = flag(row, 5);
    item.gradingCompanyID = optionalID<GradingCompanyID>(row, 6);
    item.grade = row.text(7);
    item.certificationNumber = row.text(8);
    item.language = row.text(9);
    item.languageID = optionalID<LanguageID>(row, 10);
    item.acquiredAt = row.date(11);
    item.purchasePrice = money(row, 12);
    item.purchaseCurrency = row.text(13);
    item.purchaseSource = row.text(14);
    item.locationID = optionalID<LocationID>(row, 15);
    item.binder = row.text(16);
    item.page = row.optionalInt64(17);
    item.slot = row.optionalInt64(18);
    item.notes = row.text(19);
    item.isFavorite = flag(row, 20);
    item.isForTrade = flag(row, 21);
    item.isForSale = flag(row, 22);
    item.tradeNotes = row.text(23);
    item.askingPrice = money(row, 24);
    item.saleNotes = row.text(25);
    item.userPhotoImageID = optionalID<ImageID>(row, 26);
    item.scannedAt = row.date(27);
    item.estimatedValue = money(row, 28);
    item.priceRefreshedAt = row.date(29);
    item.createdAt = row.date(30).value_or(now);
    item.updatedAt = row.date(31).value_or(now);
    item.manualEstimatedValue = DecimalMoney::decode(row.text(32));
    item.manualValueCurrency = row.text(33);
    item.manualValueNotes = row.text(34);
    item.manualValueUpdatedAt = row.date(35);
    item.valuationSourcePreference = row.text(36) == std::optional<std::string>("manual")
                                         ? ItemValuationPreference::manual
                                         : ItemValuationPreference::automatic;
    const auto mode = row.text(37);
    item.gradedValuationMode = mode ? gradedValuationModeFromString(*mode).value_or(GradedValuationMode::unavailable)
                                    : GradedValuationMode::unavailable;
    if (const auto capture = row.text(38)) {
        item.sourceCaptureID = UUID::fromString(*capture);
    }
    return item;
}

CollectionItemRecord mapCollectionRecord(const SQLiteStatement& row)
{
    CollectionItemRecord record;
    record.item = mapCollectionItem(row);
    record.cardName = row.text(39).value_or("");
    record.setName = row.text(40).value_or("");
    record.seriesName = row.text(41).value_or("");
    record.collectorNumber = row.text(42);
    record.rarityName = row.text(43);
    record.variantName = row.text(44);
    record.variantKey = row.text(45);
    record.conditionName = row.text(46);
    record.languageName = row.text(47);
    record.locationPath = row.text(48).value_or("");
    record.smallImageURL = row.url(49);
    record.ownedCardFavorite = flag(row, 50);
    record.supertype = row.text(51);
    record.primaryTypeCode = primaryTypeCode(row.text(52), record.supertype, record.cardName);
    record.stackQuantity = std::nullopt;
    record.ownershipRowCount = 1;
    record.stackTrade = std::nullopt;
    return record;
}

namespace SQL {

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

std::string recordSelect(std::string_view catalogJoin)
{
    const std::string join(catalogJoin);
    return std::string(itemColumns) +
           ",\n    c.name, st.name, s.name, c.collector_number, r.name, cv.display_name, cv.provider_variant_key,"
           "\n    cond.name, lang.name, COALESCE((" +
           ownLocationPath +
           "), ''),"
           "\n    COALESCE((SELECT remote_url FROM card_images WHERE card_id = c.id AND kind = 'cardSmall' LIMIT 1),"
           " (SELECT remote_url FROM card_images WHERE card_id = c.id AND kind = 'cardLarge' LIMIT 1)),"
           "\n    COALESCE((SELECT is_favorite FROM collection_card_flags WHERE card_id = ci.card_id), 0),"
           "\n    c.supertype, (" +
           primaryTypeCodeExpression() +
           ")"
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

const std::string& collectionRecordSelect()
{
    static const std::string select = recordSelect("JOIN");
    return select;
}

const std::string& collectionBrowseRecordSelect()
{
    static const std::string select = recordSelect("LEFT JOIN");
    return select;
}

} // namespace SQL

} // namespace tessavane
