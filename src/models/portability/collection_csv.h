#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The comma-separated text of the collection's exports and the audit reports.
namespace CollectionCSV {

// The cell as written: a text a spreadsheet would run as a formula (beginning with "=", "+", "-", "@", a tab or a
// carriage return, unless it is wholly a number) gets a leading "'"; then, when it holds a comma, a double quote, a
// line feed or a carriage return, it goes in double quotes with every inner double quote doubled.
std::string escape(std::string_view cell);
// Appends escape's text of the cell, building no string of its own.
void appendEscaped(std::string& text, std::string_view cell);
// The escaped cells joined by ","; no line end.
std::string row(const std::vector<std::string>& cells);
void appendRow(std::string& text, const std::vector<std::string>& cells);
// The cell as it was before escape guarded it: the one "'" the guard added is dropped.
std::string unguarded(std::string cell);

// Reads CSV text in pieces of any size: a quote opens a quoted section wherever it stands, a doubled quote inside
// one is a quote, a row ends at LF, CR LF or a lone CR (an old Mac's line end) outside quotes and every line end
// inside them is kept as written, rows whose cells are all empty are skipped. Cells are delivered as read, guard and
// all.
class Reader {
public:
    // Text from outside is bounded before it is held: a longer cell throws AppError::database
    // "import-cell-too-large: line N", a wider row "import-row-too-wide: line N".
    struct Limits {
        std::size_t maximumCellBytes = SIZE_MAX;
        std::size_t maximumCellsPerRow = SIZE_MAX;
    };
    using RowHandler = std::function<void(std::vector<std::string>&&)>;
    explicit Reader(RowHandler onRow)
        : m_onRow(std::move(onRow))
    {
    }
    // `delimiter` separates the cells: "," in our files, ";" or a tab in those of spreadsheets in other locales.
    Reader(RowHandler onRow, Limits limits, char delimiter = ',')
        : m_onRow(std::move(onRow))
        , m_limits(limits)
        , m_delimiter(delimiter)
    {
    }

    void feed(std::string_view text);
    // Delivers the last row. A quoted section still open at the end throws AppError::database
    // "import-unclosed-quote: line N", N the line it opened on.
    void finish();

private:
    void append(char character);
    void endCell();
    void endRow();

    RowHandler m_onRow;
    Limits m_limits;
    char m_delimiter = ',';
    // Set once the cell passed its limit: the rest is scanned, not kept, so an unclosed quote is still told apart.
    bool m_cellOverflow = false;
    std::vector<std::string> m_row;
    std::string m_cell;
    bool m_inQuotes = false;
    bool m_quotePending = false;
    // A CR ended the last row outside quotes: an LF right after it belongs to the same line end.
    bool m_afterCarriageReturn = false;
    // The last character inside quotes was a CR, so an LF after it counts no new line.
    bool m_quotedCarriageReturn = false;
    std::int64_t m_line = 1;
    std::int64_t m_quoteLine = 0;
};

// The cell delimiter of a file whose header is the text's first line that is not blank (up to its LF or CR): of ",",
// ";" and a tab, the one that line holds most often outside quotes; "," when it holds none.
char detectDelimiter(std::string_view text);

// Every row of a whole text, as Reader reads it.
std::vector<std::vector<std::string>> parse(std::string_view text);

} // namespace CollectionCSV

} // namespace tessavane
