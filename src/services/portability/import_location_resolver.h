#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/locations/location_store.h"
#include "foundation/ids/typed_id.h"
#include "models/portability/collection_export_document.h"
#include "models/portability/collection_export_item.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tessavane {

// A row that cannot be imported for a reason of its own, worded for the import's list of rows.
class ImportRowRefusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the imported copies go, inside the commit's transaction: the locations a document carries are matched to
// this collection's by id, else by their path of names, and created when neither matches, parents first; a path
// that names no location here is created level by level. Nothing is moved elsewhere silently: a copy whose location
// cannot be made out is refused.
class ImportLocationResolver {
public:
    explicit ImportLocationResolver(SQLiteDatabase& database);

    void adoptDocumentLocations(const std::vector<CollectionExportLocation>& locations);
    // The copy's location: the one its id names (as the document mapped it), else the one at its path; none when it
    // has an empty path (a copy kept without a location); the main location when it names neither. Throws
    // ImportRowRefusal for a location that cannot be made out.
    std::optional<LocationID> resolve(const CollectionExportItem& item);

private:
    LocationID locationAtPath(const std::string& path);
    std::optional<LocationID> createdDocumentLocation(const CollectionExportLocation& location, std::int64_t sortOrder);
    LocationID create(const LocationID& id, const std::optional<LocationID>& parentID, const std::string& name,
                      LocationKind kind, std::int64_t sortOrder);
    void remember(const LocationID& id, const std::string& path);

    LocationStore m_store;
    // Lower-cased paths joined by " > " and by " → ", the first location in list order winning.
    std::unordered_map<std::string, LocationID> m_byPath;
    // Each location's path as written, joined by " > ".
    std::unordered_map<std::string, std::string> m_pathOf;
    // The document's location ids, each with the location it stands for here; none when it could not be made out.
    std::unordered_map<std::string, std::optional<LocationID>> m_documentIDs;
};

} // namespace tessavane
