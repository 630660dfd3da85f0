/*
 * Reads and writes the settings table, one key at a time or as a whole AppSettings. The
 * whole-record methods walk settingsKeys() and leave the conversion of each value to its entry,
 * while setSetting and deleteSetting do the writing for both paths. Loading can also write, when
 * the stored catalog source is not in its present spelling.
 */
#include "data/database/statement_values.h"
#include "data/stores/settings/settings_key.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/time/iso8601.h"

#include <map>

namespace tessavane {

std::optional<std::string> SettingsStore::setting(std::string_view key)
{
    return m_db.queryOne(
        "SELECT value FROM settings WHERE key = ?;", [&](SQLiteStatement& statement) { bindAll(statement, key); },
        [](SQLiteStatement& row) { return row.string(0); });
}

// A missing row compares unequal to "1" and so counts as off, whatever default AppSettings has.
bool SettingsStore::cloudSyncEnabled()
{
    return setting("cloud_sync_enabled") == std::optional<std::string>("1");
}

// The upsert needs a unique key column. It updates the row in place and renews updated_at even
// when the value is the same.
void SettingsStore::setSetting(std::string_view key, std::string_view value)
{
    m_db.run(
        "INSERT INTO settings (key, value, updated_at) VALUES (?, ?, ?) ON CONFLICT(key) DO UPDATE SET value = "
        "excluded.value, updated_at = excluded.updated_at;",
        [&](SQLiteStatement& statement) { bindAll(statement, key, value, std::string_view(ISO8601::nowString())); });
}

void SettingsStore::deleteSetting(std::string_view key)
{
    m_db.run("DELETE FROM settings WHERE key = ?;", [&](SQLiteStatement& statement) { bindAll(statement, key); });
}

AppSettings SettingsStore::loadSettings()
{
    // Held until the function returns, so it spans both the read and the possible rewrite of
    // catalog_source.
    auto access = m_db.exclusiveAccess();
    const auto rows = m_db.query("SELECT key, value FROM settings;", {},
                                 [](SQLiteStatement& row) { return std::pair(row.string(0), row.string(1)); });
    // The transparent std::less<> lets find() take the string_view keys without building a
    // std::string for each lookup.
    const std::map<std::string, std::string, std::less<>> stored(rows.begin(), rows.end());
    AppSettings settings;
    for (const auto& entry : settingsKeys()) {
        if (const auto found = stored.find(entry.key); found != stored.end()) {
            entry.decode(found->second, settings);
        }
    }
    // Legacy catalog source texts are rewritten once, here.
    if (const auto source = stored.find("catalog_source"); source != stored.end()) {
        const auto canonical = toString(settings.catalogSource);
        // This has to follow the decoding loop, which sets catalogSource. A legacy "automatic"
        // differs from the canonical text and is replaced; at the next load both match and nothing
        // is written.
        if (canonical != source->second) {
            setSetting("catalog_source", canonical);
        }
    }
    return settings;
}

void SettingsStore::saveSettings(const AppSettings& settings)
{
    m_db.transaction([&] {
        for (const auto& entry : settingsKeys()) {
            if (const auto text = entry.encode(settings)) {
                setSetting(entry.key, *text);
            } else {
                deleteSetting(entry.key);
            }
        }
    });
}

} // namespace tessavane
