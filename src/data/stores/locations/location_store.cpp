/*
 * Keeps the tree of storage locations in the collection_locations table, where a row names its
 * parent by parent_id and a root has none. The tree reads share column fragments and one row
 * mapper, so card count and path are worked out in SQL at read time instead of being stored. Local
 * writes check the tree first, then write the row and its outbox record in one transaction, while
 * rows received through sync skip those checks. Deleting a location takes its whole subtree along,
 * after the copies in it have been relocated.
 */
#include "data/stores/locations/location_store.h"

#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/sync_outbox/sync_outbox_next_record.h"
#include "foundation/errors/app_error.h"
#include "foundation/time/iso8601.h"

#include <string>

namespace tessavane {

namespace {

// This is character 31, the one the path query inserts with char(31); the two have to change
// together, or splitPath returns the whole path as one piece.
constexpr char pathSeparator = '\x1f';

// The climb keeps the ids it has passed, so a parent cycle that reached the table from outside ends the walk (the
// path then falls back to the location's own name) instead of recursing forever.
constexpr const char* locationColumns =
    "SELECT loc.id, loc.parent_id, loc.name, loc.kind, loc.sort_order, loc.notes, loc.layout_columns, "
    "loc.layout_rows,\n";
constexpr const char* cardCountColumn =
    "(SELECT COALESCE(SUM(quantity), 0) FROM collection_items WHERE location_id = loc.id) AS card_count,\n";
// Puts each parent's name in front: for Row in Box in Shelf the path grows from Row to Box, Row
// and then Shelf, Box, Row. Only the step without a parent is taken, so a chain that ends at a
// missing parent also falls back to the plain name. Separators on both sides of each id in seen
// keep id 1 from matching inside 12.
constexpr const char* pathColumn =
    "COALESCE((WITH RECURSIVE climb AS (\n"
    "  SELECT id, parent_id, name, name AS path, char(31) || id || char(31) AS seen\n"
    "  FROM collection_locations WHERE id = loc.id\n"
    "  UNION ALL\n"
    "  SELECT p.id, p.parent_id, p.name, p.name || char(31) || climb.path, climb.seen || p.id || char(31)\n"
    "  FROM collection_locations p JOIN climb ON p.id = climb.parent_id\n"
    "  WHERE instr(climb.seen, char(31) || p.id || char(31)) = 0\n"
    ") SELECT path FROM climb WHERE parent_id IS NULL LIMIT 1), loc.name) AS path\n";

const std::string& locationSelect()
{
    // The path comes last because its fragment has no trailing comma. Callers append a FROM clause
    // and must alias the table as loc, the name the subqueries use.
    static const std::string select = std::string(locationColumns) + cardCountColumn + pathColumn;
    return select;
}

// Empty pieces are dropped, so an ancestor with an empty name leaves no entry and the result can
// be shorter than the location's depth.
std::vector<std::string> splitPath(const std::string& path)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (const char character : path) {
        if (character == pathSeparator) {
            if (!piece.empty()) {
                pieces.push_back(std::move(piece));
            }
            // A moved-from string has unspecified content, so it is cleared before the next name
            // is collected.
            piece.clear();
        } else {
            piece.push_back(character);
        }
    }
    if (!piece.empty()) {
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

// Reads by column name, so a query that uses it has to supply all of these columns, card_count and
// path included. An unrecognised kind becomes custom instead of failing the read.
CollectionLocation mapLocation(const SQLiteRowReader& row)
{
    CollectionLocation location;
    location.id = LocationID(row.text("id").value_or(""));
    location.parentID = row.optionalID<LocationID>("parent_id");
    location.name = row.text("name").value_or("");
    location.kind = locationKindFromString(row.text("kind").value_or("")).value_or(LocationKind::custom);
    location.sortOrder = row.optionalInt64("sort_order").value_or(0);
    location.notes = row.text("notes");
    location.layoutColumns = row.optionalInt64("layout_columns").value_or(3);
    location.layoutRows = row.optionalInt64("layout_rows").value_or(3);
    location.cardCount = row.optionalInt64("card_count").value_or(0);
    location.pathNames = splitPath(row.text("path").value_or(""));
    return location;
}

// parent_id, name, kind, sort_order, notes, layout_columns, layout_rows.
void bindLocationColumns(const CollectionLocation& location, StatementBinder& binder)
{
    // Insert binds the id before these seven values, update binds it after them for its WHERE
    // clause; a new column has to be added here and in both statements.
    binder(location.parentID, location.name, toString(location.kind), location.sortOrder, location.notes,
           location.layoutColumns, location.layoutRows);
}

void insertLocationRow(SQLiteDatabase& database, const CollectionLocation& location)
{
    database.run("INSERT INTO collection_locations (id, parent_id, name, kind, sort_order, notes, layout_columns, "
                 "layout_rows)\nVALUES (?, ?, ?, ?, ?, ?, ?, ?);",
                 [&](SQLiteStatement& s) {
                     StatementBinder binder(s);
                     binder(location.id);
                     bindLocationColumns(location, binder);
                 });
}

void updateLocationRow(SQLiteDatabase& database, const CollectionLocation& location)
{
    database.run(
        "UPDATE collection_locations\n"
        "SET parent_id = ?, name = ?, kind = ?, sort_order = ?, notes = ?, layout_columns = ?, layout_rows = ?\n"
        "WHERE id = ?;",
        [&](SQLiteStatement& s) {
            StatementBinder binder(s);
            bindLocationColumns(location, binder);
            binder(location.id);
        });
}

} // namespace

// The sync applier's appliedLocation reads these same keys back. An absent parent or absent notes
// leaves the key out, which the reader takes as a root or as no notes. Card count and path are
// derived values and are not sent.
SyncFieldMap LocationStore::locationFields(const CollectionLocation& location)
{
    SyncFieldMap fields{
        {"name", location.name},
        {"kind", std::string(toString(location.kind))},
        {"sortOrder", std::to_string(location.sortOrder)},
        {"layoutColumns", std::to_string(location.layoutColumns)},
        {"layoutRows", std::to_string(location.layoutRows)},
    };
    if (location.parentID) {
        fields["parentID"] = location.parentID->rawValue();
    }
    if (location.notes) {
        fields["notes"] = *location.notes;
    }
    return fields;
}

std::vector<CollectionLocation> LocationStore::allLocations()
{
    return m_db.query(locationSelect() + "FROM collection_locations loc ORDER BY loc.sort_order, loc.name;", {},
                      byColumnName(mapLocation));
}

std::optional<CollectionLocation> LocationStore::location(const LocationID& id)
{
    return m_db.queryOne(locationSelect() + "FROM collection_locations loc WHERE loc.id = ?;", bindValues(id),
                         byColumnName(mapLocation));
}

std::vector<CollectionLocation> LocationStore::childLocations(const LocationID& parentID)
{
    return m_db.query(locationSelect() +
                          "FROM collection_locations loc WHERE loc.parent_id = ? ORDER BY loc.sort_order, loc.name;",
                      bindValues(parentID), byColumnName(mapLocation));
}

LocationInventory LocationStore::locationInventory(const LocationID& id)
{
    LocationInventory inventory;
    // The literal 0 gives mapLocation the card_count column it expects without summing the
    // quantities twice; the real sum is filled in below.
    inventory.location = m_db.queryOne(std::string(locationColumns) + "0 AS card_count,\n" + pathColumn +
                                           "FROM collection_locations loc WHERE loc.id = ?;",
                                       bindValues(id), byColumnName(mapLocation));
    // Both totals from one pass over the location's (location_id, quantity) index.
    const auto totals =
        m_db.queryOne("SELECT COUNT(*), COALESCE(SUM(quantity), 0) FROM collection_items WHERE location_id = ?;",
                      bindValues(id), [](SQLiteStatement& row) { return std::pair(row.int64(0), row.int64(1)); });
    if (totals) {
        // Two rows with quantities 4 and 1 give a copyCount of 2 and a cardCount of 5.
        inventory.copyCount = totals->first;
        inventory.cardCount = totals->second;
    }
    if (inventory.location) {
        inventory.location->cardCount = inventory.cardCount;
    }
    return inventory;
}

// A shelf with 2 cards of its own, holding a box with 3, gives 5, whereas its card_count is 2. The
// walk starts from the table row, so an unknown id yields an empty tree.
std::int64_t LocationStore::subtreeCardCount(const LocationID& id)
{
    // UNION drops ids already reached, so a parent cycle cannot keep the walk going.
    return m_db.scalarInt(
        "WITH RECURSIVE tree(id) AS (\n"
        "  SELECT id FROM collection_locations WHERE id = ?\n"
        "  UNION\n"
        "  SELECT c.id FROM collection_locations c JOIN tree ON c.parent_id = tree.id\n"
        ")\nSELECT COALESCE(SUM(quantity), 0) FROM collection_items WHERE location_id IN (SELECT id FROM tree);",
        bindValues(id));
}

// The NULL test is needed beside NOT IN, because NULL NOT IN a non-empty list is NULL and would
// leave those copies uncounted.
std::int64_t LocationStore::unplacedCardCount()
{
    return m_db.scalarInt("SELECT COALESCE(SUM(quantity), 0) FROM collection_items\n"
                          "WHERE location_id IS NULL OR location_id NOT IN (SELECT id FROM collection_locations);");
}

// A child is reached only through its parent, so parents come first, and deleteLocation relies on
// that when it walks the list backwards. An unknown id gives an empty list.
std::vector<LocationID> LocationStore::locationIDs(const LocationID& rootID)
{
    // UNION (not UNION ALL) drops ids already reached, so a cycle cannot keep the walk going.
    return m_db.query(
        "WITH RECURSIVE tree(id) AS (\n"
        "  SELECT id FROM collection_locations WHERE id = ?\n"
        "  UNION\n"
        "  SELECT c.id FROM collection_locations c JOIN tree ON c.parent_id = tree.id\n"
        ")\nSELECT id FROM tree;",
        [&](SQLiteStatement& s) { bindAll(s, rootID.rawValue()); },
        [](SQLiteStatement& row) { return LocationID(row.string(0)); });
}

bool LocationStore::locationExists(const LocationID& id)
{
    return m_db.scalarInt("SELECT COUNT(*) FROM collection_locations WHERE id = ?;",
                          [&](SQLiteStatement& s) { bindAll(s, id.rawValue()); }) > 0;
}

// The loop test comes before the existence test: on an insert, a new location named as its own
// parent is not in the table yet and would otherwise be reported as not found.
void LocationStore::requireAcyclicParent(const CollectionLocation& location)
{
    if (!location.parentID) {
        return;
    }
    // Walks up from the new parent; reaching the location itself means it would sit inside its own subtree.
    const auto loops =
        m_db.scalarInt("WITH RECURSIVE up(id) AS (\n"
                       "  SELECT ?\n"
                       "  UNION\n"
                       "  SELECT l.parent_id FROM collection_locations l JOIN up ON l.id = up.id\n"
                       "  WHERE l.parent_id IS NOT NULL\n"
                       ")\nSELECT COUNT(*) FROM up WHERE id = ?;",
                       [&](SQLiteStatement& s) { bindAll(s, location.parentID->rawValue(), location.id.rawValue()); });
    // With Shelf above Box above Row, giving Shelf the parent Row walks Row, Box, Shelf, finds
    // Shelf once and throws.
    if (loops > 0) {
        throw AppError::validation("A location cannot be placed inside itself");
    }
    // The walk starts from the bound id whether or not a row has it, so a count of 0 does not
    // prove that the parent exists.
    if (!locationExists(*location.parentID)) {
        throw AppError::notFound("location");
    }
}

// Insert, update and delete call it inside the transaction that changes the row, so that the
// change and its outbox record are kept or dropped together.
void LocationStore::enqueueLocationRecord(const LocationID& id, const CollectionLocation* location,
                                          SyncOperation operation)
{
    SyncOutboxStore outbox(m_db);
    auto record = nextOutboxRecord(outbox, SyncEntityType::location, id.rawValue());
    record.originDeviceID = outbox.ensureInstallationIdentity();
    record.updatedAt = ISO8601::nowString();
    if (operation == SyncOperation::remove) {
        record.deleted = true;
        record.deletedAt = record.updatedAt;
    } else if (location) {
        record.fields = locationFields(*location);
    }
    outbox.enqueueOutbox(record, operation);
}

void LocationStore::insertLocation(const CollectionLocation& location, bool enqueueSync)
{
    // The parent check holds only while the tree stays as it was read, so check and write share
    // one exclusive hold and one transaction.
    const auto lock = m_db.exclusiveAccess();
    m_db.transaction([&] {
        requireAcyclicParent(location);
        insertLocationRow(m_db, location);
        if (enqueueSync && location.id != CollectionLocation::mainID) {
            enqueueLocationRecord(location.id, &location, SyncOperation::create);
        }
    });
}

void LocationStore::updateLocation(const CollectionLocation& location, bool enqueueSync)
{
    const auto lock = m_db.exclusiveAccess();
    m_db.transaction([&] {
        // The parameter hides the method of the same name, hence this->. Without the lookup, an
        // UPDATE for an unknown id would match no row and pass silently.
        const auto stored = this->location(location.id);
        if (!stored) {
            throw AppError::notFound("location");
        }
        // Compared with the stored parent, so a fixed location can still be saved with a new name
        // or layout while its parent is unchanged.
        if (CollectionLocation::isFixedLocation(location.id) && location.parentID != stored->parentID) {
            throw AppError::validation("This location cannot be moved");
        }
        requireAcyclicParent(location);
        updateLocationRow(m_db, location);
        if (enqueueSync && location.id != CollectionLocation::mainID) {
            enqueueLocationRecord(location.id, &location, SyncOperation::update);
        }
    });
}

// Skips the fixed-row rule as well, which is how a fixed row can come to lie below another
// location. The sync applier looks up the parent before it calls this.
void LocationStore::writeSyncedLocation(const CollectionLocation& location)
{
    const auto lock = m_db.exclusiveAccess();
    if (locationExists(location.id)) {
        updateLocationRow(m_db, location);
        return;
    }
    insertLocationRow(m_db, location);
}

void LocationStore::deleteLocation(const LocationID& id, const std::optional<LocationID>& target, bool enqueueSync)
{
    const auto lock = m_db.exclusiveAccess();
    if (CollectionLocation::isFixedLocation(id)) {
        throw AppError::validation("This location cannot be deleted");
    }
    // Collected up front, because the parent links that define the subtree vanish with the
    // deletes.
    const auto subtree = locationIDs(id);
    if (subtree.empty()) {
        throw AppError::notFound("location");
    }
    // A fixed row hung below another location by outside data still stays.
    for (const auto& member : subtree) {
        if (CollectionLocation::isFixedLocation(member)) {
            throw AppError::validation("This location cannot be deleted");
        }
    }
    if (target && !locationExists(*target)) {
        throw AppError::notFound("location");
    }
    const SQLiteInList subtreeList(subtree);
    const auto inSubtree = "location_id IN " + std::string(SQLiteInList::sql);
    // The ids have to be read before the UPDATE, which overwrites the location_id they are found
    // by.
    const auto movedItems =
        m_db.query("SELECT id FROM collection_items WHERE " + inSubtree + ";", bindValues(subtreeList),
                   [](SQLiteStatement& row) { return CollectionItemID(row.string(0)); });
    m_db.transaction([&] {
        if (!movedItems.empty()) {
            // The deleted binders' page and slot numbers mean nothing at the destination.
            m_db.run("UPDATE collection_items SET location_id = ?, page = NULL, slot = NULL, updated_at = ? WHERE " +
                         inSubtree + ";",
                     bindValues(target, ISO8601::nowString(), subtreeList));
            // The location path is part of the search row and of the item's synced fields.
            for (const auto& itemID : movedItems) {
                CollectionStore(m_db).reindexCollectionItem(itemID);
                if (enqueueSync) {
                    CollectionSyncRecordStore(m_db).enqueueLocalCollectionChange(itemID, SyncOperation::update,
                                                                                 {"locationID"});
                }
            }
        }
        // Backwards means children before parents: Shelf, Box, Row is deleted as Row, Box, Shelf,
        // so a row goes before the parent it points to, and the deletion records are queued in
        // that same order.
        for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
            m_db.run("DELETE FROM collection_locations WHERE id = ?;",
                     [&](SQLiteStatement& s) { bindAll(s, it->rawValue()); });
            if (enqueueSync && *it != CollectionLocation::mainID) {
                enqueueLocationRecord(*it, nullptr, SyncOperation::remove);
            }
        }
    });
}

} // namespace tessavane
