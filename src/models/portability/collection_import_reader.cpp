#include "models/portability/collection_import_reader.h"

#include "foundation/errors/app_error.h"
#include "foundation/json/json_array_stream.h"
#include "foundation/json/json_coding.h"
#include "foundation/json/json_documents.h"
#include "foundation/json/json_fields.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/utf16_decoding.h"
#include "foundation/text/utf8_validation.h"
#include "models/portability/collection_csv.h"
#include "models/portability/collection_export_document.h"
#include "models/portability/import_text_decoding.h"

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
// Enough of a file's start to see past a byte-order mark and the blank lines some tools write first.
constexpr std::size_t headBytes = 4096;

[[noreturn]] void refuse(const std::string& reason)
{
    throw AppError::database(reason);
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

// Feeds the input to `consume` in pieces, each measured for nesting first, so no depth reaches a parser; text in
// UTF-16 goes through `utf16` first.
template <typename Consume> void readGauged(std::istream& input, UTF16::Decoder* utf16, Consume&& consume)
{
    JSONCoding::NestingGauge gauge(deepestNesting);
    const auto take = [&](std::string_view text) {
        if (text.empty()) {
            return;
        }
        if (!gauge.feed(text)) {
            refuse("import-nesting: deeper than " + std::to_string(deepestNesting));
        }
        consume(text);
    };
    std::string chunk(chunkBytes, '\0');
    while (input.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || input.gcount() > 0) {
        const std::string_view piece(chunk.data(), static_cast<std::size_t>(input.gcount()));
        if (utf16) {
            take(utf16->feed(piece));
        } else {
            take(piece);
        }
    }
    if (utf16) {
        take(utf16->finish());
    }
}

// The decoder of a file that begins with a UTF-16 byte-order mark (as Windows tools save "Unicode" text); the
// input is left where it stood.
std::optional<UTF16::Decoder> utf16Decoder(std::istream& input)
{
    const auto begin = input.tellg();
    std::array<char, 2> mark{};
    input.read(mark.data(), mark.size());
    const auto order = UTF16::markedByteOrder(std::string_view(mark.data(), static_cast<std::size_t>(input.gcount())));
    input.clear();
    input.seekg(begin);
    return order ? std::optional(UTF16::Decoder(*order)) : std::nullopt;
}

// Notes a key of an item that is not ours, once, within a few names of bounded length.
class UnreadKeys {
public:
    explicit UnreadKeys(std::vector<std::string>& names)
        : m_names(names)
    {
    }

    void operator()(const std::string& key)
    {
        if (m_names.size() >= listedKeys || !m_seen.insert(key).second) {
            return;
        }
        m_names.emplace_back(UTF8::head(key, keyBytes));
    }

private:
    static constexpr std::size_t listedKeys = 20;
    static constexpr std::size_t keyBytes = 64;
    std::vector<std::string>& m_names;
    std::set<std::string> m_seen;
};

// The delimiter a first line "sep=;" names, as spreadsheets write it for one another (some tools quote the line:
// "\"sep=,\""); the line and its line end are then taken off `text`.
std::optional<char> declaredDelimiter(std::string_view& text)
{
    auto line = text;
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
    const bool lineEnds = rest.empty() || rest.starts_with('\n') || rest.starts_with('\r');
    if (delimiter == '"' || delimiter == '\r' || delimiter == '\n' || !lineEnds) {
        return std::nullopt;
    }
    rest.remove_prefix(rest.starts_with("\r\n") ? 2 : std::min<std::size_t>(rest.size(), 1));
    text = rest;
    return delimiter;
}

} // namespace

Format formatOf(std::string_view head)
{
    std::size_t at = 0;
    std::size_t step = 1;
    // Each character a UTF-16 file holds takes two bytes; the one that counts is its low byte.
    std::size_t low = 0;
    if (head.starts_with("\xEF\xBB\xBF")) {
        at = 3;
    } else if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) {
        step = 2;
        low = head.starts_with("\xFE\xFF") ? 1 : 0;
        at = 2;
    }
    for (; at + step <= head.size(); at += step) {
        const char character = head[at + low];
        const bool wide = step == 2 && head[at + 1 - low] != '\0';
        if (!wide && (character == ' ' || character == '\t' || character == '\r' || character == '\n')) {
            continue;
        }
        return !wide && (character == '{' || character == '[') ? Format::json : Format::csv;
    }
    return Format::csv;
}

