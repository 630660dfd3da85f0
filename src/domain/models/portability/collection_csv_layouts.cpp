/*
 * Lays out a collection export as CSV text in one of four table shapes. The export mode is first
 * reduced to a layout, which then selects both the header and the cells of an item. text() puts
 * them together, one line for the header and one for each item. Header and cells are matched by
 * position alone, so a column has to be added, moved or removed in header() and fields() together.
 */
#include "domain/models/portability/collection_csv_layouts.h"

#include "domain/models/portability/collection_csv.h"

namespace tessavane::CollectionCSVLayouts {
namespace {

// The table shapes, as a plain enum that header() and fields() can switch over, so both take the
// same decision from a mode.
enum class Layout { collection, tradeList, saleList, setChecklist };

Layout layoutOf(const CollectionExportMode& mode)
{
    if (mode.is<CollectionExportMode::SetChecklist>()) {
        return Layout::setChecklist;
    }
    if (mode.is<CollectionExportMode::TradeList>()) {
        return Layout::tradeList;
    }
    if (mode.is<CollectionExportMode::SaleList>()) {
        return Layout::saleList;
    }
    // Any mode without a layout of its own gets the full collection table.
    return Layout::collection;
}

// A missing value becomes an empty cell, which keeps the later cells under their headings.
std::string orEmpty(const std::optional<std::string>& text)
{
    return text.value_or("");
}

// The import reader takes exactly "1" as true for the favorite, trade and sale columns, so the
// spelling has to match there.
std::string flag(bool value)
{
    return value ? "1" : "0";
}

} // namespace

// The lists are built on first use and live until the program ends, so the returned reference
// stays valid. CollectionImportReader finds columns by these exact names, and a renamed heading is
// ignored there unless its name table changes too.
const std::vector<std::string>& header(const CollectionExportMode& mode)
{
    static const std::vector<std::string> collection{"Card Name",
                                                     "Set",
                                                     "Series",
                                                     "Collector Number",
                                                     "Foil Type",
                                                     "Quantity",
                                                     "Condition",
                                                     "Language",
                                                     "Raw/Graded",
                                                     "Grading Company",
                                                     "Grade",
                                                     "Certification Number",
                                                     "Purchase Price",
                                                     "Purchase Currency",
                                                     "Purchase Date",
                                                     "Storage Location",
                                                     "Favorite",
                                                     "For Trade",
                                                     "For Sale",
                                                     "Asking Price",
                                                     "Notes",
                                                     "Catalog Provider ID",
                                                     "Internal Card ID",
                                                     "Estimated Value",
                                                     "Pricing Source",
                                                     "Pricing Updated At",
                                                     "Latest Suggested Condition",
                                                     "Condition Analysis Date"};
    static const std::vector<std::string> tradeList{"Card Name", "Set",      "Collector Number", "Foil Type",
                                                    "Condition", "Quantity", "Estimated Value"};
    static const std::vector<std::string> saleList{
        "Card Name", "Set",          "Collector Number", "Foil Type", "Condition", "Grade", "Certification Number",
        "Quantity",  "Asking Price", "Estimated Value"};
    // The set's name comes under "Set Name" here and under "Set" in the other layouts; the import
    // reader accepts both.
    static const std::vector<std::string> setChecklist{"Set Name", "Collector Number", "Card Name", "Owned",
                                                       "Quantity", "Foil Type",        "Missing"};
    switch (layoutOf(mode)) {
    case Layout::tradeList:
        return tradeList;
    case Layout::saleList:
        return saleList;
    case Layout::setChecklist:
        return setChecklist;
    case Layout::collection:
        break;
    }
    return collection;
}

// Prefers the display name of a recognised foil type, so different spellings of one finish look
// alike. A finish that is not recognised keeps its own variant name, and without one the cell is
// empty.
std::string foilLabel(const CollectionExportItem& item)
{
    if (const auto type = item.resolvedFoilType()) {
        return std::string(displayName(*type));
    }
    return orEmpty(item.variantName);
}

std::string suggestedCondition(const CollectionExportItem& item)
{
    // A maximum without a minimum is not shown.
    if (!item.suggestedConditionMin) {
        return "";
    }
    // Two different bounds are joined by an en dash, so LP and NM give LP–NM. With equal bounds,
    // or no maximum, the minimum stands alone.
    if (item.suggestedConditionMax && *item.suggestedConditionMax != *item.suggestedConditionMin) {
        return *item.suggestedConditionMin + "\u2013" + *item.suggestedConditionMax;
    }
    return *item.suggestedConditionMin;
}

// Returns the raw cell texts in the order of header() for the same mode. Quoting is left to
// CollectionCSV::row, so a cell must not be escaped here as well.
std::vector<std::string> fields(const CollectionExportItem& item, const CollectionExportMode& mode)
{
    const auto quantity = std::to_string(item.quantity);
    switch (layoutOf(mode)) {
    case Layout::tradeList:
        return {item.cardName,
                item.setName,
                orEmpty(item.collectorNumber),
                foilLabel(item),
                orEmpty(item.conditionCode),
                quantity,
                orEmpty(item.estimatedValue)};
    case Layout::saleList:
        return {item.cardName,
                item.setName,
                orEmpty(item.collectorNumber),
                foilLabel(item),
                orEmpty(item.conditionCode),
                orEmpty(item.grade),
                orEmpty(item.certificationNumber),
                quantity,
                orEmpty(item.askingPrice),
                orEmpty(item.estimatedValue)};
    case Layout::setChecklist:
        // Owned and Missing are opposites: quantity 0 gives 0 and 1, quantity 3 gives 1 and 0.
        return {item.setName,    orEmpty(item.collectorNumber), item.cardName, flag(item.quantity > 0), quantity,
                foilLabel(item), flag(item.quantity < 1)};
    case Layout::collection:
        break;
    }
    // The full table, and the one layout here with the provider and internal card IDs, by which an
    // imported row can be tied to a card without its name.
    return {item.cardName,
            item.setName,
            item.seriesName,
            orEmpty(item.collectorNumber),
            foilLabel(item),
            quantity,
            orEmpty(item.conditionCode),
            orEmpty(item.languageCode),
            item.isGraded ? "graded" : "raw",
            orEmpty(item.gradingCompany),
            orEmpty(item.grade),
            orEmpty(item.certificationNumber),
            orEmpty(item.purchasePrice),
            orEmpty(item.purchaseCurrency),
            orEmpty(item.purchaseDate),
            orEmpty(item.locationPath),
            flag(item.isFavorite),
            flag(item.isForTrade),
            flag(item.isForSale),
            orEmpty(item.askingPrice),
            orEmpty(item.notes),
            orEmpty(item.providerCardID),
            orEmpty(item.internalCardID),
            orEmpty(item.estimatedValue),
            orEmpty(item.pricingSource),
            orEmpty(item.pricingUpdatedAt),
            suggestedCondition(item),
            orEmpty(item.conditionAnalyzedAt)};
}

std::string text(const CollectionExportMode& mode, const std::vector<CollectionExportItem>& items)
{
    std::string csv = CollectionCSV::row(header(mode));
    for (const auto& item : items) {
        // The line feed goes before each item's row, so the text ends without one, and an empty
        // list gives the header alone.
        csv += '\n';
        csv += CollectionCSV::row(fields(item, mode));
    }
    return csv;
}

} // namespace tessavane::CollectionCSVLayouts
