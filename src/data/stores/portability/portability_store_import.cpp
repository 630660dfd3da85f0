/*
 * Keeps the record of an import and translates the text found in an import file into ids of this
 * database. A session is inserted first, issues are attached to it by its id, and completing it
 * writes the final counts and the completion time that marks it as done. The lookups return
 * nullopt for absent or unknown text, so the caller decides what an unmatched cell means.
 */
#include "data/database/statement_values.h"
#include "data/stores/locations/location_store.h"
#include "data/stores/portability/portability_store.h"
#include "foundation/ids/uuid.h"
#include "foundation/text/text_folding.h"
#include "foundation/time/iso8601.h"

namespace tessavane {
namespace {

// Runs a lookup that yields at most one id. The same value is bound to placeholders 1 to bindings,
// so a query that compares two columns with one text passes 2; with too few, the remaining
// placeholders would stay NULL and match nothing.
template <typename ID>
std::optional<ID> firstID(SQLiteDatabase& db, std::string_view sql, const std::string& value, int bindings = 1)
{
    return db.queryOne(
        sql,
        [&](SQLiteStatement& statement) {
            for (int index = 1; index <= bindings; ++index) {
                statement.bind(value, index);
            }
        },
        [](SQLiteStatement& row) { return ID(row.text(0).value_or("")); });
}

} // namespace

// The total starts at 0 and completed_at is not written; both are filled in by
// completeImportSession, so an import that stops midway can be told from a finished one.
void PortabilityStore::insertImportSession(const ImportSessionID& id, const std::optional<std::string>& fileName,
                                           std::string_view format, ImportCollisionPolicy policy)
{
    m_db.run("INSERT INTO import_sessions (id, source_file, format, rows_total, collision_policy, created_at) "
             "VALUES (?, ?, ?, 0, ?, ?);",
             bindValues(id, fileName, std::string(format), std::string(toString(policy)), ISO8601::nowString()));
}

void PortabilityStore::insertImportIssue(const ImportSessionID& sessionID, const std::string& originalJSON,
                                         const std::string& reason)
{
    m_db.run("INSERT INTO import_issues (id, session_id, original_json, reason, created_at) VALUES (?, ?, ?, ?, ?);",
             bindValues(UUID::random().lowercasedString(), sessionID, originalJSON, reason, ISO8601::nowString()));
}

// An id without a session row changes nothing, because this is a plain UPDATE.
void PortabilityStore::completeImportSession(const ImportSessionID& sessionID, std::int64_t rowsTotal,
                                             const ImportResult& counts)
{
    m_db.run("UPDATE import_sessions SET rows_total = ?, rows_imported = ?, rows_skipped = ?, rows_failed = ?, "
             "completed_at = ? WHERE id = ?;",
             bindValues(rowsTotal, counts.imported, counts.skipped, counts.failed, ISO8601::nowString(), sessionID));
}

// False both for a session still open and for an unknown id.
bool PortabilityStore::isImportSessionCompleted(const ImportSessionID& sessionID)
{
    return m_db.scalarInt("SELECT COUNT(*) FROM import_sessions WHERE id = ? AND completed_at IS NOT NULL;",
                          bindValues(sessionID)) > 0;
}

// Maps each location's path to its id in two spellings, joined by arrows and by chevrons. Keys are
// lowercased, so a lookup must pass its text through Text::lowercased too.
std::unordered_map<std::string, LocationID> PortabilityStore::locationPathIndex()
{
    std::unordered_map<std::string, LocationID> index;
    for (const auto& location : LocationStore(m_db).allLocations()) {
        std::string arrows;
        std::string chevrons;
        for (const auto& name : location.pathNames) {
            arrows += (arrows.empty() ? "" : " \u2192 ") + name;
            chevrons += (chevrons.empty() ? "" : " > ") + name;
        }
        // emplace keeps the first entry: if "Box" and "box" both exist at the top level, the one
        // that allLocations lists first wins. A top-level location has the same text in both
        // spellings, so its second emplace does nothing.
        index.emplace(Text::lowercased(chevrons), location.id);
        index.emplace(Text::lowercased(arrows), location.id);
    }
    return index;
}

std::optional<ConditionID> PortabilityStore::conditionID(const std::optional<std::string>& code)
{
    return code ? firstID<ConditionID>(m_db, "SELECT id FROM conditions WHERE code = ? LIMIT 1;", *code) : std::nullopt;
}

std::optional<LanguageID> PortabilityStore::languageID(const std::optional<std::string>& code)
{
    return code ? firstID<LanguageID>(m_db, "SELECT id FROM languages WHERE code = ? LIMIT 1;", *code) : std::nullopt;
}

// More lenient than languageID: it takes a code in any case or a language's name, and returns the
// stored code. "EN" finds "en" through lower(). NOCASE folds ASCII letters only, so "ESPAÑOL"
// would not match a stored "Español".
std::optional<std::string> PortabilityStore::languageCode(const std::optional<std::string>& codeOrName)
{
    if (!codeOrName) {
        return std::nullopt;
    }
    const auto cell = Text::trimmed(*codeOrName);
    // Several rows can match, so the ordering prefers an exact code, then a lowercased code, and a
    // name last. ?1 is one parameter used repeatedly, hence the single bind.
    return m_db.queryOne(
        "SELECT code FROM languages WHERE code = ?1 OR code = lower(?1) OR name = ?1 COLLATE NOCASE "
        "ORDER BY code = ?1 DESC, code = lower(?1) DESC LIMIT 1;",
        [&](SQLiteStatement& statement) { statement.bind(cell, 1); },
        [](SQLiteStatement& row) { return row.string(0); });
}

std::vector<std::pair<std::string, std::string>> PortabilityStore::languages()
{
    return m_db.query("SELECT code, name FROM languages ORDER BY sort_order, code;", {}, [](SQLiteStatement& row) {
        return std::pair{row.string(0), row.string(1)};
    });
}

// The text is tried against both name and code, which is why it is bound twice.
std::optional<GradingCompanyID> PortabilityStore::gradingCompanyID(const std::optional<std::string>& nameOrCode)
{
    return nameOrCode
               ? firstID<GradingCompanyID>(m_db, "SELECT id FROM grading_companies WHERE name = ? OR code = ? LIMIT 1;",
                                           *nameOrCode, 2)
               : std::nullopt;
}

} // namespace tessavane
