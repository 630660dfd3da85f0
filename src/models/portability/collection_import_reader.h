#pragma once

#include "models/owned_variants/owned_variant_export_record.h"
#include "models/portability/collection_export_document.h"
#include "models/portability/collection_export_item.h"
#include "models/portability/collection_import_csv_columns.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace tessavane {

// Reads an import file as it parses it, in pieces: a collection document or a bare list of items as JSON (UTF-8, or
// UTF-16 after its byte-order mark), item by item with only the item's own keys built, or CSV with its columns found by
// header name (this program's names and those other collection tools and spreadsheets use: "Name", "Product Name",
// "Number", "Qty", "Printing", "Foil", "Date Acquired", ... in any letter case), its delimiter found from the header
// line or a "sep=" line before it, its rows ended by any line end. Its text is decoded as ImportTextDecoding judges it
// before the first row is handed on, its byte-order mark dropped. JSON items and the rows of this program's own CSV
// layouts are marked plainAmounts. Every refusal is an AppError::database whose detail begins with the reason
// ("import-file-too-large", "import-header", ...); a JSON file that does not decode throws JSONCoding::DecodingError, a
// document of another format "Unsupported export format".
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
    // The encoding the text was read in: "UTF-8", "UTF-16" or "Windows-1252".
    std::string encoding = "UTF-8";
    // The header cells of a CSV file that name no column read, or repeat one, in header order.
    std::vector<std::string> unreadColumns;
    // The first few keys of a JSON file's items that are not ours, in the order met, each cut to a few bytes.
    std::vector<std::string> unreadKeys;
    // A CSV file has a quantity column; without one every row is one copy.
    bool quantityColumn = true;
    // Copies of a CSV file were given the default language: the file has no language column, or left their cell
    // empty.
    bool languageFromDefault = false;
    bool languageColumn = false;
    // A UTF-16 file that ends inside a character: its text ends at the last whole one.
    bool cutShort = false;
    // The runs of stray bytes a UTF-8 file holds; each row holding one is marked.
    std::size_t strayRuns = 0;
    std::vector<OwnedVariantExportRecord> enrichedVariants;
    // A document's storage locations; none for CSV and a bare list.
    std::vector<CollectionExportLocation> locations;
};

enum class Format { csv, json };

// By what the file holds, whatever its name: JSON when its first character, after any byte-order mark and white
// space, opens an object or a list; text in columns (CSV, tab-separated, a spreadsheet's Unicode text) otherwise.
Format formatOf(const std::filesystem::path& file);
// The same for the first bytes of a file.
Format formatOf(std::string_view head);
std::string_view toString(Format format);

// Takes each item as it is read, in file order; with a sink the contents hold no items.
using ItemSink = std::function<void(CollectionExportItem&&)>;

struct Options {
    // The language of the copies of a CSV file that has no language column; none leaves them without one.
    std::optional<std::string> defaultLanguageCode;
};

// A file over maximumFileBytes is refused unread, and so is a spreadsheet's workbook ("import-workbook").
Contents readFile(const std::filesystem::path& file, Format format, const ItemSink& sink = {},
                  const Options& options = {});
// A row the file ends inside, cut short, is marked textDamage "cut-row".
Contents readCSV(std::istream& input, const ItemSink& sink = {}, const Options& options = {});
Contents readJSON(std::istream& input, const ItemSink& sink = {});

} // namespace CollectionImportReader

} // namespace tessavane