Format formatOf(const std::filesystem::path& file)
{
    std::ifstream input(file, std::ios::binary);
    if (!input) {
        throw std::filesystem::filesystem_error("cannot open import file", file,
                                                std::make_error_code(std::errc::no_such_file_or_directory));
    }
    std::string head(headBytes, '\0');
    input.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(input.gcount()));
    return formatOf(std::string_view(head));
}

std::string_view toString(Format format)
{
    return format == Format::csv ? "csv" : "json";
}

Contents readFile(const std::filesystem::path& file, Format format, const ItemSink& sink, const Options& options)
{
    if (std::filesystem::file_size(file) > maximumFileBytes) {
        refuse("import-file-too-large");
    }
    std::ifstream input(file, std::ios::binary);
    if (!input) {
        throw std::filesystem::filesystem_error("cannot open import file", file,
                                                std::make_error_code(std::errc::no_such_file_or_directory));
    }
    std::string head(8, '\0');
    input.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(input.gcount()));
    // A ZIP (.xlsx, .ods, .numbers) or an old binary workbook (.xls): a spreadsheet's own file, not its text.
    if (head.starts_with("PK\x03\x04") || head.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        refuse("import-workbook");
    }
    input.clear();
    input.seekg(0);
    return format == Format::csv ? readCSV(input, sink, options) : readJSON(input, sink);
}

Contents readJSON(std::istream& input, const ItemSink& sink)
{
    Contents contents;
    ItemDelivery deliver(contents, sink);
    auto utf16 = utf16Decoder(input);
    if (utf16) {
        contents.encoding = "UTF-16";
    }
    UnreadKeys unread(contents.unreadKeys);
    std::optional<bool> bareList;
    std::optional<JSONCoding::JSONArrayStream> stream;
    std::string opening;
    bool markSeen = false;
    const auto start = [&] {
        JSONCoding::JSONArrayStream::Options options;
        if (!*bareList) {
            options.arrayPath = {"collectionItems"};
        }
        options.members = itemMembers();
        options.depthLimit = deepestNesting;
        options.elementBytes = maximumEnvelopeBytes;
        options.inputBytes = maximumFileBytes;
        options.skippedMember = [&](const std::string& key) { unread(key); };
        stream.emplace(std::move(options), [&](nlohmann::json&& element, std::size_t) {
            auto item = CollectionExportItemCoding::decode(element);
            item.plainAmounts = true;
            deliver(std::move(item));
        });
        stream->feed(opening);
        opening.clear();
    };
    readGauged(input, utf16 ? &*utf16 : nullptr, [&](std::string_view piece) {
        if (stream) {
            stream->feed(piece);
            return;
        }
        // A UTF-8 byte-order mark some editors write goes; only white space comes before the decision, so nothing
        // is kept until it is made.
        if (!markSeen) {
            markSeen = true;
            if (piece.starts_with("\xEF\xBB\xBF")) {
                piece.remove_prefix(3);
            }
        }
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

Contents readCSV(std::istream& input, const ItemSink& sink, const Options& options)
{
    auto decoding = ImportTextDecoding::judged(input, chunkBytes);
    Contents contents;
    contents.encoding = decoding.encoding();
    contents.strayRuns = decoding.strayRuns();
    ItemDelivery deliver(contents, sink);
    std::optional<CSVColumns> columns;
    std::optional<CollectionCSV::Reader> reader;
    // Set while the reader hands on a last row the file ends inside.
    bool rowCutShort = false;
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
                        columns.emplace(cells, decimalComma, options.defaultLanguageCode);
                        return;
                    }
                    auto item = columns->item(cells);
                    if (rowCutShort) {
                        item.textDamage = "cut-row";
                    }
                    deliver(std::move(item));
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
    contents.cutShort = decoding.endedInsideCharacter();
    if (reader) {
        rowCutShort = contents.cutShort;
        reader->finish();
    }
    if (columns) {
        contents.unreadColumns = columns->unreadColumns();
        contents.languageFromDefault = columns->gaveDefaultLanguage();
        contents.languageColumn = columns->hasLanguageColumn();
        contents.quantityColumn = columns->hasQuantityColumn();
    }
    return contents;
}

} // namespace tessavane::CollectionImportReader
