#include "models/portability/collection_import_reader.h"

#include "foundation/errors/app_error.h"
#include "foundation/json/json_array_stream.h"
#include "foundation/json/json_coding.h"
#include "foundation/json/json_documents.h"
#include "foundation/json/json_fields.h"
#include "foundation/text/legacy_encoding.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/utf16_decoding.h"
#include "foundation/text/utf8_validation.h"
#include "models/portability/collection_csv.h"
#include "models/portability/collection_export_document.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>

namespace tessavane::CollectionImportReader {
namespace {

constexpr std::size_t chunkBytes = 1 << 16;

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

[[noreturn]] void refuse(const std::string& reason)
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
constexpr std::array<std::pair<std::string_view, Column>, 20> columnAliases{{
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
}};

// The text without the UTF-8 byte-order mark a spreadsheet may write before its first line.
std::string_view withoutByteOrderMark(std::string_view text)
{
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(byteOrderMark)) {
        text.remove_prefix(byteOrderMark.size());
    }
    return text;
}

// A header cell as it names its column: a blank around it and a byte-order mark before it dropped.
std::string_view headerName(std::string_view name)
{
    return Text::trimmedView(withoutByteOrderMark(name));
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

// What a yes/no finish column says: true for a mark, false for a blank or a no, none for another word.
std::optional<bool> markOf(std::string_view text)
{
    const auto word = Text::lowercased(Text::trimmedView(text));
    for (const std::string_view yes : {"yes", "y", "true", "1", "x"}) {
        if (word == yes) {
            return true;
        }
    }
    for (const std::string_view no : {"no", "n", "false", "0", ""}) {
        if (word == no) {
            return false;
        }
    }
    return std::nullopt;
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

void requireRoom(std::size_t rows)
{
    if (rows >= maximumRows) {
        refuse("import-too-many-rows: more than " + std::to_string(maximumRows));
    }
}

// Hands each item to the sink, or keeps it in the contents without one.
class ItemDelivery {
public:
    ItemDelivery(Contents& contents, const ItemSink& sink)
        : m_contents(contents)
        , m_sink(sink)
    {
    }

    void operator()(CollectionExportItem item)
    {
        requireRoom(m_count++);
        if (m_sink) {
            m_sink(std::move(item));
        } else {
            m_contents.items.push_back(std::move(item));
        }
    }

private:
    Contents& m_contents;
    const ItemSink& m_sink;
    std::size_t m_count = 0;
};

// The keys an item is read through; the values of every other key are read past, never held.
const JSONCoding::MemberSelection& itemMembers()
{
    static const JSONCoding::MemberSelection selection([] {
        std::vector<std::vector<std::string>> paths;
        for (const char* key : {"askingPrice",
                                "cardName",
                                "certificationNumber",
                                "collectorNumber",
                                "conditionAnalyzedAt",
                                "conditionCode",
                                "estimatedValue",
                                "foilType",
                                "grade",
                                "gradingCompany",
                                "internalCardID",
                                "isFavorite",
                                "isForSale",
                                "isForTrade",
                                "isGraded",
                                "languageCode",
                                "locationID",
                                "locationPath",
                                "notes",
                                "pricingSource",
                                "pricingUpdatedAt",
                                "provider",
                                "providerCardID",
                                "purchaseCurrency",
                                "purchaseDate",
                                "purchasePrice",
                                "quantity",
                                "seriesName",
                                "setName",
                                "suggestedConditionMax",
                                "suggestedConditionMin",
                                "variantKey",
                                "variantName"}) {
            paths.push_back({key});
        }
        return paths;
    }());
    return selection;
}

// Whether the text, after any white space, opens a list: a bare list of items rather than a document.
bool opensList(std::string_view piece, std::optional<bool>& decided)
{
    for (const char character : piece) {
        if (character == ' ' || character == '\t' || character == '\n' || character == '\r') {
            continue;
        }
        decided = character == '[';
        return *decided;
    }
    return false;
}

// What a document holds beside its items, checked as strictly as the items: a missing required key or a value of
// the wrong type makes the whole document unreadable.
void readEnvelope(const nlohmann::json& envelope, bool listRead, Contents& contents)
{
    if (!envelope.is_object()) {
        throw JSONCoding::DecodingError("Expected a collection document or a list of items");
    }
    if (!listRead) {
        throw JSONCoding::DecodingError("Missing key: collectionItems");
    }
    const auto format = JSONFields::requiredText(envelope, "format");
    static_cast<void>(JSONFields::requiredInteger(envelope, "version"));
    static_cast<void>(JSONFields::requiredInteger(envelope, "format_version"));
    static_cast<void>(JSONFields::requiredText(envelope, "exportedAt"));
    static_cast<void>(JSONFields::requiredText(envelope, "appVersion"));
    const auto list = [&](const char* key, bool required) -> const nlohmann::json* {
        const auto found = envelope.find(key);
        if (found == envelope.end()) {
            if (required) {
                throw JSONCoding::DecodingError(std::string("Missing key: ") + key);
            }
            return nullptr;
        }
        if (!found->is_array()) {
            throw JSONCoding::DecodingError(std::string("Expected an array: ") + key);
        }
        return &*found;
    };
    for (const auto& location : *list("locations", true)) {
        requireRoom(contents.locations.size());
        contents.locations.push_back(CollectionExportCoding::decodeLocation(location));
    }
    for (const auto& entry : *list("wishlist", true)) {
        static_cast<void>(CollectionExportCoding::decodeWishlistItem(entry));
    }
    if (const auto* variants = list("enrichedVariants", false)) {
        for (const auto& variant : *variants) {
            requireRoom(contents.enrichedVariants.size());
            contents.enrichedVariants.push_back(OwnedVariantExportCoding::decode(variant));
        }
    }
    if (format != CollectionExportDocument::formatName) {
        throw AppError::database("Unsupported export format");
    }
}

// Feeds the input to `consume` in pieces, each measured for nesting first, so no depth reaches a parser.
template <typename Consume> void readGauged(std::istream& input, Consume&& consume)
{
    JSONCoding::NestingGauge gauge(deepestNesting);
    std::string chunk(chunkBytes, '\0');
    while (input.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || input.gcount() > 0) {
        const std::string_view piece(chunk.data(), static_cast<std::size_t>(input.gcount()));
        if (!gauge.feed(piece)) {
            refuse("import-nesting: deeper than " + std::to_string(deepestNesting));
        }
        consume(piece);
    }
}

// How a CSV file's bytes become UTF-8 text, judged on the whole file before any row is read: UTF-16 when it begins
// with that byte-order mark (a spreadsheet's "Unicode text"), UTF-8 when all of it is, and otherwise Windows-1252, the
// code page spreadsheets save in, never with its bytes replaced.
class CSVTextDecoding {
public:
    // Reads `input` through and rewinds it to where it stood.
    static CSVTextDecoding judged(std::istream& input)
    {
        const auto begin = input.tellg();
        if (begin == std::istream::pos_type(-1)) {
            throw std::logic_error("an import is read from a seekable stream");
        }
        std::array<char, 2> mark{};
        input.read(mark.data(), mark.size());
        const auto order =
            UTF16::markedByteOrder(std::string_view(mark.data(), static_cast<std::size_t>(input.gcount())));
        input.clear();
        input.seekg(begin);
        if (order) {
            return CSVTextDecoding(UTF16::Decoder(*order));
        }
        std::string chunk(chunkBytes, '\0');
        UTF8::StreamCheck utf8;
        while (!utf8.failed() &&
               (input.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || input.gcount() > 0)) {
            utf8.feed(std::string_view(chunk.data(), static_cast<std::size_t>(input.gcount())));
        }
        input.clear();
        input.seekg(begin);
        return CSVTextDecoding(!utf8.valid());
    }

    const char* encoding() const
    {
        return m_utf16 ? TextEncoding::utf16 : m_windows1252 ? TextEncoding::windows1252 : TextEncoding::utf8;
    }

    std::string decoded(std::string_view piece)
    {
        if (m_utf16) {
            return m_utf16->feed(piece);
        }
        return m_windows1252 ? LegacyEncoding::windows1252ToUTF8(piece) : std::string(piece);
    }

    // What the last piece left unfinished.
    std::string finished() { return m_utf16 ? m_utf16->finish() : std::string(); }

private:
    explicit CSVTextDecoding(bool windows1252)
        : m_windows1252(windows1252)
    {
    }
    explicit CSVTextDecoding(UTF16::Decoder utf16)
        : m_utf16(utf16)
    {
    }

    bool m_windows1252 = false;
    std::optional<UTF16::Decoder> m_utf16;
};

// The delimiter a first line "sep=;" names, as spreadsheets write it for one another (some tools quote the line:
// "\"sep=,\""); the line is then taken off `text`. A byte-order mark may stand before it.
std::optional<char> declaredDelimiter(std::string_view& text)
{
    auto line = withoutByteOrderMark(text);
    const bool quoted = line.starts_with('"');
    if (quoted) {
        line.remove_prefix(1);
    }
    if (line.size() < 5 || Text::lowercased(line.substr(0, 4)) != "sep=") {
        return std::nullopt;
    }
    const char delimiter = line[4];
    auto rest = line.substr(5);
    if (quoted && !rest.starts_with('"')) {
        return std::nullopt;
    }
    rest.remove_prefix(quoted ? 1 : 0);
    if (rest.starts_with('\r')) {
        rest.remove_prefix(1);
    }
    if (delimiter == '"' || delimiter == '\r' || delimiter == '\n' || !(rest.empty() || rest.starts_with('\n'))) {
        return std::nullopt;
    }
    text = rest.empty() ? rest : rest.substr(1);
    return delimiter;
}

} // namespace

Format formatOf(const std::string& fileName)
{
    std::string lowered = fileName;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    return lowered.ends_with(".csv") ? Format::csv : Format::json;
}

std::string_view toString(Format format)
{
    return format == Format::csv ? "csv" : "json";
}

Contents readFile(const std::filesystem::path& file, Format format, const ItemSink& sink)
{
    if (std::filesystem::file_size(file) > maximumFileBytes) {
        refuse("import-file-too-large");
    }
    std::ifstream input(file, std::ios::binary);
    if (!input) {
        throw std::filesystem::filesystem_error("cannot open import file", file,
                                                std::make_error_code(std::errc::no_such_file_or_directory));
    }
    return format == Format::csv ? readCSV(input, sink) : readJSON(input, sink);
}

Contents readJSON(std::istream& input, const ItemSink& sink)
{
    Contents contents;
    ItemDelivery deliver(contents, sink);
    std::optional<bool> bareList;
    std::optional<JSONCoding::JSONArrayStream> stream;
    std::string opening;
    const auto start = [&] {
        JSONCoding::JSONArrayStream::Options options;
        if (!*bareList) {
            options.arrayPath = {"collectionItems"};
        }
        options.members = itemMembers();
        options.depthLimit = deepestNesting;
        options.elementBytes = maximumEnvelopeBytes;
        options.inputBytes = maximumFileBytes;
        stream.emplace(std::move(options), [&](nlohmann::json&& element, std::size_t) {
            deliver(CollectionExportItemCoding::decode(element));
        });
        stream->feed(opening);
        opening.clear();
    };
    readGauged(input, [&](std::string_view piece) {
        if (stream) {
            stream->feed(piece);
            return;
        }
        // Only white space comes before the decision, so nothing is kept until it is made.
        static_cast<void>(opensList(piece, bareList));
        if (bareList) {
            opening = piece;
            start();
        }
    });
    if (!stream) {
        throw JSONCoding::DecodingError("Expected a collection document or a list of items");
    }
    stream->finish();
    if (!*bareList) {
        readEnvelope(stream->envelope(), stream->readArray(), contents);
    }
    return contents;
}

Contents readCSV(std::istream& input, const ItemSink& sink)
{
    auto decoding = CSVTextDecoding::judged(input);
    Contents contents;
    contents.encoding = decoding.encoding();
    ItemDelivery deliver(contents, sink);
    std::optional<CSVColumns> columns;
    std::optional<CollectionCSV::Reader> reader;
    const auto feed = [&](std::string_view text) {
        if (text.empty()) {
            return;
        }
        if (!reader) {
            // The header line says how the cells are separated, unless a spreadsheet's "sep=" line before it does; a
            // semicolon file writes its decimals with commas.
            const auto declared = declaredDelimiter(text);
            const char delimiter = declared ? *declared : CollectionCSV::detectDelimiter(text);
            reader.emplace(
                [&, decimalComma = delimiter == ';'](std::vector<std::string>&& cells) {
                    if (!columns) {
                        columns.emplace(cells, decimalComma);
                        return;
                    }
                    deliver(columns->item(cells));
                },
                CollectionCSV::Reader::Limits{.maximumCellBytes = maximumCellBytes,
                                              .maximumCellsPerRow = maximumCellsPerRow},
                delimiter);
        }
        reader->feed(text);
    };
    std::string chunk(chunkBytes, '\0');
    while (input.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || input.gcount() > 0) {
        feed(decoding.decoded(std::string_view(chunk.data(), static_cast<std::size_t>(input.gcount()))));
    }
    feed(decoding.finished());
    if (reader) {
        reader->finish();
    }
    if (columns) {
        contents.unreadColumns = columns->unreadColumns();
    }
    return contents;
}

CSVColumns::CSVColumns(const std::vector<std::string>& header, bool decimalComma)
    : m_columns(columnCount, -1)
    , m_decimalComma(decimalComma)
{
    std::set<std::string_view> seen;
    std::vector<std::string> repeated;
    for (std::size_t position = 0; position < header.size(); ++position) {
        const auto& name = header[position];
        if (name.empty()) {
            continue;
        }
        if (!seen.insert(name).second) {
            repeated.push_back(name);
            continue;
        }
        // Of two names for one column the first in the header counts; the other is not read.
        if (const auto column = columnNamed(name); column && m_columns[static_cast<std::size_t>(*column)] < 0) {
            m_columns[static_cast<std::size_t>(*column)] = static_cast<int>(position);
        } else if (!Text::isBlank(headerName(name))) {
            m_unread.emplace_back(headerName(name));
        }
    }
    if (!repeated.empty()) {
        std::string names;
        for (const auto& name : repeated) {
            names += (names.empty() ? "" : ", ") + name;
        }
        refuse("import-header: repeated " + names);
    }
    if (m_columns[cardName] < 0 && m_columns[simpleName] < 0 && m_columns[internalCardID] < 0 &&
        m_columns[catalogProviderID] < 0) {
        refuse("import-header: none of Card Name, Internal Card ID, Catalog Provider ID");
    }
}

std::optional<FoilType> CSVColumns::finishOf(const std::optional<std::string>& finishCell,
                                             const std::optional<std::string>& foilCell,
                                             const std::optional<std::string>& reverseCell)
{
    // A finish word other than plain decides; a yes in a "Reverse Holo" or "Foil" column outweighs a plain one.
    const auto named = parseFoilType(finishCell);
    if (named && *named != FoilType::standard) {
        return named;
    }
    const auto reverse = reverseCell ? markOf(*reverseCell) : std::nullopt;
    if (reverse == true) {
        return FoilType::reverseHolofoil;
    }
    // A "Foil" column holds a mark or, in some tools, the finish's own word.
    const auto foil = foilCell ? markOf(*foilCell) : std::nullopt;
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

CollectionExportItem CSVColumns::item(const std::vector<std::string>& cells) const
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
    const auto finishCell = word({foilType, variant, finish});
    if (const auto type = finishOf(finishCell, word({foilFlag}), word({reverseHoloFlag}))) {
        item.variantKey = std::string(canonicalVariantKey(*type));
        item.variantName = std::string(displayName(*type));
        item.foilType = std::string(toString(*type));
    } else {
        item.variantName = finishCell;
    }
    if (const auto quantityCell = text({quantity})) {
        const auto count = countOf(*quantityCell, m_decimalComma);
        item.quantity = count.value_or(0);
        item.quantityUnreadable = !count;
    }
    item.conditionCode = word({condition});
    item.languageCode = word({language});
    // A file without a language column holds cards in the default language.
    if (m_columns[static_cast<std::size_t>(language)] < 0) {
        item.languageCode = std::string(defaultLanguageCode);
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
    return item;
}

} // namespace tessavane::CollectionImportReader
