#include "data/stores/catalog/card_name_folds.h"

#include "foundation/text/character_count.h"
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
    static const std::string select =
        "SELECT c.id, " + foldedColumn("COALESCE(c.name, '')") + ", " + foldedColumn("COALESCE(c.printed_name, '')");
    return select;
}

constexpr std::string_view indexInsert =
    "INSERT INTO card_names_fts (rowid, name_fold, printed_name_fold, name, printed_name, collector_number) "
    "SELECT f.id, f.name_fold, f.printed_name_fold, COALESCE(c.name, ''), COALESCE(c.printed_name, ''), "
    "COALESCE(c.collector_number, '') FROM card_name_folds f JOIN cards c ON c.id = f.card_id";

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
    const auto bindCard = [&](SQLiteStatement& statement) { statement.bind(cardID.rawValue(), 1); };
    database.run("INSERT INTO card_name_folds (card_id, name_fold, printed_name_fold) " + foldSelect() +
                     " FROM cards c WHERE c.id = ? ON CONFLICT(card_id) DO UPDATE SET "
                     "name_fold = excluded.name_fold, printed_name_fold = excluded.printed_name_fold;",
                 bindCard);
    database.run("DELETE FROM card_names_fts WHERE rowid = (SELECT id FROM card_name_folds WHERE card_id = ?);",
                 bindCard);
    database.run(std::string(indexInsert) + " WHERE f.card_id = ?;", bindCard);
}

void ensureComplete(SQLiteDatabase& database)
{
    // Equal counts prove nothing: a removed card and a card without folds cancel out.
    const auto complete =
        database.queryOne("SELECT NOT EXISTS (SELECT 1 FROM cards c WHERE NOT EXISTS "
                          "(SELECT 1 FROM card_name_folds f WHERE f.card_id = c.id)) "
                          "AND NOT EXISTS (SELECT 1 FROM card_name_folds f WHERE NOT EXISTS (SELECT 1 FROM cards c "
                          "WHERE c.id = f.card_id)) "
                          "AND (SELECT COUNT(*) FROM card_name_folds) = (SELECT COUNT(*) FROM card_names_fts);",
                          {}, [](SQLiteStatement& row) { return row.int64(0) != 0; });
    if (complete.value_or(true)) {
        return;
    }
    database.transaction([&] {
        database.execute("DELETE FROM card_name_folds WHERE card_id NOT IN (SELECT id FROM cards);"
                         "DELETE FROM card_names_fts WHERE rowid NOT IN (SELECT id FROM card_name_folds);");
        database.execute("INSERT INTO card_name_folds (card_id, name_fold, printed_name_fold) " + foldSelect() +
                         " FROM cards c WHERE c.id NOT IN (SELECT card_id FROM card_name_folds);");
        database.execute(std::string(indexInsert) + " WHERE f.id NOT IN (SELECT rowid FROM card_names_fts);");
    });
}

bool indexServes(std::string_view text)
{
    return Text::characterCount(text) >= 3;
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
