#include "data/database/statement_values.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "foundation/errors/app_error.h"

#include <sqlite3.h>
#include <string_view>
#include <vector>

namespace tessavane::embedded {
std::optional<std::string_view> dataResource(std::string_view name);
} // namespace tessavane::embedded

namespace tessavane {

namespace {

// The temporary tables and triggers of the tallies: two tables and seven triggers, all named with this prefix.
constexpr std::string_view tallyObjects =
    "SELECT COUNT(*) FROM sqlite_temp_master WHERE name GLOB 'sync_outbox_tally*';";
constexpr std::int64_t tallyObjectCount = 9;

std::string_view columnText(sqlite3_stmt* handle, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(handle, column));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(handle, column)))
                : std::string_view();
}

// The tallies counted in one walk of the entity index, reading each row's texts in place.
class OutboxTallyWalk {
public:
    struct Tally {
        std::string entityType;
        std::string operation;
        std::string status;
        std::int64_t attempts = 0;
        std::int64_t rows = 0;
    };

    void add(SQLiteStatement& row)
    {
        sqlite3_stmt* handle = row.handle();
        const auto entityID = columnText(handle, 0);
        const auto entityType = columnText(handle, 1);
        const auto status = columnText(handle, 2);
        const auto operation = columnText(handle, 3);
        const std::int64_t attempts = sqlite3_column_int64(handle, 4);
        ++tallyOf(entityType, operation, status, attempts).rows;
        if (status != "pending" && status != "failed" && status != "inFlight") {
            return;
        }
        // Rows come in entity order, so an entity's outstanding rows follow each other.
        if (m_entityRows > 0 && entityID == m_entityID && entityType == m_entityType) {
            if (++m_entityRows == 2) {
                ++m_duplicateEntities;
            }
            return;
        }
        m_entityID.assign(entityID);
        m_entityType.assign(entityType);
        m_entityRows = 1;
    }

    const std::vector<Tally>& tallies() const { return m_tallies; }
    std::int64_t duplicateEntities() const { return m_duplicateEntities; }

private:
    Tally& tallyOf(std::string_view type, std::string_view operation, std::string_view status, std::int64_t attempts)
    {
        for (auto& tally : m_tallies) {
            if (tally.attempts == attempts && tally.status == status && tally.entityType == type &&
                tally.operation == operation) {
                return tally;
            }
        }
        return m_tallies.emplace_back(Tally{.entityType = std::string(type),
                                            .operation = std::string(operation),
                                            .status = std::string(status),
                                            .attempts = attempts});
    }

    std::vector<Tally> m_tallies;
    std::int64_t m_duplicateEntities = 0;
    std::string m_entityID;
    std::string m_entityType;
    std::int64_t m_entityRows = 0;
};

std::string_view tallyScript()
{
    const auto script = embedded::dataResource("sql/sync_outbox_tally.sql");
    if (!script) {
        throw AppError::database("missing-sql-resource-sql/sync_outbox_tally.sql");
    }
    return *script;
}

} // namespace

void SyncOutboxStore::keepOutboxTalliesCurrent()
{
    // Current while this connection's objects are all there and no other connection committed since they were
    // filled; a reopened connection has lost them, a rolled-back fill never made them.
    if (m_db.scalarInt(tallyObjects) == tallyObjectCount &&
        m_db.scalarInt("SELECT COUNT(*) FROM temp.sync_outbox_tally_state WHERE data_version = "
                       "(SELECT data_version FROM pragma_data_version);") == 1) {
        return;
    }
    // In one write transaction, so no other connection commits between the walk and the triggers.
    m_db.transaction([&] {
        m_db.execute(tallyScript());
        OutboxTallyWalk walk;
        {
            auto statement = m_db.prepare("SELECT entity_id, entity_type, status, operation, attempt_count "
                                          "FROM sync_outbox INDEXED BY idx_sync_outbox_entity_rows "
                                          "ORDER BY entity_id, entity_type;");
            while (statement.step()) {
                walk.add(statement);
            }
        }
        for (const auto& tally : walk.tallies()) {
            m_db.run("INSERT INTO temp.sync_outbox_tally (entity_type, operation, status, attempt_count, rows) "
                     "VALUES (?, ?, ?, ?, ?);",
                     bindValues(tally.entityType, tally.operation, tally.status, tally.attempts, tally.rows));
        }
        m_db.run("INSERT INTO temp.sync_outbox_tally_state (id, duplicate_entities, data_version) "
                 "VALUES (1, ?, (SELECT data_version FROM pragma_data_version));",
                 bindValues(walk.duplicateEntities()));
    });
}

} // namespace tessavane
