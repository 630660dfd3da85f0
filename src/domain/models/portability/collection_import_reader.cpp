/*
 * Reads a collection from a JSON or CSV file piece by piece and turns it into export items.
 * readFile() checks the size and picks the reader. For JSON, a GaugedBuffer measures the nesting
 * and feeds the parser, whose events ImportSAX gathers into one small value at a time; for CSV,
 * the first row becomes the CSVColumns that interpret the later rows. Both ways end in
 * ItemDelivery, which counts the items and passes them to the sink or collects them. With a sink,
 * items arrive while reading is still going on, so an exception can follow items already handed
 * over.
 */
#include "domain/models/portability/collection_import_reader.h"

#include "domain/models/portability/collection_csv.h"
#include "domain/models/portability/collection_export_document.h"
#include "foundation/errors/app_error.h"
#include "foundation/json/json_coding.h"
#include "foundation/json/json_documents.h"
#include "foundation/json/json_fields.h"
#include "foundation/text/utf8_validation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <streambuf>

namespace tessavane::CollectionImportReader {
namespace {

// 65536 bytes, the size of one read in both the JSON and the CSV path.
constexpr std::size_t chunkBytes = 1 << 16;

// Indexes into columnNames and into CSVColumns' positions. The order has to be that of
// columnNames, and columnCount has to stay last, since it gives both their size.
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
    columnCount,
};

// The headings are compared letter for letter, so case and spaces count. Headings that are not
// here, such as Owned or Missing of the set checklist, are skipped on import.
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
                                                                "Pricing Updated At"};

[[noreturn]] void refuse(const std::string& reason)
{
    throw AppError::database(reason);
}

// An optional sign and digits only; none for anything else or an overflow.
std::optional<std::int64_t> decimalInteger(std::string_view text)
{
    // std::from_chars takes a minus sign but no plus sign, so the plus is removed here. A minus
    // straight after it is refused, or "+-5" would be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end has to be reached as well: for "12x" the conversion stops successfully at the x, and
    // the result is still none.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The pieces of an input, each one checked before the parser sees it: the nesting of a JSON text is measured
// first, so no depth reaches the parser's own bookkeeping.
class GaugedBuffer : public std::streambuf {
public:
    GaugedBuffer(std::istream& input, int nestingLimit)
        : m_input(input)
        , m_gauge(nestingLimit)
    {
    }

protected:
    // Called when the parser has used up the current chunk. The next one replaces it in the same
    // array, so memory use does not grow with the file.
    int_type underflow() override
    {
        m_input.read(m_chunk.data(), static_cast<std::streamsize>(m_chunk.size()));
        const auto count = static_cast<std::size_t>(m_input.gcount());
        if (count == 0) {
            return traits_type::eof();
        }
        // The whole chunk is measured before setg() makes it visible, so the parser gets no byte
        // of a chunk that goes too deep.
        if (!m_gauge.feed(std::string_view(m_chunk.data(), count))) {
            refuse("import-nesting: deeper than " + std::to_string(deepestNesting));
        }
        setg(m_chunk.data(), m_chunk.data(), m_chunk.data() + count);
        // The first byte is returned without being consumed. The conversion matters for a byte of
        // 0xFF, which as a plain negative char could be mistaken for the end of input.
        return traits_type::to_int_type(m_chunk[0]);
    }

private:
    std::istream& m_input;
    JSONCoding::NestingGauge m_gauge;
    std::array<char, chunkBytes> m_chunk{};
};

// Takes the number of rows already held, before the new one is added. So exactly maximumRows rows
// fit, and the next one throws.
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
        // Items are counted here and not by the size of the contents, because that stays empty
        // when a sink takes them.
        requireRoom(m_count++);
        if (m_sink) {
            m_sink(std::move(item));
        } else {
            m_contents.items.push_back(std::move(item));
        }
    }

private:
    // Both are references, so the contents and the sink have to outlive the delivery.
    Contents& m_contents;
    const ItemSink& m_sink;
    std::size_t m_count = 0;
};

