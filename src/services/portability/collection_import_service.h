#pragma once

#include "models/portability/import_preview.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tessavane {

class NotificationCenter;
class SQLiteDatabase;

// Imports an exported JSON or CSV file in two steps: a preview matched against the catalog, recorded as an import
// session, then a commit under a collision policy. Keeps no state between calls.
class CollectionImportService {
public:
    CollectionImportService(SQLiteDatabase& database, NotificationCenter& notifications)
        : m_db(database)
        , m_notifications(notifications)
    {
    }

    // Opens a session, reads the file as it parses it (JSON or text in columns, by what it holds) and matches
    // every row. A file that cannot be read leaves the collection as it was and its session open; the refusals are
    // those of CollectionImportReader.
    ImportPreview parse(const std::filesystem::path& file, const std::optional<std::string>& fileName,
                        ImportCollisionPolicy policy);

    // Creates the document's missing locations, writes the matched rows in one transaction (each copy once: rows
    // that merge into it add to its quantity), records the rows it could not import as issues, lists them in the
    // result, and completes the session; the collection change is announced once, after the commit. A copy whose
    // location cannot be made out fails; one with an empty path stays without a location. A row refused on its own (an
    // unknown reference, a value out of range) counts as failed; any other failure imports nothing. A preview already
    // committed is refused "import-already-committed" and nothing is written again.
    ImportResult commit(const ImportPreview& preview, ImportCollisionPolicy policy);

private:
    SQLiteDatabase& m_db;
    NotificationCenter& m_notifications;
};

} // namespace tessavane
