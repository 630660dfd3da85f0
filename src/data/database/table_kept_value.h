#pragma once

#include "data/database/sqlite_database.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace tessavane {

// One value made from a table, with where the content stood when it was made: kept while no commit has changed a row
// of that table (SQLiteDatabase::changedKeysSince), whatever other tables' commits wrote, unlike ContentKeptValue. A
// commit of another connection, a reopen or changes this connection's journal no longer holds make it anew.
template <typename Value> class TableKeptValue {
public:
    explicit TableKeptValue(std::string table, std::string keyColumn)
        : m_table(std::move(table))
        , m_keyColumn(std::move(keyColumn))
    {
    }

    // The kept value while the table is as it was, else `make()`'s, kept for the next call.
    template <typename Make> std::shared_ptr<const Value> current(SQLiteDatabase& database, Make&& make)
    {
        // The keeper's lock is never held while the database is asked: a caller holding the database may come here.
        std::optional<SQLiteDatabase::ChangeMark> keptMark;
        std::shared_ptr<const Value> kept;
        {
            const std::lock_guard lock(m_mutex);
            keptMark = m_mark;
            kept = m_value;
        }
        if (kept && keptMark) {
            const auto changed = database.changedKeysSince(*keptMark);
            if (changed && !changed->contains(m_table)) {
                return kept;
            }
        }
        // Watched before the mark is taken, so the mark's answer covers every change after it.
        database.watchChanges(m_table, m_keyColumn);
        const auto mark = database.changeMark();
        auto value = std::make_shared<const Value>(make());
        if (mark) {
            const std::lock_guard lock(m_mutex);
            m_mark = mark;
            m_value = value;
        }
        return value;
    }

private:
    const std::string m_table;
    const std::string m_keyColumn;
    std::mutex m_mutex;
    std::optional<SQLiteDatabase::ChangeMark> m_mark;
    std::shared_ptr<const Value> m_value;
};

} // namespace tessavane
