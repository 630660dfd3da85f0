/*
 * Lets a failed catalog transfer travel as a standard exception that is identified by its kind.
 * Code outside the class builds one through the named factories, since the constructor is private,
 * and handlers branch on kind().
 */
#pragma once

#include <exception>
#include <string_view>

namespace tessavane {

// Errors of catalog sharing with the paired device.
class CatalogSyncError : public std::exception {
public:
    enum class Kind {
        personalDataTransplantFailed,
        repositoryReopenFailed,
        malformedMessage,
        truncated,
    };

    static CatalogSyncError personalDataTransplantFailed()
    {
        return CatalogSyncError(Kind::personalDataTransplantFailed);
    }
    static CatalogSyncError repositoryReopenFailed() { return CatalogSyncError(Kind::repositoryReopenFailed); }
    static CatalogSyncError malformedMessage() { return CatalogSyncError(Kind::malformedMessage); }
    static CatalogSyncError truncated() { return CatalogSyncError(Kind::truncated); }

    Kind kind() const { return m_kind; }
    // The case name, for log lines.
    const char* what() const noexcept override;

    // Compares the kinds alone, so two errors from separate failures are equal when both are, say,
    // truncated.
    friend bool operator==(const CatalogSyncError& lhs, const CatalogSyncError& rhs)
    {
        return lhs.m_kind == rhs.m_kind;
    }

private:
    explicit CatalogSyncError(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
};

} // namespace tessavane
