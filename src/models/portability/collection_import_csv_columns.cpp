#include "models/portability/collection_import_csv_columns.h"

#include "foundation/errors/app_error.h"
#include "foundation/text/text_folding.h"
#include "models/portability/collection_csv.h"
#include "models/portability/collection_csv_layouts.h"
#include "models/portability/import_finish_words.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <set>

namespace tessavane::CollectionImportReader {
namespace {

enum Column : int {
    internalCardID,
    catalogProviderID,
    cardName,
    set,
    setName,
    series,
    collectorNumber,
    foilType,
    variant,
    finish,
    quantity,
    condition,
    language,
    rawGraded,
    gradingCompany,
    grade,
    certificationNumber,
    purchasePrice,
    purchaseCurrency,
    purchaseDate,
    storageLocation,
    favorite,
    forTrade,
    forSale,
    askingPrice,
    notes,
    estimatedValue,
    pricingSource,
    pricingUpdatedAt,
    setCode,
    foilFlag,
    reverseHoloFlag,
    // The bare card name beside a product name that carries the number too ("Pikachu - 058/102").
    simpleName,
    edition,
    stamp,
    columnCount,
};

constexpr std::array<std::string_view, columnCount> columnNames{"Internal Card ID",
                                                                "Catalog Provider ID",
                                                                "Card Name",
                                                                "Set",
                                                                "Set Name",
                                                                "Series",
                                                                "Collector Number",
                                                                "Foil Type",
                                                                "Variant",
                                                                "Finish",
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
                                                                "Estimated Value",
                                                                "Pricing Source",
                                                                "Pricing Updated At",
                                                                "Set Code",
                                                                "Foil",
                                                                "Reverse Holo",
                                                                "Simple Name",
                                                                "Edition",
                                                                "Stamp"};

[[noreturn]] void refuseHeader(const std::string& reason)
{
    throw AppError::database(reason);
}

// An optional sign and digits only; none for anything else or an overflow.
std::optional<std::int64_t> decimalInteger(std::string_view text)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The names other collection tools and spreadsheets head the same columns with.
constexpr std::array<std::pair<std::string_view, Column>, 21> columnAliases{{
    {"Name", cardName},
    {"Product Name", cardName},
    {"Card", cardName},
    {"Expansion", setName},
    {"Number", collectorNumber},
    {"Card Number", collectorNumber},
    {"Collector #", collectorNumber},
    {"Qty", quantity},
    {"Count", quantity},
    {"Printing", finish},
    {"Reverse Holofoil", reverseHoloFlag},
    {"Card Condition", condition},
    {"Lang", language},
    {"Date Acquired", purchaseDate},
    {"Acquired", purchaseDate},
    {"Date Added", purchaseDate},
    {"Added", purchaseDate},
    {"Date Bought", purchaseDate},
    {"Price Paid", purchasePrice},
    {"Price Bought", purchasePrice},
    {"Currency", purchaseCurrency},
}};

// "Quantity" as spreadsheets head it in the languages the import reads language names in, folded as headers are
// compared (case and accents aside). Words that also head other columns there stay out: "Nombre" is a count in French
// and a name in Spanish, "Numero" a collector number.
constexpr auto quantityHeaders = std::to_array<std::string_view>(
    {"qty.",      "anzahl",       "menge",    "stuckzahl",  "stuck",  "quantite", "qte",        "cantidad",
     "cant.",     "quantita",     "qta",      "quantidade", "qtd",    "qtde",     "aantal",     "hoeveelheid",
     "ilosc",     "liczba sztuk", "antal",    "kvantitet",  "mængde", "antall",   "mengde",     "maara",
     "lukumaara", "kpl",          "mnozstvi", "pocet",      "miktar", "adet",     "количество", "кол-во",
     "数量",      "枚数",         "수량",     "數量"});

// A header cell as it names its column: the blanks around it dropped.
std::string_view headerName(std::string_view name)
{
    return Text::trimmedView(name);
}

// A header cell's column, its name in any letter case and with or without its accents.
std::optional<Column> columnNamed(std::string_view name)
{
    const auto folded = Text::fold(headerName(name));
    for (std::size_t index = 0; index < columnNames.size(); ++index) {
        if (Text::fold(columnNames[index]) == folded) {
            return static_cast<Column>(index);
        }
    }
    for (const auto& [alias, column] : columnAliases) {
        if (Text::fold(alias) == folded) {
            return column;
        }
    }
    if (std::ranges::find(quantityHeaders, folded) != quantityHeaders.end()) {
        return quantity;
    }
    return std::nullopt;
}

// A whole number as spreadsheets and other tools write a count: "3", "+3", "2x", "x 3", "1,000" (groups of three),
// "4.0". With decimal commas the roles of "," and "." swap. None for anything else or an overflow.
std::optional<std::int64_t> countOf(std::string_view text, bool decimalComma)
{
    text = Text::trimmedView(text);
    if (!text.empty() && (text.front() == 'x' || text.front() == 'X')) {
        text = Text::trimmedView(text.substr(1));
    } else if (!text.empty() && (text.back() == 'x' || text.back() == 'X')) {
        text = Text::trimmedView(text.substr(0, text.size() - 1));
    }
    const char grouping = decimalComma ? '.' : ',';
    const char point = decimalComma ? ',' : '.';
    if (const auto decimal = text.find(point); decimal != std::string_view::npos) {
        const auto fraction = text.substr(decimal + 1);
        if (fraction.empty() || fraction.find_first_not_of('0') != std::string_view::npos) {
            return std::nullopt;
        }
        text = text.substr(0, decimal);
    }
    std::string digits;
    std::size_t groupLength = 0;
    bool grouped = false;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char character = text[index];
        if (character == grouping) {
            // Every group but the first holds three digits; the first one to three.
            if (groupLength == 0 || groupLength > 3 || (grouped && groupLength != 3)) {
                return std::nullopt;
            }
            grouped = true;
            groupLength = 0;
            continue;
        }
        if ((character == '+' || character == '-') && index == 0) {
            digits += character;
            continue;
        }
        if (character < '0' || character > '9') {
            return std::nullopt;
        }
        digits += character;
        ++groupLength;
    }
    if (grouped && groupLength != 3) {
        return std::nullopt;
    }
    return decimalInteger(digits);
}

// A grade as other tools write it in a cell of its own, in a file without our "Raw/Graded" column: "Ungraded" or
// "Raw" for a raw copy, "PSA 10" or "BGS 9.5" for a slab and its grader, a bare "9" for a slab whose grader another
// column may name. Anything else is kept as written, the copy ungraded, as before.
struct CellGrade {
    std::optional<std::string> company;
    std::optional<std::string> grade;
    bool graded = false;
};

std::optional<CellGrade> gradeOf(const std::string& cell)
{
    const auto lowered = Text::lowercased(Text::trimmed(cell));
    if (lowered == "ungraded" || lowered == "raw" || lowered == "none" || lowered == "n/a" || lowered == "-") {
        return CellGrade{};
    }
    const auto trimmedCell = Text::trimmed(cell);
    const auto digits = trimmedCell.find_first_of("0123456789");
    if (digits == std::string::npos) {
        return std::nullopt;
    }
    const auto number = trimmedCell.substr(digits);
    const bool isNumber = number.size() <= 4 && std::isdigit(static_cast<unsigned char>(number.back())) != 0 &&
                          number.find_first_not_of("0123456789.") == std::string::npos &&
                          std::count(number.begin(), number.end(), '.') <= 1;
    const auto company = Text::trimmed(trimmedCell.substr(0, digits));
    const bool isCompany =
        std::all_of(company.begin(), company.end(), [](unsigned char c) { return std::isalpha(c) != 0; });
    if (!isNumber || !isCompany || company.size() > 8) {
        return std::nullopt;
    }
    CellGrade read{.grade = number, .graded = true};
    if (!company.empty()) {
        read.company = company;
    }
    return read;
}

// What one cell of a row's printing says, and the words it said it in (empty when it says nothing).
struct PrintingCell {
    ImportPrinting printing;
    std::string said;
    // A no in a yes/no column: the copy is not of that column's finish.
    bool saysNo = false;
};

// A finish, edition or stamp column's cell, read as finish words are; none when it names no printing.
std::optional<PrintingCell> wordsCell(const std::optional<std::string>& cell)
{
    if (!cell) {
        return PrintingCell{};
    }
    auto printing = ImportFinishWords::read(*cell);
    if (!printing) {
        return std::nullopt;
    }
    const bool saysNothing = *printing == ImportPrinting{};
    return PrintingCell{.printing = std::move(*printing), .said = saysNothing ? std::string() : *cell};
}

// A "Foil" or "Reverse Holo" column's cell: a yes marks the column's finish, a no says the copy is not of it (a blank
// cell says nothing), and any other text is read as the finish column's words are.
std::optional<PrintingCell> flagCell(const std::optional<std::string>& cell, FoilType marked)
{
    const auto yes = ImportFinishWords::mark(cell.value_or(""));
    if (yes == true) {
        return PrintingCell{.printing = ImportPrinting{.finish = marked}, .said = std::string(displayName(marked))};
    }
    if (yes == false) {
        return PrintingCell{.saysNo = cell.has_value()};
    }
    return wordsCell(cell);
}

// An "Edition" column's cell: a no says nothing, and "Normal" or "Regular" names the print run with nothing of its
// own, which says nothing of the finish.
std::optional<PrintingCell> editionCell(const std::optional<std::string>& cell)
{
    if (cell && ImportFinishWords::mark(*cell) == false) {
        return PrintingCell{};
    }
    auto read = wordsCell(cell);
    if (read && read->printing.finish == FoilType::standard) {
        read->printing.finish.reset();
        if (read->printing == ImportPrinting{}) {
            read->said.clear();
        }
    }
    return read;
}

// A "Stamp" column's cell: a yes is a stamp of some kind, a no says nothing, any other text is read as words.
std::optional<PrintingCell> stampCell(const std::optional<std::string>& cell)
{
    const auto yes = cell ? ImportFinishWords::mark(*cell) : std::optional(false);
    if (yes == true) {
        return PrintingCell{.printing = ImportPrinting{.special = {"stamp"}}, .said = *cell};
    }
    if (yes == false) {
        return PrintingCell{};
    }
    return wordsCell(cell);
}

// The copy's finish: one the word columns name other than the standard print decides; else a "Reverse Holo"
// column's, then a "Foil" column's; a no in either, or the standard print named, is the standard print.
std::optional<FoilType> finishOf(const std::optional<FoilType>& named, const PrintingCell& foil,
                                 const PrintingCell& reverse)
{
    if (named && *named != FoilType::standard) {
        return named;
    }
    if (reverse.printing.finish) {
        return reverse.printing.finish;
    }
    if (foil.printing.finish) {
        return foil.printing.finish;
    }
    if (named || foil.saysNo || reverse.saysNo) {
        return FoilType::standard;
    }
    return std::nullopt;
}

} // namespace