// Builds one value at a time below the document (each item of a list, each member of the document) and hands it
// on, so the whole document is never one tree.
class ImportSAX : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit ImportSAX(const ItemSink& sink)
        : m_deliver(m_contents, sink)
    {
    }

    // The scalar events all go to value(), which decides by the current position whether the
    // scalar belongs to a value being built or is one by itself.
    bool null() override { return value(nullptr); }
    bool boolean(bool flag) override { return value(flag); }
    bool number_integer(number_integer_t number) override { return value(number); }
    bool number_unsigned(number_unsigned_t number) override { return value(number); }
    bool number_float(number_float_t number, const string_t&) override { return value(number); }
    bool string(string_t& text) override { return value(std::move(text)); }
    bool binary(binary_t&) override { throw JSONCoding::DecodingError("Unexpected binary value"); }

    bool start_object(std::size_t) override { return open(nlohmann::json::object()); }
    bool start_array(std::size_t) override { return open(nlohmann::json::array()); }
    bool key(string_t& name) override
    {
        // With nothing being built, the key is a member of the document itself. Otherwise it names
        // the next element of the innermost open container.
        if (m_building.empty()) {
            m_member = name;
        } else {
            m_keys.back() = name;
        }
        return true;
    }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override
    {
        // Throwing here means that broken JSON ends in the same error type as a wrong shape does.
        throw JSONCoding::DecodingError(error.what());
    }

    // To be called once, after parsing, as it moves the contents out. A bare list has no members
    // to check, while a document needs each of the listed keys and the right format name.
    // enrichedVariants is not in the list and may be absent.
    Contents finish()
    {
        if (m_topIsArray) {
            return std::move(m_contents);
        }
        for (const char* required : {"format", "version", "format_version", "exportedAt", "appVersion",
                                     "collectionItems", "locations", "wishlist"}) {
            if (!m_seen.contains(required)) {
                throw JSONCoding::DecodingError(std::string("Missing key: ") + required);
            }
        }
        if (m_format != CollectionExportDocument::formatName) {
            throw AppError::database("Unsupported export format");
        }
        return std::move(m_contents);
    }

