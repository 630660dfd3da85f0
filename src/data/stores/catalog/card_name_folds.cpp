#include "data/stores/catalog/card_name_folds.h"

#include "data/database/statement_values.h"
#include "data/stores/catalog/card_name_grams.h"
#include "data/stores/catalog/full_text_segments.h"
#include "foundation/text/text_folding.h"

#include <utility>

namespace tessavane::CardNameFolds {
namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (auto position = text.find(from); position != std::string::npos; position = text.find(from, position)) {
        text.replace(position, from.size(), to);
        position += to.size();
    }
}

const std::string& foldSelect()
{
    static const std::string select = "SELECT c.rowid, c.id, " + foldedColumn("COALESCE(c.name, '')") + ", " +
                                      foldedColumn("COALESCE(c.printed_name, '')");
    return select;
}

// A fold row sits at its card's rowid, so a search reads a hit's folds without a lookup by card key.
constexpr std::string_view foldInsert = "INSERT INTO card_name_folds (id, card_id, name_fold, printed_name_fold) ";
constexpr std::string_view foldUpsert =
    " ON CONFLICT(card_id) DO UPDATE SET id = excluded.id, "
    "name_fold = excluded.name_fold, printed_name_fold = excluded.printed_name_fold;";

// The two substring indexes, both keyed by the card's rowid (as cards_fts is), so a search unites the hits of all
// three as integers. Folds and numbers share one, so the common search
// reads short lists; the names as stored, needed only for texts the folds would change, have their own. A file
// made by an older build has one index of all five columns: it is rebuilt in this shape.
constexpr std::string_view foldIndexColumns = "name_fold,printed_name_fold,collector_number";
constexpr std::string_view createIndexes =
    "CREATE VIRTUAL TABLE IF NOT EXISTS card_names_fts USING fts5(name_fold, printed_name_fold, collector_number, "
    "tokenize = 'trigram');"
    "CREATE VIRTUAL TABLE IF NOT EXISTS card_name_texts_fts USING fts5(name, printed_name, tokenize = 'trigram');";

constexpr std::string_view foldIndexInsert =
    "INSERT INTO card_names_fts (rowid, name_fold, printed_name_fold, collector_number) "
    "SELECT c.rowid, f.name_fold, f.printed_name_fold, COALESCE(c.collector_number, '') "
    "FROM card_name_folds f JOIN cards c ON c.id = f.card_id";
constexpr std::string_view textIndexInsert =
    "INSERT INTO card_name_texts_fts (rowid, name, printed_name) "
    "SELECT c.rowid, COALESCE(c.name, ''), COALESCE(c.printed_name, '') FROM card_name_folds f JOIN cards c ON c.id "
    "= "
    "f.card_id";

