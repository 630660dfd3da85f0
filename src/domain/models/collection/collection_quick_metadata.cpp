/*
 * Builds the short list of labelled facts shown for a collection item. Values are offered one
 * after another to a local helper that drops missing and empty ones, so the order of the calls is
 * the order of the rows.
 */
#include "domain/models/collection/collection_quick_metadata.h"

#include "foundation/localization/l10n.h"
#include "foundation/time/date_display_format.h"

namespace tessavane {
namespace {

// Prefers the localized name of a known foil type and falls back to the variant name. With
// neither, the text is empty and the caller's add leaves the row out.
std::string collectionQuickMetadataFoilText(const CollectionItemRecord& record)
{
    if (const auto foil = record.foilType()) {
        switch (*foil) {
        case FoilType::standard:
            return L10n::text("card.foil_standard");
        case FoilType::holofoil:
            return L10n::text("card.foil_holofoil");
        case FoilType::reverseHolofoil:
            return L10n::text("card.foil_reverse_holofoil");
        }
    }
    return record.variantName.value_or("");
}

} // namespace

std::vector<CollectionQuickMetadataRow> collectionQuickMetadataRows(const CollectionItemRecord& record,
                                                                    const std::optional<std::string>& valuationText)
{
    std::vector<CollectionQuickMetadataRow> rows;
    // The single place where rows are appended, so the rule against empty values covers the flags
    // as well.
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
    add("card.rarity", record.rarityName);
    add("card.foil_type", collectionQuickMetadataFoilText(record));
    add("collection.condition", record.conditionName);
    // The number always becomes a non-empty text, so this row appears even for a quantity of 0.
    add("collection.quantity", std::to_string(record.item.quantity));
    flag("collection.favorite", record.ownedCardFavorite);
    flag("collection.for_trade", record.item.isForTrade);
    flag("collection.for_sale", record.item.isForSale);
    add("collection.storage", record.locationPath);
    // Arrives as finished text from the caller; without a valuation the row is left out.
    add("desktop.estimated_value", valuationText);
    // The date has to be tested before it is read for formatting, so add's own check would come
    // too late.
    if (record.item.scannedAt) {
        add("collection.scanned_on", DateDisplayFormat::abbreviatedDate(*record.item.scannedAt));
    }
    return rows;
}

} // namespace tessavane