private:
    // Containers open: 1 inside the top level, 2 inside a document's list.
    int depth() const { return static_cast<int>(m_depth); }

    // A scalar has three possible places: inside a value being built, alone as the whole text,
    // which is refused, or directly in the document or in a list, where it is a finished unit.
    bool value(nlohmann::json scalar)
    {
        if (!m_building.empty()) {
            insert(std::move(scalar));
        } else if (depth() == 0) {
            throw JSONCoding::DecodingError("Expected a collection document or a list of items");
        } else {
            deliver(std::move(scalar));
        }
        return true;
    }

    // Decides whether a container is walked through or built. The top level and a document's
    // direct lists are only noted, which keeps them from becoming one large tree; a container
    // below them starts a unit. In {"collectionItems":[{"grade":"9"}]} the outer object and the
    // list are noted, and the inner object is built.
    bool open(nlohmann::json container)
    {
        // Containers that are only noted count as well, so the limit is for the depth of the text
        // and not for that of the unit.
        if (++m_depth > deepestNesting) {
            refuse("import-nesting: deeper than " + std::to_string(deepestNesting));
        }
        if (!m_building.empty()) {
            // The pointer stays valid while the container is open: its parent gets no new element
            // until this one is closed, so the parent's storage does not move.
            m_building.push_back(&insert(std::move(container)));
            m_keys.emplace_back();
            return true;
        }
        const int level = depth() - 1;
        if (level == 0) {
            m_topIsArray = container.is_array();
            return true;
        }
        if (!m_topIsArray && level == 1 && container.is_array()) {
            m_memberIsList = true;
            // Lists are recorded here, as they do not pass through addMember() as a whole. An
            // empty list therefore counts as present.
            m_seen.insert(m_member);
            return true;
        }
        m_unit = std::move(container);
        m_building.push_back(&m_unit);
        m_keys.emplace_back();
        return true;
    }

    bool close()
    {
        // The depth is lowered first, so the test below sees the level that is left after closing:
        // 1 means that a list of the document has just ended.
        --m_depth;
        if (!m_building.empty()) {
            m_building.pop_back();
            m_keys.pop_back();
            // The outermost container of the unit has closed, so the unit is complete and can be
            // handed on.
            if (m_building.empty()) {
                deliver(std::move(m_unit));
            }
        } else if (!m_topIsArray && depth() == 1) {
            m_memberIsList = false;
        }
        return true;
    }

    // Adds to the innermost open container and returns the element in its final place, so that
    // open() can go on filling it. In an object, a repeated key replaces the earlier value.
    nlohmann::json& insert(nlohmann::json element)
    {
        auto& container = *m_building.back();
        if (container.is_array()) {
            container.push_back(std::move(element));
            return container.back();
        }
        return container[m_keys.back()] = std::move(element);
    }

    void deliver(nlohmann::json unit)
    {
        if (m_topIsArray) {
            addItem(unit);
        } else if (m_memberIsList) {
            addListElement(unit);
        } else {
            addMember(std::move(unit));
        }
    }

    void addItem(const nlohmann::json& object) { m_deliver(CollectionExportItemCoding::decode(object)); }

    // Items and enriched variants are kept. Locations and wishlist entries are decoded for the
    // check alone and then dropped, so a malformed one still stops the import. Elements of other
    // lists are ignored.
    void addListElement(const nlohmann::json& element)
    {
        if (m_member == "collectionItems") {
            addItem(element);
        } else if (m_member == "enrichedVariants") {
            // The variants have their own count, apart from that of the items.
            requireRoom(m_contents.enrichedVariants.size());
            m_contents.enrichedVariants.push_back(OwnedVariantExportCoding::decode(element));
        } else if (m_member == "locations") {
            static_cast<void>(CollectionExportCoding::decodeLocation(element));
        } else if (m_member == "wishlist") {
            static_cast<void>(CollectionExportCoding::decodeWishlistItem(element));
        }
    }

    void addMember(nlohmann::json value)
    {
        m_seen.insert(m_member);
        // The field readers look a value up by key in an object, so the single value is wrapped in
        // one. Their errors can then name the member.
        const nlohmann::json holder{{m_member, std::move(value)}};
        const char* key = m_member.c_str();
        if (m_member == "format") {
            m_format = JSONFields::requiredText(holder, key);
        } else if (m_member == "exportedAt" || m_member == "appVersion") {
            static_cast<void>(JSONFields::requiredText(holder, key));
        } else if (m_member == "version" || m_member == "format_version") {
            static_cast<void>(JSONFields::requiredInteger(holder, key));
        } else if (m_member == "collectionItems" || m_member == "locations" || m_member == "wishlist" ||
                   m_member == "enrichedVariants") {
            throw JSONCoding::DecodingError("Expected an array: " + m_member);
        }
    }

    // Declared before m_deliver, which keeps a reference to it. For the same reason an ImportSAX
    // must stay where it was made.
    Contents m_contents;
    ItemDelivery m_deliver;
    std::size_t m_depth = 0;
    bool m_topIsArray = false;
    bool m_memberIsList = false;
    std::string m_member;
    std::set<std::string> m_seen;
    std::string m_format;
    nlohmann::json m_unit;
    // The open containers of the current unit, outermost first. m_keys runs beside it with one
    // entry for each, pushed and popped together; the entry of an array stays unused.
    std::vector<nlohmann::json*> m_building;
    std::vector<std::string> m_keys;
};

} // namespace

// Goes by the end of the name without regard to case: LIST.CSV is CSV, and any other name, even
// one without an extension, is taken as JSON.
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
    // The size is checked before anything is read. A file of exactly maximumFileBytes is still
    // accepted.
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
    GaugedBuffer buffer(input, deepestNesting);
    std::istream gauged(&buffer);
    ImportSAX sax(sink);
    // The result needs no check, because the handlers either return true or throw.
    nlohmann::json::sax_parse(gauged, &sax);
    return sax.finish();
}

Contents readCSV(std::istream& input, const ItemSink& sink)
{
    Contents contents;
    ItemDelivery deliver(contents, sink);
    // Empty until the first row has arrived; that row is the header and is not delivered as an
    // item.
    std::optional<CSVColumns> columns;
    CollectionCSV::Reader reader(
        [&](std::vector<std::string>&& cells) {
            if (!columns) {
                columns.emplace(cells);
                return;
            }
            deliver(columns->item(cells));
        },
        {.maximumCellBytes = maximumCellBytes, .maximumCellsPerRow = maximumCellsPerRow});
    UTF8::StreamCheck utf8;
    std::string chunk(chunkBytes, '\0');
    // The last read usually falls short and puts the stream into a failed state, though it did
    // bring bytes. The count is tested too, or the end of the file would be lost.
    while (input.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || input.gcount() > 0) {
        const std::string_view piece(chunk.data(), static_cast<std::size_t>(input.gcount()));
        utf8.feed(piece);
        reader.feed(piece);
    }
    reader.finish();
    // Text that is not UTF-8 is no CSV file of ours: it gives no rows.
    if (!utf8.valid()) {
        return {};
    }
    return contents;
}

