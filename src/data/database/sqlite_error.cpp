/*
 * Carries an SQLite failure as an exception with two renderings: a one-line description, built
 * once for what(), and a longer diagnostic text, built on request, which adds the extended code
 * and a shortened copy of the SQL.
 */
#include "data/database/sqlite_error.h"

#include <fmt/format.h>

namespace tessavane {
namespace {

constexpr std::size_t diagnosticSQLLimit = 400;

// Cuts after `limit` characters (not bytes), so a multi-byte character is never split.
std::string truncatedCharacters(const std::string& text, std::size_t limit)
{
    std::size_t characters = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const auto byte = static_cast<unsigned char>(text[index]);
        // UTF-8 continuation bytes have the form 10xxxxxx, so only bytes that begin a character
        // are counted. With limit 2, "aéb" is cut at byte index 3, where the third character
        // begins, giving "aé…"; a text of exactly `limit` characters comes back whole.
        if ((byte & 0xC0) != 0x80) {
            if (characters == limit) {
                return text.substr(0, index) + "\u2026";
            }
            ++characters;
        }
    }
    return text;
}

} // namespace

SQLiteError::SQLiteError(std::int32_t code, std::int32_t extendedCode, std::string message,
                         std::optional<std::string> sql, std::optional<std::string> operation)
    : code(code)
    , extendedCode(extendedCode)
    , message(std::move(message))
    , sql(std::move(sql))
    , operation(std::move(operation))
{
    // Stored because what() returns a pointer that must stay valid after the call. The parameters
    // have been moved from by now, but errorDescription reads the members.
    m_description = errorDescription();
}

std::string SQLiteError::errorDescription() const
{
    if (operation) {
        return fmt::format("{}: {} (code {})", *operation, message, code);
    }
    return fmt::format("{} (code {})", message, code);
}

std::string SQLiteError::diagnosticDescription() const
{
    auto text = fmt::format("SQLite error\nOperation: {}\nCode: {}\nExtended: {}\nMessage: {}",
                            operation.value_or("unknown"), code, extendedCode, message);
    if (sql && !sql->empty()) {
        text += "\nSQL: " + truncatedCharacters(*sql, diagnosticSQLLimit);
    }
    return text;
}

} // namespace tessavane
