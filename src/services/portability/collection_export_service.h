#pragma once

#include "models/portability/collection_export_document.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tessavane {

class SQLiteDatabase;

// Builds the export document of a mode from the database and writes it as JSON or CSV. Keeps no state between calls.
class CollectionExportService {
public:
    explicit CollectionExportService(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // The rows of the mode with their canonical variant fields; a whole-collection export adds the locations, the
    // wishlist and the confirmed owned variants (when there are any), a wishlist export the wishlist. Throws the
    // first database error met.
    CollectionExportDocument document(const CollectionExportMode& mode, bool includePurchase, bool includeEstimates,
                                      const std::string& appVersion);

    static std::string jsonData(const CollectionExportDocument& document);
    // The mode's layout: header row, one row per item, no final line feed.
    static std::string csv(const CollectionExportMode& mode, const std::vector<CollectionExportItem>& items);

    // Each replaces the file atomically; a failure leaves it as it was.
    static void writeJSON(const CollectionExportDocument& document, const std::filesystem::path& file);
    static void writeCSV(const CollectionExportMode& mode, const std::vector<CollectionExportItem>& items,
                         const std::filesystem::path& file);
    // The mode's CSV written as its rows are read, byte for byte what writeCSV writes of document()'s rows, without
    // holding the document; atomic as writeCSV is. Throws the first database or file error met.
    void exportCSV(const CollectionExportMode& mode, bool includePurchase, bool includeEstimates,
                   const std::filesystem::path& file);

    static constexpr const char* collectionJSONFileName = "tessavane-collection.json";
    static constexpr const char* collectionCSVFileName = "tessavane-collection.csv";
    static constexpr const char* selectionJSONFileName = "tessavane-selection.json";

private:
    SQLiteDatabase& m_db;
};

} // namespace tessavane
