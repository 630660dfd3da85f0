/*
 * Makes a reference schema by running the program's own schema code on an in-memory database, then
 * compares the sqlite_master rows of another database with it, name by name. Statements on both
 * sides go through normalisedSQL, so a different layout does not count as a difference. The
 * reference is built when a comparison or an index lookup first asks for it, and is then shared by
 * both.
 */
#include "data/stores/catalog_snapshot/catalog_schema_shape.h"

#include "data/database/sqlite_database.h"
#include "data/stores/catalog/card_name_folds.h"
#include "data/stores/catalog_distribution/catalog_reconciliation_store.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace tessavane::CatalogSchemaShape {
namespace {

struct Reference {
    // Every new database has these.
    std::map<std::string, SchemaObject> required;
    // Made on first use: a file may lack them.
    std::map<std::string, SchemaObject> madeOnUse;
    // Each index's statement as SQLite stored it in the new database.
    std::map<std::string, std::string> indexStatements;
};

std::map<std::string, SchemaObject> byName(const std::vector<SchemaObject>& objects)
{
    std::map<std::string, SchemaObject> named;
    for (const auto& object : objects) {
        named.emplace(object.name, object);
    }
    return named;
}

Reference buildReference()
{
    SQLiteDatabase fresh(":memory:");
    fresh.open();
    fresh.ensureSchema("reference");
    Reference reference;
    // Read before the two calls below make their tables. Taken later, those tables would count as
    // required, and a file that never used them would be reported as missing them.
    reference.required = byName(objectsOf(fresh));
    CardNameFolds::ensureComplete(fresh);
    CatalogReconciliationStore(fresh).ensureReconciliationTable();
    for (auto& [name, object] : byName(objectsOf(fresh))) {
        if (!reference.required.contains(name)) {
            reference.madeOnUse.emplace(name, std::move(object));
        }
    }
    // Indexes SQLite makes by itself for UNIQUE and PRIMARY KEY have a null sql and are left out.
    // The text is kept as stored, not normalised, because ownIndexDefinition hands it out as a
    // statement.
    fresh.query("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL;", {},
                [&](SQLiteStatement& row) {
                    reference.indexStatements.emplace(row.string(0), row.string(1));
                    return 0;
                });
    fresh.close();
    return reference;
}

// Built once: the schema scripts are part of the program.
const Reference& reference()
{
    // Initialised by one thread while others wait. If building throws, nothing is kept and the
    // next call tries again.
    static const Reference built = buildReference();
    return built;
}

// A name from the file, short enough for a log line.
std::string shown(const SchemaObject& object)
{
    constexpr std::size_t longest = 80;
    const auto type = object.type.substr(0, longest);
    const auto name = object.name.substr(0, longest);
    return (type.empty() ? std::string("object") : type) + " " + name;
}

bool isSpace(char character)
{
    // std::isspace is undefined for negative values, which a plain char can hold for bytes above
    // 127.
    return std::isspace(static_cast<unsigned char>(character)) != 0;
}

bool joinsWithoutSpace(char character)
{
    return character == '(' || character == ')' || character == ',';
}

// The character that ends a quoted name or text begun by `opening`, if it begins one.
std::optional<char> closingQuote(char opening)
{
    switch (opening) {
    case '\'':
    case '"':
    case '`':
        return opening;
    case '[':
        return ']';
    default:
        return std::nullopt;
    }
}

} // namespace

// Letter case is kept, so "create" and "CREATE" differ. For example "CREATE TABLE t ( a  TEXT , b
// )" becomes "CREATE TABLE t(a TEXT,b)".
std::string normalisedSQL(std::string_view sql)
{
    std::string text;
    text.reserve(sql.size());
    bool pendingSpace = false;
    for (std::size_t index = 0; index < sql.size(); ++index) {
        const char character = sql[index];
        if (isSpace(character)) {
            pendingSpace = true;
            continue;
        }
        // A space is written only once a further character follows, so leading and trailing white
        // space vanish.
        if (pendingSpace && !text.empty() && !joinsWithoutSpace(text.back()) && !joinsWithoutSpace(character)) {
            text += ' ';
        }
        pendingSpace = false;
        const auto closing = closingQuote(character);
        if (!closing) {
            text += character;
            continue;
        }
        // Quoted text is kept as it is, a doubled closing quote included.
        const auto end = sql.find(*closing, index + 1);
        // A quote that is never closed runs to the end of the text. A doubled quote needs no case
        // of its own: 'it''s' is copied as 'it' and then 's', which gives the same characters.
        const auto last = end == std::string_view::npos ? sql.size() - 1 : end;
        text.append(sql.substr(index, last - index + 1));
        index = last;
    }
    return text;
}

std::vector<SchemaObject> objectsOf(SQLiteDatabase& database, std::string_view schema)
{
    // Null columns become empty strings, but a null sql stays none, so that an automatic index
    // differs from one with a statement. The schema name is joined in because SQLite cannot bind
    // identifiers.
    return database.query("SELECT COALESCE(type, ''), COALESCE(name, ''), COALESCE(tbl_name, ''), sql FROM " +
                              std::string(schema) + ".sqlite_master ORDER BY rowid;",
                          {}, [](SQLiteStatement& row) {
                              auto sql = row.text(3);
                              return SchemaObject{row.string(0), row.string(1), row.string(2),
                                                  sql ? std::optional(normalisedSQL(*sql)) : std::nullopt};
                          });
}

std::optional<std::string> firstDifference(SQLiteDatabase& database, std::string_view schema)
{
    const auto& ours = reference();
    std::set<std::string> seen;
    for (const auto& object : objectsOf(database, schema)) {
        auto known = ours.required.find(object.name);
        if (known == ours.required.end()) {
            known = ours.madeOnUse.find(object.name);
            if (known == ours.madeOnUse.end()) {
                return "extra " + shown(object);
            }
        }
        // The reference maps hold one object per name, so a second row of a known name would
        // otherwise pass as another match.
        if (!seen.insert(object.name).second) {
            return "duplicate " + shown(object);
        }
        if (known->second != object) {
            return "altered " + shown(object);
        }
    }
    // Only the required objects are looked for here. Those made on first use may be absent, but
    // when present they had to match above.
    for (const auto& [name, object] : ours.required) {
        if (!seen.contains(name)) {
            return "missing " + shown(object);
        }
    }
    return std::nullopt;
}

std::optional<std::string> ownIndexDefinition(std::string_view name, std::string_view storedSQL)
{
    const auto& ours = reference();
    const auto statement = ours.indexStatements.find(std::string(name));
    // Both texts are normalised for the comparison only; the caller gets this build's text, never
    // the one passed in.
    if (statement == ours.indexStatements.end() || normalisedSQL(statement->second) != normalisedSQL(storedSQL)) {
        return std::nullopt;
    }
    return statement->second;
}

} // namespace tessavane::CatalogSchemaShape
