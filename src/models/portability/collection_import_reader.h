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
// those other collection tools use: "Name", "Number", "Card Number", "Qty", "Count", "Set Code"). CSV that is not
// UTF-8 gives no rows, judged before the first row is handed on. Every refusal is an AppError::database whose detail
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

struct Contents {
    std::vector<CollectionExportItem> items;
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
    explicit CSVColumns(const std::vector<std::string>& header);
    CollectionExportItem item(const std::vector<std::string>& cells) const;

private:
    // The first of the names whose column the row has and whose cell is not empty.
    const std::string* cell(const std::vector<std::string>& cells, std::initializer_list<int> columns) const;

    std::vector<int> m_columns;
};

} // namespace CollectionImportReader

} // namespace tessavane
