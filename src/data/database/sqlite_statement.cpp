/*
 * Binds parameters to a prepared statement, steps it and reads the columns of its current row.
 * Bind results go through one check that throws, while step() builds its own errors with the SQL
 * text attached. Parameters have to be bound before the first step, as SQLite refuses a bind on a
 * statement that is mid-run, and columns are read after a step that returned true. Plain readers
 * turn NULL into an empty, zero or false value; the optional ones keep it apart.
 */
#include "data/database/sqlite_statement.h"

#include "data/database/sqlite_error.h"
#include "data/database/sqlite_statement_cache.h"
#include "data/database/sqlite_step_budget.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <sqlite3.h>

namespace tessavane {
namespace {

// Checks the shape of an absolute URL without parsing it: a scheme that starts with a letter, a
// colon, something after it, and no whitespace anywhere. "mailto:a" passes; "1a:b", "a_b:c" and
// ":x" do not.
bool looksLikeURL(std::string_view text)
{
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    // The cast is needed because bytes of non-ASCII text can be negative as char, which the ctype
    // functions don't accept.
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    for (std::size_t index = 0; index < colon; ++index) {
        const auto character = static_cast<unsigned char>(text[index]);
        if (!std::isalnum(character) && character != '+' && character != '-' && character != '.') {
            return false;
        }
    }
    for (const char character : text) {
        if (std::isspace(static_cast<unsigned char>(character))) {
            return false;
        }
    }
    // "http:" has its colon at 4 and size 5, so 5 < 5 rejects it.
    return colon + 1 < text.size();
}

} // namespace

SQLiteStatement::SQLiteStatement(sqlite3_stmt* handle, std::shared_ptr<SQLiteStatementCache> lender,
                                 std::shared_ptr<const SQLiteStepBudget> budget,
                                 std::unique_lock<std::recursive_mutex> connectionLock)
    : m_handle(handle)
    , m_lender(std::move(lender))
    , m_budget(std::move(budget))
    , m_connectionLock(std::move(connectionLock))
{
}

SQLiteStatement::~SQLiteStatement()
{
    // A moved-from statement has nothing to give back; its new owner does that.
    if (!m_handle) {
        return;
    }
    if (m_lender) {
        m_lender->release(m_handle);
    } else {
        sqlite3_finalize(m_handle);
    }
}

SQLiteStatement::SQLiteStatement(SQLiteStatement&& other) noexcept
    : m_handle(other.m_handle)
    , m_lender(std::move(other.m_lender))
    , m_budget(std::move(other.m_budget))
    , m_connectionLock(std::move(other.m_connectionLock))
{
    // The initializer only copied the raw pointer. Left in place, it would make both destructors
    // release the same handle.
    other.m_handle = nullptr;
}

void SQLiteStatement::check(int result)
{
    if (result == SQLITE_OK) {
        return;
    }
    // A null handle has no connection to ask for a message, so the raw result code goes into the
    // text instead.
    sqlite3* connection = sqlite3_db_handle(m_handle);
    if (!connection) {
        throw SQLiteError(1, 1, "SQLite bind failed (" + std::to_string(result) + ")", std::nullopt, "bind");
    }
    const char* message = sqlite3_errmsg(connection);
    throw SQLiteError(sqlite3_errcode(connection), sqlite3_extended_errcode(connection),
                      message ? message : "SQLite bind failed (" + std::to_string(result) + ")", std::nullopt, "bind");
}

void SQLiteStatement::bind(const std::optional<std::string>& value, int index)
{
    if (!value) {
        bindNull(index);
        return;
    }
    // The data pointer of a std::string is never null, so an empty string is stored as empty text
    // and not as NULL.
    bind(std::string_view(*value), index);
}

void SQLiteStatement::bind(std::string_view value, int index)
{
    // Every byte, a NUL included: SQLite keeps text by its length.
    if (value.size() > static_cast<std::size_t>(INT_MAX)) {
        // SQLite takes the length as an int. check() throws for this code, so the narrowing cast
        // below is reached only by sizes that fit.
        check(SQLITE_TOOBIG);
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's buffer may go
    // away before the statement is stepped.
    check(sqlite3_bind_text(m_handle, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
}

void SQLiteStatement::bind(const char* value, int index)
{
    if (!value) {
        bindNull(index);
        return;
    }
    check(sqlite3_bind_text(m_handle, index, value, -1, SQLITE_TRANSIENT));
}

void SQLiteStatement::bind(const std::optional<Blob>& value, int index)
{
    if (!value) {
        bindNull(index);
        return;
    }
    bind(*value, index);
}

void SQLiteStatement::bind(const Blob& value, int index)
{
    if (value.size() > static_cast<std::size_t>(INT_MAX)) {
        check(SQLITE_TOOBIG);
    }
    // An empty vector may have a null data pointer, which sqlite3_bind_blob would store as NULL. A
    // zero-length zeroblob keeps "empty" distinct from "absent".
    if (value.empty()) {
        check(sqlite3_bind_zeroblob(m_handle, index, 0));
        return;
    }
    check(sqlite3_bind_blob(m_handle, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
}

// SQLite keeps the `type` pointer without copying the string, so it should be a string literal or
// live as long as one.
void SQLiteStatement::bindPointer(void* pointer, const char* type, void (*destroy)(void*), int index)
{
    check(sqlite3_bind_pointer(m_handle, index, pointer, type, destroy));
}

void SQLiteStatement::bind(std::int64_t value, int index)
{
    check(sqlite3_bind_int64(m_handle, index, value));
}

void SQLiteStatement::bind(std::optional<std::int64_t> value, int index)
{
    if (!value) {
        bindNull(index);
        return;
    }
    bind(*value, index);
}

void SQLiteStatement::bind(double value, int index)
{
    check(sqlite3_bind_double(m_handle, index, value));
}

void SQLiteStatement::bind(std::optional<double> value, int index)
{
    if (!value) {
        bindNull(index);
        return;
    }
    bind(*value, index);
}

void SQLiteStatement::bind(bool value, int index)
{
    check(sqlite3_bind_int(m_handle, index, value ? 1 : 0));
}

void SQLiteStatement::bind(std::optional<bool> value, int index)
{
    if (!value) {
        bindNull(index);
        return;
    }
    bind(*value, index);
}

void SQLiteStatement::bindNull(int index)
{
    check(sqlite3_bind_null(m_handle, index));
}

void SQLiteStatement::bindColumn(const SQLiteStatement& row, int column, int index)
{
    // sqlite3_bind_value copies the value, so the source row may step on afterwards.
    check(sqlite3_bind_value(m_handle, index, sqlite3_column_value(row.m_handle, column)));
}

bool SQLiteStatement::step()
{
    const int result = sqlite3_step(m_handle);
    if (result == SQLITE_ROW) {
        return true;
    }
    if (result == SQLITE_DONE) {
        return false;
    }
    sqlite3* connection = sqlite3_db_handle(m_handle);
    const char* sqlText = sqlite3_sql(m_handle);
    // The text belongs to the statement, while the error can outlive it, so it is copied.
    std::optional<std::string> sql = sqlText ? std::optional<std::string>(sqlText) : std::nullopt;
    // sqlite3_interrupt gives the same result code, so the budget is blamed only when it says it
    // ran out. Other interrupts fall through to the general error below.
    if (result == SQLITE_INTERRUPT && m_budget && m_budget->ranOut()) {
        throw m_budget->ranOutError(std::move(sql), "step");
    }
    const std::string fallback = "sqlite3_step failed (" + std::to_string(result) + ")";
    if (!connection) {
        throw SQLiteError(1, 1, fallback, std::move(sql), "step");
    }
    const char* message = sqlite3_errmsg(connection);
    throw SQLiteError(sqlite3_errcode(connection), sqlite3_extended_errcode(connection), message ? message : fallback,
                      std::move(sql), "step");
}

bool SQLiteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_handle, column) == SQLITE_NULL;
}

std::optional<std::string> SQLiteStatement::text(int column) const
{
    if (isNull(column)) {
        return std::nullopt;
    }
    // SQLite converts other storage classes here: the integer 42 reads as "42". A null pointer for
    // a column that isn't NULL means the conversion failed, and is reported as no value.
    const auto* bytes = sqlite3_column_text(m_handle, column);
    if (!bytes) {
        return std::nullopt;
    }
    // The length is asked for after the conversion, so it counts the bytes of the converted text.
    // The copy is needed because SQLite's buffer lasts only until the next step, reset or
    // conversion.
    return std::string(reinterpret_cast<const char*>(bytes),
                       static_cast<std::size_t>(sqlite3_column_bytes(m_handle, column)));
}

std::string SQLiteStatement::string(int column) const
{
    return text(column).value_or(std::string());
}

std::int64_t SQLiteStatement::int64(int column) const
{
    // NULL and a stored 0 look the same here; optionalInt64() tells them apart. A stored 3.7 reads
    // as 3.
    return isNull(column) ? 0 : sqlite3_column_int64(m_handle, column);
}

std::optional<std::int64_t> SQLiteStatement::optionalInt64(int column) const
{
    if (isNull(column)) {
        return std::nullopt;
    }
    return sqlite3_column_int64(m_handle, column);
}

double SQLiteStatement::doubleValue(int column) const
{
    return isNull(column) ? 0.0 : sqlite3_column_double(m_handle, column);
}

std::optional<double> SQLiteStatement::optionalDouble(int column) const
{
    if (isNull(column)) {
        return std::nullopt;
    }
    return sqlite3_column_double(m_handle, column);
}

bool SQLiteStatement::boolean(int column) const
{
    // NULL is false and any nonzero integer, such as 2 or -1, is true. A stored 0.5 is false,
    // since it is cut to 0 first.
    return int64(column) != 0;
}

std::optional<bool> SQLiteStatement::optionalBool(int column) const
{
    const auto value = optionalInt64(column);
    if (!value) {
        return std::nullopt;
    }
    return *value != 0;
}

std::optional<std::string> SQLiteStatement::url(int column) const
{
    auto value = text(column);
    // Text that fails the shape check gives the same result as NULL, so a caller can't tell the
    // two apart.
    if (!value || !looksLikeURL(*value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<Timestamp> SQLiteStatement::date(int column) const
{
    const auto value = text(column);
    if (!value) {
        return std::nullopt;
    }
    return ISO8601::date(*value);
}

std::optional<Blob> SQLiteStatement::data(int column) const
{
    if (isNull(column)) {
        return std::nullopt;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_handle, column));
    const auto count = sqlite3_column_bytes(m_handle, column);
    // SQLite returns a null pointer for a zero-length blob. NULL was ruled out above, so the
    // result is an empty Blob and not none.
    if (!bytes || count <= 0) {
        return Blob{};
    }
    return Blob(bytes, bytes + count);
}

int SQLiteStatement::columnCount() const
{
    // Zero for a statement that returns no rows, such as an INSERT without RETURNING.
    return sqlite3_column_count(m_handle);
}

} // namespace tessavane