// Notes at which position each known column stands, with -1 for one the file does not have. The
// header "Card Name,,Notes" gives cardName 0 and notes 2.
CSVColumns::CSVColumns(const std::vector<std::string>& header)
    : m_columns(columnCount, -1)
{
    std::set<std::string_view> seen;
    std::vector<std::string> repeated;
    for (std::size_t position = 0; position < header.size(); ++position) {
        const auto& name = header[position];
        // Unnamed columns are skipped before the test for repeats, so a header may have several of
        // them.
        if (name.empty()) {
            continue;
        }
        // A repeated name is refused even when it is not a known one. The names are gathered
        // first, so one message lists them together.
        if (!seen.insert(name).second) {
            repeated.push_back(name);
            continue;
        }
        const auto known = std::find(columnNames.begin(), columnNames.end(), name);
        if (known != columnNames.end()) {
            m_columns[static_cast<std::size_t>(known - columnNames.begin())] = static_cast<int>(position);
        }
    }
    if (!repeated.empty()) {
        std::string names;
        for (const auto& name : repeated) {
            names += (names.empty() ? "" : ", ") + name;
        }
        refuse("import-header: repeated " + names);
    }
    // At least one column has to identify the card. This is about the header; a row with an empty
    // cell there is still read.
    if (m_columns[cardName] < 0 && m_columns[internalCardID] < 0 && m_columns[catalogProviderID] < 0) {
        refuse("import-header: none of Card Name, Internal Card ID, Catalog Provider ID");
    }
}

// Tries the columns in the given order and returns the first cell with text. A column the file
// lacks, a row too short for it and an empty cell are treated alike. The pointer leads into cells
// and is valid as long as they are.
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
    // An absent cell has no value and so equals no text, which makes the flag false.
    const auto exactly = [&](int column, std::string_view expected) { return text({column}) == expected; };

    CollectionExportItem item;
    item.internalCardID = text({internalCardID});
    item.providerCardID = text({catalogProviderID});
    item.cardName = text({cardName}).value_or("");
    // Covers both headings used by the exports: "Set" and the checklist's "Set Name".
    item.setName = text({set, setName}).value_or("");
    item.seriesName = text({series}).value_or("");
    item.collectorNumber = text({collectorNumber});
    const auto finishCell = text({foilType, variant, finish});
    // A recognised finish fills the three variant fields in the common form, as
    // withCanonicalVariant() does. Other text is kept as the variant name, from which foilLabel()
    // can write it out again.
    if (const auto type = parseFoilType(finishCell)) {
        item.variantKey = std::string(canonicalVariantKey(*type));
        item.variantName = std::string(displayName(*type));
        item.foilType = std::string(toString(*type));
    } else {
        item.variantName = finishCell;
    }
    const auto quantityCell = text({quantity});
    // A missing or unreadable quantity counts as one copy: "2.5" gives 1. A number that can be
    // read is kept, so "0" stays 0.
    item.quantity = (quantityCell ? decimalInteger(*quantityCell) : std::nullopt).value_or(1);
    item.conditionCode = text({condition});
    item.languageCode = text({language});
    // These are the spellings the CSV export writes, "graded" here and "1" for the flags below;
    // another spelling, such as "Graded" or "yes", gives false.
    item.isGraded = exactly(rawGraded, "graded");
    item.gradingCompany = text({gradingCompany});
    item.grade = text({grade});
    item.certificationNumber = text({certificationNumber});
    item.purchasePrice = text({purchasePrice});
    item.purchaseCurrency = text({purchaseCurrency});
    item.purchaseDate = text({purchaseDate});
    item.locationPath = text({storageLocation});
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