CSVColumns::CSVColumns(const std::vector<std::string>& header, bool decimalComma,
                       std::optional<std::string> defaultLanguageCode)
    : m_columns(columnCount, -1)
    , m_decimalComma(decimalComma)
    , m_defaultLanguageCode(std::move(defaultLanguageCode))
{
    std::set<std::string> seen;
    std::vector<std::string> repeated;
    for (std::size_t position = 0; position < header.size(); ++position) {
        const auto& name = header[position];
        if (Text::isBlank(name)) {
            continue;
        }
        if (!seen.insert(Text::lowercased(headerName(name))).second) {
            repeated.emplace_back(headerName(name));
            continue;
        }
        // Of two names for one column the first in the header counts; the other is not read.
        if (const auto column = columnNamed(name); column && m_columns[static_cast<std::size_t>(*column)] < 0) {
            m_columns[static_cast<std::size_t>(*column)] = static_cast<int>(position);
        } else {
            m_unread.emplace_back(headerName(name));
        }
    }
    if (!repeated.empty()) {
        std::string names;
        for (const auto& name : repeated) {
            names += (names.empty() ? "" : ", ") + name;
        }
        refuseHeader("import-header: repeated " + names);
    }
    for (const auto& mode : {CollectionExportMode::fullCollection(), CollectionExportMode::tradeList(),
                             CollectionExportMode::saleList(), CollectionExportMode::setChecklist(SetID(""))}) {
        m_ownLayout = m_ownLayout || header == CollectionCSVLayouts::header(mode);
    }
    if (m_columns[cardName] < 0 && m_columns[simpleName] < 0 && m_columns[internalCardID] < 0 &&
        m_columns[catalogProviderID] < 0) {
        refuseHeader("import-header: none of Card Name, Internal Card ID, Catalog Provider ID");
    }
}

