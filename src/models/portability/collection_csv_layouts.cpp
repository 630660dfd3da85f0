/*
 * Produces the CSV text of an export in one of four column layouts. The mode is first reduced to a
 * layout, which selects both the header and the order in which an item's cells are handed out. A
 * single routine walks the cells as views and passes them to a callback, so the list of cells and
 * the written row come from the same sequence. The header lists and that routine are tied only by
 * position: a column added, moved or removed in one must change in the other, or values land under
 * the wrong heading.
 */
#include "models/portability/collection_csv_layouts.h"

#include "models/portability/collection_csv.h"

namespace tessavane::CollectionCSVLayouts {
namespace {

enum class Layout { collection, tradeList, saleList, setChecklist };

// Any mode that is none of the three special ones falls back to the collection layout, so a newly
// added mode exports all the collection columns until it gets a case here.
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
    return Layout::collection;
}

} // namespace

const std::vector<std::string>& header(const CollectionExportMode& mode)
{
    // The lists are built once and live until the program ends, which is why a reference to them
    // can be returned and kept.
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
    static const std::vector<std::string> setChecklist{"Set Name", "Collector Number", "Card Name", "Owned",
                                                       "Quantity", "Foil Type",        "Missing"};
    switch (layoutOf(mode)) {
    case Layout::tradeList:
        return tradeList;
    case Layout::saleList:
        return saleList;
    case Layout::setChecklist:
        return setChecklist;
    // Leaves the switch so that the function ends in a plain return, giving every path a value.
    case Layout::collection:
        break;
    }
    return collection;
}

namespace {

// The view points into the optional's own string, so the item it belongs to must outlive the view.
// An absent text and an empty one both give an empty cell and cannot be told apart in the export.
std::string_view orEmptyView(const std::optional<std::string>& text)
{
    return text ? std::string_view(*text) : std::string_view();
}

std::string_view flagView(bool value)
{
    return value ? "1" : "0";
}

// "Standard", "Holofoil" or "Reverse Holofoil" when the finish resolves, else the variant name, else "".
std::string_view foilLabelView(const CollectionExportItem& item)
{
    // The resolved finish takes precedence over the variant name, even when the item has both.
    if (const auto type = item.resolvedFoilType()) {
        return displayName(*type);
    }
    return orEmptyView(item.variantName);
}

// Hands each cell of the item to `cell` in the layout's column order, as views that live until `cell` returns, so a
// row is written without a string per cell.
template <typename Cell> void eachField(const CollectionExportItem& item, Layout layout, Cell&& cell)
{
    // Held in a local because the cells are views: the digits have to stay in memory until the
    // last callback has returned. It is made before the switch since each layout has a quantity
    // column.
    const auto quantity = std::to_string(item.quantity);
    switch (layout) {
    case Layout::tradeList:
        // Follows the trade list header position by position. Absent values still produce a cell,
        // which keeps the later ones under their headings.
        for (const std::string_view text :
             {std::string_view(item.cardName), std::string_view(item.setName), orEmptyView(item.collectorNumber),
              foilLabelView(item), orEmptyView(item.conditionCode), std::string_view(quantity),
              orEmptyView(item.estimatedValue)}) {
            cell(text);
        }
        return;
    case Layout::saleList:
        // The sale list differs from the trade list by the grade and certification number before
        // the quantity and the asking price after it.
        for (const std::string_view text :
             {std::string_view(item.cardName), std::string_view(item.setName), orEmptyView(item.collectorNumber),
              foilLabelView(item), orEmptyView(item.conditionCode), orEmptyView(item.grade),
              orEmptyView(item.certificationNumber), std::string_view(quantity), orEmptyView(item.askingPrice),
              orEmptyView(item.estimatedValue)}) {
            cell(text);
        }
        return;
    case Layout::setChecklist:
        // Owned and Missing are both derived from the quantity and are opposites: a quantity of 3
        // gives "1", "3" and, at the end, "0", while a quantity of 0 gives "0", "0" and "1".
        for (const std::string_view text :
             {std::string_view(item.setName), orEmptyView(item.collectorNumber), std::string_view(item.cardName),
              flagView(item.quantity > 0), std::string_view(quantity), foilLabelView(item),
              flagView(item.quantity < 1)}) {
            cell(text);
        }
        return;
    case Layout::collection:
        break;
    }
    // Kept in a named local for the same reason as the quantity: the function returns a new
    // string, and a view of a temporary would dangle before the loop reads it.
    const auto suggested = suggestedCondition(item);
    // Must match the collection header position by position. Grading is spelled out as "graded" or
    // "raw", while favorite, trade and sale are written as "1" or "0".
    for (const std::string_view text : {std::string_view(item.cardName),
                                        std::string_view(item.setName),
                                        std::string_view(item.seriesName),
                                        orEmptyView(item.collectorNumber),
                                        foilLabelView(item),
                                        std::string_view(quantity),
                                        orEmptyView(item.conditionCode),
                                        orEmptyView(item.languageCode),
                                        std::string_view(item.isGraded ? "graded" : "raw"),
                                        orEmptyView(item.gradingCompany),
                                        orEmptyView(item.grade),
                                        orEmptyView(item.certificationNumber),
                                        orEmptyView(item.purchasePrice),
                                        orEmptyView(item.purchaseCurrency),
                                        orEmptyView(item.purchaseDate),
                                        orEmptyView(item.locationPath),
                                        flagView(item.isFavorite),
                                        flagView(item.isForTrade),
                                        flagView(item.isForSale),
                                        orEmptyView(item.askingPrice),
                                        orEmptyView(item.notes),
                                        orEmptyView(item.providerCardID),
                                        orEmptyView(item.internalCardID),
                                        orEmptyView(item.estimatedValue),
                                        orEmptyView(item.pricingSource),
                                        orEmptyView(item.pricingUpdatedAt),
                                        std::string_view(suggested),
                                        orEmptyView(item.conditionAnalyzedAt)}) {
        cell(text);
    }
}

} // namespace

