#include "data/database/sqlite_in_list.h"

#include "data/database/sqlite_error.h"

#include <sqlite3.h>

namespace tessavane {

void SQLiteInList::separate()
{
    if (m_count > 0) {
        m_elements += ',';
    }
    ++m_count;
}

void SQLiteInList::appendText(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    m_elements += '"';
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte == 0) {
            // SQLite's JSON would hand the text back cut at it, matching another text: refused, never cut.
            throw SQLiteError(SQLITE_MISMATCH, SQLITE_MISMATCH, "A listed text holds a NUL character", std::nullopt,
                              "bind");
        }
        if (character == '"' || character == '\\') {
            m_elements += '\\';
            m_elements += character;
        } else if (byte < 0x20) {
            m_elements += "\\u00";
            m_elements += hex[byte >> 4];
            m_elements += hex[byte & 0x0f];
        } else {
            // Bytes from 0x80 pass through: json_each returns them unchanged, valid UTF-8 or not.
            m_elements += character;
        }
    }
    m_elements += '"';
}

void SQLiteInList::appendNumber(std::int64_t number)
{
    m_elements += std::to_string(number);
}

} // namespace tessavane