void CSVColumns::readPrinting(CollectionExportItem& item, const PrintingCells& cells)
{
    const auto finish = wordsCell(cells.finish);
    const auto edition = editionCell(cells.edition);
    const auto stamp = stampCell(cells.stamp);
    const auto foil = flagCell(cells.foil, FoilType::holofoil);
    const auto reverse = flagCell(cells.reverse, FoilType::reverseHolofoil);
    // A word no printing goes by leaves the row for review with that word, never stored without its printing.
    for (const auto& [read, cell] :
         {std::pair(&finish, &cells.finish), std::pair(&foil, &cells.foil), std::pair(&reverse, &cells.reverse),
          std::pair(&edition, &cells.edition), std::pair(&stamp, &cells.stamp)}) {
        if (!*read) {
            item.variantName = *cell;
            return;
        }
    }
    ImportPrinting printing;
    std::string said;
    for (const auto* read : {&*finish, &*edition, &*stamp, &*foil, &*reverse}) {
        auto words = read->printing;
        // What the yes/no columns say of the finish is weighed apart, below.
        if (read == &*foil || read == &*reverse) {
            words.finish.reset();
        }
        printing.add(words);
        if (!read->said.empty()) {
            said += (said.empty() ? "" : ", ") + read->said;
        }
    }
    printing.finish = finishOf(printing.finish, *foil, *reverse);
    if (printing.isPlainFinish()) {
        if (printing.finish) {
            item.variantKey = std::string(canonicalVariantKey(*printing.finish));
            item.variantName = std::string(displayName(*printing.finish));
            item.foilType = std::string(toString(*printing.finish));
        }
        return;
    }
    // An edition, a stamp, two finishes at once: the card's variants decide, with the words as written to show.
    item.variantName = said;
    item.printing = std::move(printing);
}

