#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace tessavane {

// A failure reported by SQLite, with what is needed to diagnose it from a log line.
class SQLiteError : public std::exception {
public:
    SQLiteError(std::int32_t code, std::int32_t extendedCode, std::string message, std::optional<std::string> sql,
                std::optional<std::string> operation);

    std::int32_t code;
    std::int32_t extendedCode;
    std::string message;
    std::optional<std::string> sql;
    std::optional<std::string> operation;

    // "operation: message (code N)", or "message (code N)" without an operation.
    std::string errorDescription() const;
    // Multi-line form for logs; SQL longer than 400 characters is cut.
    std::string diagnosticDescription() const;
    const char* what() const noexcept override { return m_description.c_str(); }

private:
    std::string m_description;
};

} // namespace tessavane
