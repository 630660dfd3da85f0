#include "data/stores/catalog/card_name_grams.h"

#include "data/database/statement_values.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/utf8_validation.h"

#include <algorithm>
#include <vector>

namespace tessavane::CardNameGrams {
namespace {

// The kinds of piece, the first letter of a token.
constexpr char namePiece = 't';
constexpr char numberPiece = 'n';
constexpr char foldPiece = 'f';

// Only rowids are kept (detail=none): a match needs no positions or columns, so the index stays small.
constexpr std::string_view createTable = "CREATE VIRTUAL TABLE IF NOT EXISTS card_name_grams_fts USING fts5(grams, "
                                         "detail = none, columnsize = 0, tokenize = 'ascii');";

constexpr std::string_view textsSelect =
    "SELECT c.rowid, COALESCE(c.name, ''), COALESCE(c.printed_name, ''), COALESCE(c.collector_number, ''), "
    "f.name_fold, f.printed_name_fold FROM card_name_folds f JOIN cards c ON c.id = f.card_id";

bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Pieces as views into the texts they were cut from.
using Pieces = std::vector<std::string_view>;

// Every piece of one and of two characters of UTF-8 text: a character starts at every byte that is not a
// continuation byte.
void addPieces(std::string_view text, Pieces& pieces)
{
    std::size_t previousStart = std::string_view::npos;
    std::size_t start = 0;
    for (std::size_t index = 1; index <= text.size(); ++index) {
        if (index < text.size() && isContinuationByte(text[index])) {
            continue;
        }
        pieces.push_back(text.substr(start, index - start));
        if (previousStart != std::string_view::npos) {
            pieces.push_back(text.substr(previousStart, index - previousStart));
        }
        previousStart = start;
        start = index;
    }
}

void sortUnique(Pieces& pieces)
{
    std::sort(pieces.begin(), pieces.end());
    pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
}

std::size_t characterCount(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char byte) { return !isContinuationByte(byte); }));
}

bool isKeyPiece(std::string_view piece)
{
    return std::all_of(piece.begin(), piece.end(),
                       [](char byte) { return (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9'); });
}

// One token of the ASCII tokenizer: letters a-y and digits stay, every other byte becomes "z" and two hex digits,
// so two pieces never share a token.
void appendToken(char kind, std::string_view piece, std::string& out)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    out.push_back(kind);
    for (const char byte : piece) {
        if ((byte >= 'a' && byte <= 'y') || (byte >= '0' && byte <= '9')) {
            out.push_back(byte);
        } else {
            const auto value = static_cast<unsigned char>(byte);
            out.push_back('z');
            out.push_back(hexDigits[value >> 4]);
            out.push_back(hexDigits[value & 0x0F]);
        }
    }
}

std::string token(char kind, std::string_view piece)
{
    std::string result;
    appendToken(kind, piece, result);
    return result;
}

void appendTokens(char kind, const Pieces& pieces, std::string& document)
{
    for (const auto piece : pieces) {
        if (!document.empty()) {
            document.push_back(' ');
        }
        appendToken(kind, piece, document);
    }
}

std::string quoted(const std::string& tokenText)
{
    return "\"" + tokenText + "\"";
}

// A card's texts as stored, absent ones empty, with its folds as card_name_folds holds them.
struct CardTexts {
    std::string name;
    std::string printedName;
    std::string collectorNumber;
    std::string nameFold;
    std::string printedNameFold;
};

// The card's row of the index: its names' pieces, its number's pieces, and its folds' pieces of letters a-z and
// digits that are not already among its names' pieces.
std::string document(const CardTexts& texts)
{
    const auto name = Text::asciiLowercased(texts.name);
    const auto printedName = Text::asciiLowercased(texts.printedName);
    const auto number = Text::asciiLowercased(texts.collectorNumber);
    Pieces names;
    addPieces(name, names);
    addPieces(printedName, names);
    sortUnique(names);
    Pieces numbers;
    addPieces(number, numbers);
    sortUnique(numbers);
    // A piece of letters and digits in a name is also in its fold, which keeps those characters in their order and
    // only drops or replaces others: the name's piece answers for it.
    Pieces folds;
    addPieces(texts.nameFold, folds);
    addPieces(texts.printedNameFold, folds);
    sortUnique(folds);
    std::erase_if(folds, [&](std::string_view piece) {
        return !isKeyPiece(piece) || std::binary_search(names.begin(), names.end(), piece);
    });

    std::string result;
    appendTokens(namePiece, names, result);
    appendTokens(numberPiece, numbers, result);
    appendTokens(foldPiece, folds, result);
    return result;
}

} // namespace

bool serves(std::string_view text)
{
    return !text.empty() && UTF8::isValid(text) && characterCount(text) <= 2;
}

std::string namesOrNumberMatch(std::string_view loweredText)
{
    return quoted(token(namePiece, loweredText)) + " OR " + quoted(token(numberPiece, loweredText));
}

std::string namesMatch(std::string_view loweredText)
{
    return quoted(token(namePiece, loweredText));
}

std::string foldsMatch(std::string_view key)
{
    return quoted(token(namePiece, key)) + " OR " + quoted(token(foldPiece, key));
}

void ensureTable(SQLiteDatabase& database)
{
    database.execute(createTable);
}

void write(SQLiteDatabase& database, std::string_view condition, const SQLiteBinder& bind)
{
    struct Row {
        std::int64_t rowid = 0;
        std::string document;
    };
    const std::string selected = std::string(condition);
    const auto rows = database.query(
        std::string(textsSelect) + " " + selected + " ORDER BY c.rowid;", bind, [](SQLiteStatement& row) {
            return Row{row.int64(0),
                       document({row.string(1), row.string(2), row.string(3), row.string(4), row.string(5)})};
        });
    // Every old row goes first, then the new ones in rising rowid order: FTS5 appends those to the rows it holds in
    // memory, where a delete among the inserts would write them out as a small segment each time.
    database.run("DELETE FROM card_name_grams_fts WHERE rowid IN (SELECT c.rowid FROM card_name_folds f JOIN cards c "
                 "ON c.id = f.card_id " +
                     selected + ");",
                 bind);
    for (const auto& row : rows) {
        database.run("INSERT INTO card_name_grams_fts (rowid, grams) VALUES (?, ?);",
                     bindValues(row.rowid, row.document));
    }
}

} // namespace tessavane::CardNameGrams