const std::string* CSVColumns::cell(const std::vector<std::string>& cells, std::initializer_list<int> columns) const
{
    for (const int column : columns) {
        const int position = m_columns[static_cast<std::size_t>(column)];
        if (position >= 0 && static_cast<std::size_t>(position) < cells.size() &&
            !cells[static_cast<std::size_t>(position)].empty()) {
            return &cells[static_cast<std::size_t>(position)];
        }
    }
    return nullptr;
}

CollectionExportItem CSVColumns::item(const std::vector<std::string>& cells)
{
    const auto text = [&](std::initializer_list<int> columns) -> std::optional<std::string> {
        const auto* found = cell(cells, columns);
        return found ? std::optional(CollectionCSV::unguarded(*found)) : std::nullopt;
    };
    // A cell that names or codes something, without the blanks a file typed by hand leaves after its commas; a blank
    // cell counts as an empty one. Notes and locations keep their text as written.
    const auto word = [&](std::initializer_list<int> columns) -> std::optional<std::string> {
        for (const int column : columns) {
            if (auto trimmed = Text::trimmed(text({column}).value_or("")); !trimmed.empty()) {
                return trimmed;
            }
        }
        return std::nullopt;
    };
    const auto exactly = [&](int column, std::string_view expected) { return word({column}) == expected; };

    CollectionExportItem item;
    item.internalCardID = word({internalCardID});
    item.providerCardID = word({catalogProviderID});
    item.cardName = word({simpleName, cardName}).value_or("");
    item.setName = word({set, setName, setCode}).value_or("");
    item.seriesName = word({series}).value_or("");
    item.collectorNumber = word({collectorNumber});
    readPrinting(item, {.finish = word({foilType, variant, finish}),
                        .edition = word({edition}),
                        .stamp = word({stamp}),
                        .foil = word({foilFlag}),
                        .reverse = word({reverseHoloFlag})});
    if (const auto quantityCell = text({quantity})) {
        const auto count = countOf(*quantityCell, m_decimalComma);
        item.quantity = count.value_or(0);
        item.quantityUnreadable = !count;
    }
    item.conditionCode = word({condition});
    item.languageCode = word({language});
    // A file without a language column holds cards in the default language, and so does a row that leaves its cell
    // empty; in our own layout an empty cell is a copy that has no language.
    if (!item.languageCode && (!m_ownLayout || !hasLanguageColumn()) && m_defaultLanguageCode) {
        item.languageCode = m_defaultLanguageCode;
        m_gaveDefaultLanguage = true;
    }
    item.isGraded = exactly(rawGraded, "graded");
    item.gradingCompany = word({gradingCompany});
    item.grade = word({grade});
    if (m_columns[static_cast<std::size_t>(rawGraded)] < 0 && item.grade) {
        if (const auto read = gradeOf(*item.grade)) {
            item.isGraded = read->graded;
            item.grade = read->grade;
            if (!item.gradingCompany || !read->graded) {
                item.gradingCompany = read->graded ? read->company : std::nullopt;
            }
        }
    }
    item.certificationNumber = word({certificationNumber});
    item.purchasePrice = text({purchasePrice});
    item.purchaseCurrency = word({purchaseCurrency});
    item.purchaseDate = word({purchaseDate});
    item.locationPath = text({storageLocation});
    // A file that has the column and leaves it empty keeps the copy without a location.
    if (!item.locationPath && m_columns[static_cast<std::size_t>(storageLocation)] >= 0) {
        item.locationPath = std::string();
    }
    item.isFavorite = exactly(favorite, "1");
    item.isForTrade = exactly(forTrade, "1");
    item.isForSale = exactly(forSale, "1");
    item.askingPrice = text({askingPrice});
    item.notes = text({notes});
    item.estimatedValue = text({estimatedValue});
    item.pricingSource = text({pricingSource});
    item.pricingUpdatedAt = text({pricingUpdatedAt});
    item.plainAmounts = m_ownLayout;
    if (holdsStrayBytes(cells)) {
        item.textDamage = "stray-bytes";
    }
    return item;
}

bool CSVColumns::hasLanguageColumn() const
{
    return m_columns[static_cast<std::size_t>(language)] >= 0;
}

bool CSVColumns::hasQuantityColumn() const
{
    return m_columns[static_cast<std::size_t>(quantity)] >= 0;
}

bool CSVColumns::holdsStrayBytes(const std::vector<std::string>& cells) const
{
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    return std::any_of(m_columns.begin(), m_columns.end(), [&](int position) {
        return position >= 0 && static_cast<std::size_t>(position) < cells.size() &&
               cells[static_cast<std::size_t>(position)].find(replacement) != std::string::npos;
    });
}

} // namespace tessavane::CollectionImportReader
