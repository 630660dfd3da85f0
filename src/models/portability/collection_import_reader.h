#pragma once

#include "models/owned_variants/owned_variant_export_record.h"
#include "models/portability/collection_export_document.h"
#include "models/portability/collection_export_item.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace tessavane {

// Reads an import file as it parses it, in pieces: a collection document or a bare list of items as JSON, item by
// item with only the item's own keys built, or CSV with its columns found by header name (this program's names and
// those other collection tools and spreadsheets use: "Name", "Product Name", "Number", "Qty", "Printing", "Foil",
// "Date Acquired", ... in any letter case), its delimiter found from the header line or a "sep=" line before it. CSV
// that begins with a UTF-16 byte-order mark is read as UTF-16, other CSV that is not UTF-8 as Windows-1252, judged
// before the first row is handed on. Every refusal is an AppError::database whose detail
// begins with the reason ("import-file-too-large", "import-header", ...); a JSON file that does not decode throws
// JSONCoding::DecodingError, a document of another format "Unsupported export format".
namespace CollectionImportReader {

inline constexpr std::uintmax_t maximumFileBytes = std::uintmax_t{256} << 20;
// Far more than any collection; bounds the preview's scratch file and the commit's time for a file of tiny rows.
inline constexpr std::size_t maximumRows = 200'000;
inline constexpr std::size_t maximumCellBytes = 1 << 20;
inline constexpr std::size_t maximumCellsPerRow = 4096;
inline constexpr int deepestNesting = 32;
// What a document may hold beside its items: its locations, wishlist and owned variants.
inline constexpr std::size_t maximumEnvelopeBytes = std::size_t{32} << 20;

// The language of copies read from a CSV file that has no language column.
inline constexpr std::string_view defaultLanguageCode = "en";

namespace TextEncoding {
inline constexpr char utf8[] = "UTF-8";
inline constexpr char windows1252[] = "Windows-1252";
inline constexpr char utf16[] = "UTF-16";
} // namespace TextEncoding

struct Contents {
    std::vector<CollectionExportItem> items;
    // The encoding the text was read in, one of TextEncoding's names.
    std::string encoding = TextEncoding::utf8;
    // The header cells of a CSV file that name no column read, or repeat one, in header order.
    std::vector<std::string> unreadColumns;
    std::vector<OwnedVariantExportRecord> enrichedVariants;
    // A document's storage locations; none for CSV and a bare list.
    std::vector<CollectionExportLocation> locations;
};

enum class Format { csv, json };

// "csv" for a name ending in ".csv" in any case; JSON otherwise, a missing name included.
Format formatOf(const std::string& fileName);
std::string_view toString(Format format);

// Takes each item as it is read, in file order; with a sink the contents hold no items.
using ItemSink = std::function<void(CollectionExportItem&&)>;

// A file over maximumFileBytes is refused unread.
Contents readFile(const std::filesystem::path& file, Format format, const ItemSink& sink = {});
Contents readCSV(std::istream& input, const ItemSink& sink = {});
Contents readJSON(std::istream& input, const ItemSink& sink = {});

// A CSV row's cells as an item, read through the header's column names.
class CSVColumns {
public:
    // Refuses "import-header" a header naming none of "Card Name", "Internal Card ID" and "Catalog Provider ID", or
    // naming one column twice.
    // `decimalComma`: the file writes "1,5" for one and a half (a semicolon file), so quantities are read that way.
    explicit CSVColumns(const std::vector<std::string>& header, bool decimalComma = false);
    // A quantity cell that cannot be read gives quantity 0 and marks the item quantityUnreadable.
    CollectionExportItem item(const std::vector<std::string>& cells) const;
    const std::vector<std::string>& unreadColumns() const { return m_unread; }

private:
    // The finish a finish column names, else the one a "Reverse Holo" or "Foil" yes/no column marks.
    static std::optional<FoilType> finishOf(const std::optional<std::string>& finishCell,
                                            const std::optional<std::string>& foilCell,
                                            const std::optional<std::string>& reverseCell);
    // The first of the names whose column the row has and whose cell is not empty.
    const std::string* cell(const std::vector<std::string>& cells, std::initializer_list<int> columns) const;

    std::vector<int> m_columns;
    bool m_decimalComma = false;
    std::vector<std::string> m_unread;
};

} // namespace CollectionImportReader

} // namespace tessavane
