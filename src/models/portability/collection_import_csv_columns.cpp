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
                                                                "Simple Name"};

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

// A header cell as it names its column: the blanks around it dropped.
std::string_view headerName(std::string_view name)
{
    return Text::trimmedView(name);
}

// A header cell's column, its name in any letter case.
std::optional<Column> columnNamed(std::string_view name)
{
    const auto lowered = Text::lowercased(headerName(name));
    for (std::size_t index = 0; index < columnNames.size(); ++index) {
        if (Text::lowercased(columnNames[index]) == lowered) {
            return static_cast<Column>(index);
        }
    }
    for (const auto& [alias, column] : columnAliases) {
        if (Text::lowercased(alias) == lowered) {
            return column;
        }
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

std::optional<FoilType> CSVColumns::finishOf(const std::optional<FoilType>& named,
                                             const std::optional<std::string>& foilCell,
                                             const std::optional<std::string>& reverseCell)
{
    // A finish word other than plain decides; a yes in a "Reverse Holo" or "Foil" column outweighs a plain one.
    if (named && *named != FoilType::standard) {
        return named;
    }
    const auto reverse = reverseCell ? ImportFinishWords::mark(*reverseCell) : std::nullopt;
    if (reverse == true) {
        return FoilType::reverseHolofoil;
    }
    // A "Foil" column holds a mark or, in some tools, the finish's own word.
    const auto foil = foilCell ? ImportFinishWords::mark(*foilCell) : std::nullopt;
    if (foil == true) {
        return FoilType::holofoil;
    }
    if (!foil && foilCell) {
        if (const auto type = parseFoilType(foilCell)) {
            return type;
        }
    }
    if (named || foil == false || reverse == false) {
        return FoilType::standard;
    }
    return std::nullopt;
}

void CSVColumns::readPrinting(CollectionExportItem& item, const std::optional<std::string>& finishCell,
                              const std::optional<std::string>& foilCell, const std::optional<std::string>& reverseCell)
{
    const auto words = finishCell ? ImportFinishWords::read(*finishCell) : std::optional(ImportPrinting{});
    if (words && words->isPlainFinish()) {
        if (const auto type = finishOf(words->finish, foilCell, reverseCell)) {
            item.variantKey = std::string(canonicalVariantKey(*type));
            item.variantName = std::string(displayName(*type));
            item.foilType = std::string(toString(*type));
        }
        return;
    }
    // An edition, a stamp or a word the import does not know stays as written, for the card's variants to decide;
    // the finish a yes/no column marks goes beside it.
    item.variantName = finishCell;
    if (!words || !words->finish) {
        if (const auto marked = finishOf(std::nullopt, foilCell, reverseCell)) {
            item.foilType = std::string(toString(*marked));
        }
    }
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
    readPrinting(item, word({foilType, variant, finish}), word({foilFlag}), word({reverseHoloFlag}));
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

bool CSVColumns::holdsStrayBytes(const std::vector<std::string>& cells) const
{
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    return std::any_of(m_columns.begin(), m_columns.end(), [&](int position) {
        return position >= 0 && static_cast<std::size_t>(position) < cells.size() &&
               cells[static_cast<std::size_t>(position)].find(replacement) != std::string::npos;
    });
}

} // namespace tessavane::CollectionImportReader
