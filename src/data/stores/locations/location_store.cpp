#include "data/stores/locations/location_store.h"

#include "data/stores/collection/collection_store.h"
#include "data/stores/sync/sync_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/time/iso8601.h"

#include <string>

namespace tessavane {

namespace {

constexpr char pathSeparator = '\x1f';

// The climb keeps the ids it has passed, so a parent cycle that reached the table from outside ends the walk (the
// path then falls back to the location's own name) instead of recursing forever.
constexpr const char* locationSelect =
    "SELECT loc.id, loc.parent_id, loc.name, loc.kind, loc.sort_order, loc.notes, loc.layout_columns, "
    "loc.layout_rows,\n"
    "(SELECT COALESCE(SUM(quantity), 0) FROM collection_items WHERE location_id = loc.id),\n"
    "COALESCE((WITH RECURSIVE climb AS (\n"
    "  SELECT id, parent_id, name, name AS path, char(31) || id || char(31) AS seen\n"
    "  FROM collection_locations WHERE id = loc.id\n"
    "  UNION ALL\n"
    "  SELECT p.id, p.parent_id, p.name, p.name || char(31) || climb.path, climb.seen || p.id || char(31)\n"
    "  FROM collection_locations p JOIN climb ON p.id = climb.parent_id\n"
    "  WHERE instr(climb.seen, char(31) || p.id || char(31)) = 0\n"
    ") SELECT path FROM climb WHERE parent_id IS NULL LIMIT 1), loc.name)\n";

std::vector<std::string> splitPath(const std::string& path)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (const char character : path) {
        if (character == pathSeparator) {
            if (!piece.empty()) {
                pieces.push_back(std::move(piece));
            }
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

CollectionLocation mapLocation(const SQLiteStatement& row)
{
    CollectionLocation location;
    location.id = LocationID(row.text(0).value_or(""));
    if (const auto parent = row.text(1)) {
        location.parentID = LocationID(*parent);
    }
    location.name = row.text(2).value_or("");
    location.kind = locationKindFromString(row.text(3).value_or("")).value_or(LocationKind::custom);
    location.sortOrder = row.optionalInt64(4).value_or(0);
    location.notes = row.text(5);
    location.layoutColumns = row.optionalInt64(6).value_or(3);
    location.layoutRows = row.optionalInt64(7).value_or(3);
    location.cardCount = row.optionalInt64(8).value_or(0);
    location.pathNames = splitPath(row.text(9).value_or(""));
    return location;
}

std::optional<std::string> parentText(const CollectionLocation& location)
{
    if (!location.parentID) {
        return std::nullopt;
    }
    return location.parentID->rawValue();
}

void bindLocationColumns(const CollectionLocation& location, SQLiteStatement& s, int first)
{
    s.bind(parentText(location), first);
    s.bind(location.name, first + 1);
    s.bind(toString(location.kind), first + 2);
    s.bind(location.sortOrder, first + 3);
    s.bind(location.notes, first + 4);
    s.bind(location.layoutColumns, first + 5);
    s.bind(location.layoutRows, first + 6);
}

std::string placeholders(std::size_t count)
{
    std::string text;
    for (std::size_t index = 0; index < count; ++index) {
        text += index == 0 ? "?" : ", ?";
    }
    return text;
}

} // namespace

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
    return m_db.query(std::string(locationSelect) + "FROM collection_locations loc ORDER BY loc.sort_order, loc.name;",
                      {}, mapLocation);
}

std::optional<CollectionLocation> LocationStore::location(const LocationID& id)
{
    return m_db.queryOne(
        std::string(locationSelect) + "FROM collection_locations loc WHERE loc.id = ?;",
        [&](SQLiteStatement& s) { s.bind(id.rawValue(), 1); }, mapLocation);
}

std::vector<LocationID> LocationStore::locationIDs(const LocationID& rootID)
{
    // UNION (not UNION ALL) drops ids already reached, so a cycle cannot keep the walk going.
    return m_db.query(
        "WITH RECURSIVE tree(id) AS (\n"
        "  SELECT id FROM collection_locations WHERE id = ?\n"
        "  UNION\n"
        "  SELECT c.id FROM collection_locations c JOIN tree ON c.parent_id = tree.id\n"
        ")\nSELECT id FROM tree;",
        [&](SQLiteStatement& s) { s.bind(rootID.rawValue(), 1); },
        [](SQLiteStatement& row) { return LocationID(row.string(0)); });
}

bool LocationStore::locationExists(const LocationID& id)
{
    return m_db.scalarInt("SELECT COUNT(*) FROM collection_locations WHERE id = ?;",
                          [&](SQLiteStatement& s) { s.bind(id.rawValue(), 1); }) > 0;
}

void LocationStore::requireAcyclicParent(const CollectionLocation& location)
{
    if (!location.parentID) {
        return;
    }
    // Walks up from the new parent; reaching the location itself means it would sit inside its own subtree.
    const auto loops = m_db.scalarInt("WITH RECURSIVE up(id) AS (\n"
                                      "  SELECT ?\n"
                                      "  UNION\n"
                                      "  SELECT l.parent_id FROM collection_locations l JOIN up ON l.id = up.id\n"
                                      "  WHERE l.parent_id IS NOT NULL\n"
                                      ")\nSELECT COUNT(*) FROM up WHERE id = ?;",
                                      [&](SQLiteStatement& s) {
                                          s.bind(location.parentID->rawValue(), 1);
                                          s.bind(location.id.rawValue(), 2);
                                      });
    if (loops > 0) {
        throw AppError::validation("A location cannot be placed inside itself");
    }
    if (!locationExists(*location.parentID)) {
        throw AppError::notFound("location");
    }
}

void LocationStore::enqueueLocationRecord(const LocationID& id, const CollectionLocation* location,
                                          SyncOperation operation)
{
    const auto metadata = SyncStore(m_db).entityMetadataRaw(SyncEntityType::location, id.rawValue());
    PersonalSyncRecord record;
    record.recordType = SyncEntityType::location;
    record.recordName = id.rawValue();
    record.syncVersion = metadata ? metadata->version + 1 : 1;
    record.originDeviceID = SyncStore(m_db).ensureInstallationIdentity(false);
    record.updatedAt = ISO8601::nowString();
    if (operation == SyncOperation::remove) {
        record.deleted = true;
        record.deletedAt = record.updatedAt;
    } else if (location) {
        record.fields = locationFields(*location);
    }
    record.payloadVersion = 1;
    SyncStore(m_db).enqueueOutbox(record, operation, true);
}

void LocationStore::insertLocation(const CollectionLocation& location, bool enqueueSync)
{
    const auto lock = m_db.exclusiveAccess();
    m_db.transaction([&] {
        requireAcyclicParent(location);
        m_db.run("INSERT INTO collection_locations (id, parent_id, name, kind, sort_order, notes, layout_columns, "
                 "layout_rows)\nVALUES (?, ?, ?, ?, ?, ?, ?, ?);",
                 [&](SQLiteStatement& s) {
                     s.bind(location.id.rawValue(), 1);
                     bindLocationColumns(location, s, 2);
                 });
        if (enqueueSync && location.id != CollectionLocation::mainID) {
            enqueueLocationRecord(location.id, &location, SyncOperation::create);
        }
    });
}

void LocationStore::updateLocation(const CollectionLocation& location, bool enqueueSync)
{
    const auto lock = m_db.exclusiveAccess();
    m_db.transaction([&] {
        const auto stored = this->location(location.id);
        if (!stored) {
            throw AppError::notFound("location");
        }
        if (CollectionLocation::isFixedLocation(location.id) && location.parentID != stored->parentID) {
            throw AppError::validation("This location cannot be moved");
        }
        requireAcyclicParent(location);
        m_db.run(
            "UPDATE collection_locations\n"
            "SET parent_id = ?, name = ?, kind = ?, sort_order = ?, notes = ?, layout_columns = ?, layout_rows = ?\n"
            "WHERE id = ?;",
            [&](SQLiteStatement& s) {
                bindLocationColumns(location, s, 1);
                s.bind(location.id.rawValue(), 8);
            });
        if (enqueueSync && location.id != CollectionLocation::mainID) {
            enqueueLocationRecord(location.id, &location, SyncOperation::update);
        }
    });
}

void LocationStore::deleteLocation(const LocationID& id, const std::optional<LocationID>& target, bool enqueueSync)
{
    const auto lock = m_db.exclusiveAccess();
    if (CollectionLocation::isFixedLocation(id)) {
        throw AppError::validation("This location cannot be deleted");
    }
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
    const auto list = placeholders(subtree.size());
    const auto bindSubtree = [&](SQLiteStatement& s, int first) {
        for (std::size_t index = 0; index < subtree.size(); ++index) {
            s.bind(subtree[index].rawValue(), first + static_cast<int>(index));
        }
    };
    const auto movedItems = m_db.query(
        "SELECT id FROM collection_items WHERE location_id IN (" + list + ");",
        [&](SQLiteStatement& s) { bindSubtree(s, 1); },
        [](SQLiteStatement& row) { return CollectionItemID(row.string(0)); });
    m_db.transaction([&] {
        if (!movedItems.empty()) {
            std::optional<std::string> targetText;
            if (target) {
                targetText = target->rawValue();
            }
            m_db.run("UPDATE collection_items SET location_id = ?, updated_at = ? WHERE location_id IN (" + list + ");",
                     [&](SQLiteStatement& s) {
                         s.bind(targetText, 1);
                         s.bind(ISO8601::nowString(), 2);
                         bindSubtree(s, 3);
                     });
            // The location path is part of the search row and of the item's synced fields.
            for (const auto& itemID : movedItems) {
                CollectionStore(m_db).reindexCollectionItem(itemID);
                if (enqueueSync) {
                    SyncStore(m_db).enqueueLocalCollectionChange(itemID, SyncOperation::update, {"locationID"});
                }
            }
        }
        for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
            m_db.run("DELETE FROM collection_locations WHERE id = ?;",
                     [&](SQLiteStatement& s) { s.bind(it->rawValue(), 1); });
            if (enqueueSync && *it != CollectionLocation::mainID) {
                enqueueLocationRecord(*it, nullptr, SyncOperation::remove);
            }
        }
    });
}

} // namespace tessavane
