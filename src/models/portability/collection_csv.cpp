/*
 * Writes and reads delimited text. Writing decides per cell whether it needs the formula guard and
 * whether it needs quotes, and reading a guarded cell back relies on the same guard test. The
 * reader is a state machine fed one character at a time; its state lives in members, so a piece
 * may end between a CR and its LF or between two quotes. Characters gather into a cell, cells into
 * a row, and rows go to the handler; `finish` must follow the last `feed`, or a final row without
 * a line end is lost.
 */
#include "models/portability/collection_csv.h"

#include "foundation/errors/app_error.h"

#include <algorithm>

namespace tessavane::CollectionCSV {
namespace {

bool isFormulaLead(char character)
{
    return character == '=' || character == '+' || character == '-' || character == '@' || character == '\t' ||
           character == '\r';
}

// An optional sign, digits and at most one point among them: "-5", "+12.50", "0.5".
bool isWhollyNumber(std::string_view cell)
{
    // A leading sign is skipped here, so a sign anywhere later fails the loop: "-5" passes and
    // "5-2" does not.
    std::size_t index = (!cell.empty() && (cell[0] == '-' || cell[0] == '+')) ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; index < cell.size(); ++index) {
        const char character = cell[index];
        if (character >= '0' && character <= '9') {
            digits = true;
        } else if (character == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Without a digit it is no number, so a lone "-" or "+." still gets the guard.
    return digits;
}

// A text whose first character after any "'" leads a formula: a cell already beginning with "'" is guarded too, so
// dropping one "'" on reading gives back exactly what was written.
bool needsFormulaGuard(std::string_view cell)
{
    const auto lead = cell.find_first_not_of('\'');
    // The number test sees the whole cell, including any leading "'". So "-5" is left alone, while
    // "'-5" counts as a text and is guarded to "''-5".
    return lead != std::string_view::npos && isFormulaLead(cell[lead]) && !isWhollyNumber(cell);
}

} // namespace

void appendEscaped(std::string& text, std::string_view cell)
{
    // Decided on the raw cell, before any quotes are added, because an opening quote would hide
    // the leading character.
    const bool guarded = needsFormulaGuard(cell);
    if (cell.find_first_of(",\"\n\r") == std::string_view::npos) {
        if (guarded) {
            text += '\'';
        }
        text += cell;
        return;
    }
    text += '"';
    // The guard goes inside the quotes, where it is part of the cell. As an example, =A,"b"
    // becomes "'=A,""b""" in the output.
    if (guarded) {
        text += '\'';
    }
    // Each pass copies up to and including the next quote, adds its double, and drops that part
    // from the view, so the next search starts behind it.
    for (std::size_t quote = cell.find('"'); quote != std::string_view::npos; quote = cell.find('"')) {
        text.append(cell.substr(0, quote + 1));
        text += '"';
        cell.remove_prefix(quote + 1);
    }
    text += cell;
    text += '"';
}

std::string escape(std::string_view cell)
{
    std::string escaped;
    appendEscaped(escaped, cell);
    return escaped;
}

// An empty list and a single empty cell both append nothing, and the reader skips such a line as
// blank.
void appendRow(std::string& text, const std::vector<std::string>& cells)
{
    for (std::size_t index = 0; index < cells.size(); ++index) {
        if (index > 0) {
            text += ',';
        }
        appendEscaped(text, cells[index]);
    }
}

std::string row(const std::vector<std::string>& cells)
{
    std::string joined;
    appendRow(joined, cells);
    return joined;
}

std::string unguarded(std::string cell)
{
    // Tests what would remain without the "'", so only a mark that escaping would have added is
    // removed: "'=1" becomes "=1", while "'hello" stays as it is.
    if (!cell.empty() && cell.front() == '\'' && needsFormulaGuard(std::string_view(cell).substr(1))) {
        cell.erase(0, 1);
    }
    return cell;
}

void Reader::feed(std::string_view text)
{
    for (const char character : text) {
        if (m_afterCarriageReturn) {
            // A CR LF pair ends one row, wherever the pieces were cut.
            m_afterCarriageReturn = false;
            if (character == '\n') {
                continue;
            }
        }
        if (m_quotePending) {
            // The quote before this character either was doubled or closed the section.
            m_quotePending = false;
            if (character == '"') {
                m_cell += '"';
                continue;
            }
            m_inQuotes = false;
        }
        // A character that has just closed a section falls through to here and is handled as
        // unquoted, so ab"c,d"e reads as the one cell abc,de.
        if (m_inQuotes) {
            if (character == '"') {
                m_quotePending = true;
            } else {
                // A CR LF pair inside quotes counts as one line, counted at the CR, though both
                // characters are kept in the cell.
                if (character == '\r' || (character == '\n' && !m_quotedCarriageReturn)) {
                    ++m_line;
                }
                m_quotedCarriageReturn = character == '\r';
                append(character);
            }
            continue;
        }
        if (character == m_delimiter) {
            endCell();
            continue;
        }
        switch (character) {
        case '"':
            m_inQuotes = true;
            m_quoteLine = m_line;
            break;
        case '\r':
            // The row ends at the CR without waiting for the next character, which may only come
            // with the next piece.
            m_afterCarriageReturn = true;
            [[fallthrough]];
        case '\n':
            endRow();
            // Counted after the row has ended, so an error thrown while ending it names the line
            // it stands on.
            ++m_line;
            break;
        default:
            append(character);
        }
    }
}

void Reader::finish()
{
    // A quote as the very last character has no successor to settle it, so it is taken as closing.
    if (m_quotePending) {
        m_quotePending = false;
        m_inQuotes = false;
    }
    if (m_inQuotes) {
        throw AppError::database("import-unclosed-quote: line " + std::to_string(m_quoteLine));
    }
    // After a final line end both are empty, and no extra row is produced.
    if (!m_cell.empty() || !m_row.empty()) {
        endRow();
    }
}

void Reader::append(char character)
{
    // A cell of exactly the limit fits. One byte more only sets the flag, and the error comes when
    // the cell ends.
    if (m_cell.size() >= m_limits.maximumCellBytes) {
        m_cellOverflow = true;
        return;
    }
    m_cell += character;
}

void Reader::endCell()
{
    if (m_cellOverflow) {
        throw AppError::database("import-cell-too-large: line " + std::to_string(m_line));
    }
    if (m_row.size() >= m_limits.maximumCellsPerRow) {
        throw AppError::database("import-row-too-wide: line " + std::to_string(m_line));
    }
    m_row.push_back(std::move(m_cell));
    // A moved-from string has no guaranteed content, so it is emptied before the next cell.
    m_cell.clear();
}

void Reader::endRow()
{
    endCell();
    // A blank line arrives as one empty cell and a line of bare delimiters as several; both are
    // dropped.
    const bool blank = std::all_of(m_row.begin(), m_row.end(), [](const std::string& cell) { return cell.empty(); });
    if (!blank) {
        m_onRow(std::move(m_row));
    }
    // Covers a handler that took the cells as well as one that left them in place.
    m_row.clear();
}

char detectDelimiter(std::string_view text)
{
    std::size_t commas = 0;
    std::size_t semicolons = 0;
    std::size_t tabs = 0;
    bool inQuotes = false;
    // Blank lines before the header say nothing.
    text.remove_prefix(std::min(text.find_first_not_of("\r\n"), text.size()));
    for (const char character : text) {
        if (character == '"') {
            // A doubled quote toggles twice and so changes nothing.
            inQuotes = !inQuotes;
        } else if (!inQuotes) {
            if (character == '\n' || character == '\r') {
                break;
            }
            commas += character == ',' ? 1 : 0;
            semicolons += character == ';' ? 1 : 0;
            tabs += character == '\t' ? 1 : 0;
        }
    }
    // A comma wins a tie with either of the others, and a semicolon wins a tie with a tab. "a;b,c"
    // gives a comma, and "a;b;c,d" a semicolon.
    if (semicolons > commas && semicolons >= tabs) {
        return ';';
    }
    return tabs > commas ? '\t' : ',';
}

std::vector<std::vector<std::string>> parse(std::string_view text)
{
    std::vector<std::vector<std::string>> rows;
    Reader reader([&rows](std::vector<std::string>&& cells) { rows.push_back(std::move(cells)); });
    reader.feed(text);
    reader.finish();
    return rows;
}

} // namespace tessavane::CollectionCSV
