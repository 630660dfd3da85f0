/*
 * Builds the label and value rows of an owned copy, taking facts from its record and from the
 * optional catalog card. Each candidate passes through one local helper that drops absent and
 * empty values, so the value functions may return either to hide a row. The order of the calls is
 * the order of the rows shown.
 */
#include "models/collection/collection_quick_metadata.h"

#include "foundation/localization/l10n.h"
#include "foundation/time/date_display_format.h"
#include "models/catalog/foil_type.h"

namespace tessavane {
namespace {

std::optional<std::string> collectionQuickMetadataRarity(const CollectionItemRecord& record,
                                                         const std::optional<CatalogCardDetail>& catalog)
{
    // An empty rarity name of the record hides the row; only an absent one falls back to the catalog.
    if (record.rarityName || !catalog || !catalog->rarity) {
        return record.rarityName;
    }
    return catalog->rarity->name;
}

} // namespace

std::optional<std::string> collectionQuickMetadataCatalogType(const std::optional<CatalogCardDetail>& catalog)
{
    if (!catalog) {
        return std::nullopt;
    }
    std::string joined;
    for (const auto& type : catalog->tcgTypes) {
        // Nameless types are skipped before the separator is added, so "Fire", "" and "Water" give
        // "Fire, Water" without a doubled comma.
        if (type.name.empty()) {
            continue;
        }
        if (!joined.empty()) {
            joined += ", ";
        }
        joined += type.name;
    }
    if (!joined.empty()) {
        return joined;
    }
    // Reached when there are no types or none has a name. The supertype may itself be absent,
    // which leaves the row out.
    return catalog->card.supertype;
}

std::vector<CollectionQuickMetadataRow> collectionQuickMetadataRows(const CollectionItemRecord& record,
                                                                    const std::optional<CatalogCardDetail>& catalog,
                                                                    const std::optional<std::string>& valuationText)
{
    std::vector<CollectionQuickMetadataRow> rows;
    // Captures `rows` by reference and appends to it; the key is copied into the row as a string.
    const auto add = [&rows](const char* key, const std::optional<std::string>& value) {
        if (value && !value->empty()) {
            rows.push_back({key, *value});
        }
    };
    // A flag's row names the flag itself.
    const auto flag = [&add](const char* key, bool isSet) {
        if (isSet) {
            add(key, L10n::text(key));
        }
    };
    add("card.set", record.setName);
    add("card.collector_number", record.collectorNumber);
    add("card.rarity", collectionQuickMetadataRarity(record, catalog));
    add("card.foil_type", collectionRecordFoilText(record));
    // Tested before the dereference, since both the catalog and its HP may be absent.
    if (catalog && catalog->card.hp) {
        add("card.hp", std::to_string(*catalog->card.hp));
    }
    add("card.tcg_type", collectionQuickMetadataCatalogType(catalog));
    if (catalog && catalog->illustrator) {
        add("card.illustrator", catalog->illustrator->name);
    }
    add("collection.condition", record.conditionName);
    // A number's text is never empty, so the helper can't drop this row, even for quantity 0.
    add("collection.quantity", std::to_string(record.item.quantity));
    flag("collection.favorite", record.ownedCardFavorite);
    flag("collection.for_trade", record.item.isForTrade);
    flag("collection.for_sale", record.item.isForSale);
    // A copy without a location has an empty path, which the helper drops.
    add("collection.storage", record.locationPath);
    add("card.estimated_market_value", valuationText);
    if (record.item.scannedAt) {
        add("collection.scanned_on", DateDisplayFormat::abbreviatedDate(*record.item.scannedAt));
    }
    return rows;
}

std::string collectionRecordFoilText(const CollectionItemRecord& record)
{
    const auto foil = record.foilType();
    // A recognised finish wins over the variant's name. With neither, the empty text makes the row
    // builder omit the finish.
    return foil ? L10n::text(foilTitleKey(*foil)) : record.variantName.value_or("");
}

} // namespace tessavane