void ensureIndexShape(SQLiteDatabase& database)
{
    const auto columns =
        database.queryOne("SELECT GROUP_CONCAT(name, ',') FROM (SELECT name FROM pragma_table_info('card_names_fts') "
                          "ORDER BY cid);",
                          {}, [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    if (columns.value_or("") != foldIndexColumns) {
        database.execute("DROP TABLE IF EXISTS card_names_fts;");
    }
    database.execute(createIndexes);
    CardNameGrams::ensureTable(database);
}

// Drops the folds of removed cards and writes the missing ones with their index rows.
void completeRows(SQLiteDatabase& database)
{
    // Equal counts prove nothing: a removed card and a card without folds cancel out.
    const auto complete = database.queryOne(
        "SELECT NOT EXISTS (SELECT 1 FROM cards c WHERE NOT EXISTS "
        "(SELECT 1 FROM card_name_folds f WHERE f.card_id = c.id)) "
        "AND NOT EXISTS (SELECT 1 FROM card_name_folds f WHERE NOT EXISTS (SELECT 1 FROM cards c "
        "WHERE c.id = f.card_id AND c.rowid = f.id)) "
        "AND (SELECT COUNT(*) FROM card_name_folds) = (SELECT COUNT(*) FROM card_names_fts) "
        "AND (SELECT COUNT(*) FROM card_name_folds) = (SELECT COUNT(*) FROM card_name_texts_fts) "
        "AND (SELECT COUNT(*) FROM card_name_folds) = (SELECT COUNT(*) FROM card_name_grams_fts) "
        "AND NOT EXISTS (SELECT 1 FROM card_names_fts g WHERE g.rowid NOT IN (SELECT rowid FROM cards)) "
        "AND NOT EXISTS (SELECT 1 FROM card_name_grams_fts g WHERE g.rowid NOT IN (SELECT rowid FROM cards));",
        {}, [](SQLiteStatement& row) { return row.int64(0) != 0; });
    if (complete.value_or(true)) {
        return;
    }
    // Rows of removed cards and rows away from their card's rowid (older builds) go, and are written again below.
    database.execute("DELETE FROM card_name_folds WHERE NOT EXISTS (SELECT 1 FROM cards c WHERE c.id = "
                     "card_name_folds.card_id AND c.rowid = card_name_folds.id);"
                     "DELETE FROM card_names_fts WHERE rowid NOT IN (SELECT c.rowid FROM cards c JOIN "
                     "card_name_folds f ON f.card_id = c.id);"
                     "DELETE FROM card_name_texts_fts WHERE rowid NOT IN (SELECT c.rowid FROM cards c JOIN "
                     "card_name_folds f ON f.card_id = c.id);"
                     "DELETE FROM card_name_grams_fts WHERE rowid NOT IN (SELECT c.rowid FROM cards c JOIN "
                     "card_name_folds f ON f.card_id = c.id);");
    database.execute(std::string(foldInsert) + foldSelect() +
                     " FROM cards c WHERE c.id NOT IN (SELECT card_id FROM card_name_folds);");
    database.execute(std::string(foldIndexInsert) + " WHERE c.rowid NOT IN (SELECT rowid FROM card_names_fts);");
    database.execute(std::string(textIndexInsert) + " WHERE c.rowid NOT IN (SELECT rowid FROM card_name_texts_fts);");
    CardNameGrams::write(database, "WHERE c.rowid NOT IN (SELECT rowid FROM card_name_grams_fts)");
}

} // namespace

std::string nameKey(std::string_view normalizedText)
{
    auto folded = Text::trimmed(Text::fold(normalizedText));
    replaceAll(folded, "♀", "f");
    replaceAll(folded, "♂", "m");
    std::string key;
    for (const char character : folded) {
        if ((character >= 'a' && character <= 'z') || (character >= '0' && character <= '9')) {
            key.push_back(character);
        }
    }
    return key;
}

std::string foldedColumn(std::string_view column)
{
    std::string expression(column);
    const std::pair<std::string_view, std::string_view> replacements[] = {
        {"char(39)", "''"}, {"'’'", "''"},  {"'.'", "''"},  {"'-'", "''"},  {"' '", "''"}, {"'♀'", "'f'"},
        {"'♂'", "'m'"},     {"'é'", "'e'"}, {"'è'", "'e'"}, {"'ê'", "'e'"}, {"'&'", "''"},
    };
    for (const auto& [from, to] : replacements) {
        expression = "REPLACE(" + expression + ", " + std::string(from) + ", " + std::string(to) + ")";
    }
    return "LOWER(" + expression + ")";
}

void write(SQLiteDatabase& database, const CardID& cardID)
{
    const auto bindCard = [&](SQLiteStatement& statement) { bindAll(statement, cardID.rawValue()); };
    // A row left at this rowid by a removed card gives way.
    database.run("DELETE FROM card_name_folds WHERE id = (SELECT rowid FROM cards WHERE id = ?1) AND card_id <> ?1;",
                 bindCard);
    database.run(std::string(foldInsert) + foldSelect() + " FROM cards c WHERE c.id = ?" + std::string(foldUpsert),
                 bindCard);
    const auto cardRowID = database.queryOne("SELECT rowid FROM cards WHERE id = ?;", bindCard,
                                             [](SQLiteStatement& row) { return row.int64(0); });
    if (!cardRowID) {
        return;
    }
    const auto bindRowID = [&](SQLiteStatement& statement) { bindAll(statement, *cardRowID); };
    database.run("DELETE FROM card_names_fts WHERE rowid = ?;", bindRowID);
    database.run("DELETE FROM card_name_texts_fts WHERE rowid = ?;", bindRowID);
    database.run(std::string(foldIndexInsert) + " WHERE c.rowid = ?;", bindRowID);
    database.run(std::string(textIndexInsert) + " WHERE c.rowid = ?;", bindRowID);
    CardNameGrams::write(database, "WHERE c.rowid = ?", bindRowID);
}

void writeListed(SQLiteDatabase& database, const std::string& cardKeysJSON)
{
    const auto bindKeys = [&](SQLiteStatement& statement) { bindAll(statement, cardKeysJSON); };
    constexpr std::string_view listed = " WHERE c.id IN (SELECT value FROM json_each(?))";
    database.run("DELETE FROM card_name_folds WHERE EXISTS (SELECT 1 FROM cards c" + std::string(listed) +
                     " AND c.rowid = card_name_folds.id AND c.id <> card_name_folds.card_id);",
                 bindKeys);
    database.run(std::string(foldInsert) + foldSelect() + " FROM cards c" + std::string(listed) +
                     std::string(foldUpsert),
                 bindKeys);
    const std::string listedRowids = " WHERE rowid IN (SELECT c.rowid FROM cards c" + std::string(listed) + ");";
    database.run("DELETE FROM card_names_fts" + listedRowids, bindKeys);
    database.run("DELETE FROM card_name_texts_fts" + listedRowids, bindKeys);
    // In rowid order, as the index appends rising rowids to its pending rows.
    database.run(std::string(foldIndexInsert) + std::string(listed) + " ORDER BY c.rowid;", bindKeys);
    database.run(std::string(textIndexInsert) + std::string(listed) + " ORDER BY c.rowid;", bindKeys);
    CardNameGrams::write(database, listed, bindKeys);
}

void ensureComplete(SQLiteDatabase& database)
{
    database.transaction([&] {
        ensureIndexShape(database);
        completeRows(database);
        FullTextSegments::mergeWhenFragmented(database, "card_names_fts");
        FullTextSegments::mergeWhenFragmented(database, "card_name_texts_fts");
        FullTextSegments::mergeWhenFragmented(database, "card_name_grams_fts");
    });
}

bool keyCoversText(std::string_view text, std::string_view key)
{
    if (key.empty()) {
        return false;
    }
    // The stored fold's removals and its case-less gender signs, applied to the text; its accented e is left out,
    // since the index would also match that e in upper case, which the stored fold keeps.
    std::string folded(text);
    for (const std::string_view removed : {"'", "’", ".", "-", " ", "&"}) {
        replaceAll(folded, removed, "");
    }
    replaceAll(folded, "♀", "f");
    replaceAll(folded, "♂", "m");
    return Text::asciiLowercased(folded) == key;
}

std::string indexPhrase(std::string_view text)
{
    std::string phrase = "\"";
    for (const char character : text) {
        if (character == '"') {
            phrase += '"';
        }
        phrase += character;
    }
    return phrase + "\"";
}

} // namespace tessavane::CardNameFolds