std::string suggestedCondition(const CollectionExportItem& item)
{
    // Without a minimum the cell is empty even if a maximum is set.
    if (!item.suggestedConditionMin) {
        return "";
    }
    // Equal bounds collapse to one value: "LP" with "NM" gives "LP–NM", while "NM" with "NM" gives
    // just "NM".
    if (item.suggestedConditionMax && *item.suggestedConditionMax != *item.suggestedConditionMin) {
        return *item.suggestedConditionMin + "\u2013" + *item.suggestedConditionMax;
    }
    return *item.suggestedConditionMin;
}

std::vector<std::string> fields(const CollectionExportItem& item, const CollectionExportMode& mode)
{
    std::vector<std::string> cells;
    // Each view is copied into a string of its own, because the quantity and the suggested
    // condition behind some of them are gone once the walk ends.
    eachField(item, layoutOf(mode), [&cells](std::string_view text) { cells.emplace_back(text); });
    return cells;
}

void appendRow(std::string& csv, const CollectionExportItem& item, const CollectionExportMode& mode)
{
    // The walk passes no index, so this flag is what puts a comma before each cell except the
    // first. A trade list row with only a card name A, a set B and a quantity of 2 comes out as
    // A,B,,,,2, with its empty cells kept.
    bool first = true;
    eachField(item, layoutOf(mode), [&](std::string_view text) {
        if (!first) {
            csv += ',';
        }
        first = false;
        // Escaping happens here and not in the walk, so `fields` returns the raw cells. The comma
        // above is added outside of it, or it would be quoted as part of a cell.
        CollectionCSV::appendEscaped(csv, text);
    });
}

// Writes the items it is given, in the given order. The mode chooses only the columns and filters
// nothing, so a trade list holds just those items the caller picked for it.
std::string text(const CollectionExportMode& mode, const std::vector<CollectionExportItem>& items)
{
    std::string csv = CollectionCSV::row(header(mode));
    for (const auto& item : items) {
        // The line feed goes before each row, not after it, so the text has no final line end and
        // an empty list gives the header alone. A line feed inside a cell does not break this,
        // since escaping puts such a cell in quotes.
        csv += '\n';
        appendRow(csv, item, mode);
    }
    return csv;
}

} // namespace tessavane::CollectionCSVLayouts
