#pragma once

#include "models/catalog_transfer/catalog_sync_failure_code.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace tessavane {

// Errors of catalog sharing with the paired device. Each reduces to one failure code, whose name is what the peer
// is sent and what the durable state keeps.
class CatalogSyncError : public std::exception {
public:
    enum class Kind {
        incompatibleSchema,
        importFailed,
        notConnected,
        untrustedPeer,
        checksumMismatch,
        truncated,
        corrupt,
        insufficientStorage,
        transferFailed,
        duplicateTransfer,
        desktopCatalogOlder,
        catalogUnchanged,
        tcgdexDisabled,
        malformedMessage,
        cancelled,
        catalogRejected,
        transferInterrupted,
        integrityCheckFailed,
        countMismatch,
        personalDataTransplantFailed,
        atomicReplaceFailed,
        repositoryReopenFailed,
        snapshotPreparationFailed,
        identityMismatch,
        manifestUnavailable,
        catalogRelationshipCorrupt,
        // A catalog the phone sent unasked that this computer's user did not confirm; reduces to catalogRejected.
        incomingNotConfirmed,
        // A catalog whose version lies more than a day after this computer's clock; reduces to integrityCheckFailed.
        versionInFuture,
        // A catalog sent whole that the phone did not report installed within the wait; reduces to
        // transferInterrupted.
        installNotConfirmed,
    };

    // The cases without a value; incompatibleSchema and importFailed have factories of their own.
    explicit CatalogSyncError(Kind kind);

    static CatalogSyncError incompatibleSchema(std::int64_t schemaVersion);
    static CatalogSyncError importFailed(std::string detail);
    static CatalogSyncError notConnected() { return CatalogSyncError(Kind::notConnected); }
    static CatalogSyncError checksumMismatch() { return CatalogSyncError(Kind::checksumMismatch); }
    static CatalogSyncError truncated() { return CatalogSyncError(Kind::truncated); }
    static CatalogSyncError corrupt() { return CatalogSyncError(Kind::corrupt); }
    static CatalogSyncError insufficientStorage() { return CatalogSyncError(Kind::insufficientStorage); }
    static CatalogSyncError transferFailed() { return CatalogSyncError(Kind::transferFailed); }
    static CatalogSyncError duplicateTransfer() { return CatalogSyncError(Kind::duplicateTransfer); }
    static CatalogSyncError desktopCatalogOlder() { return CatalogSyncError(Kind::desktopCatalogOlder); }
    static CatalogSyncError catalogUnchanged() { return CatalogSyncError(Kind::catalogUnchanged); }
    static CatalogSyncError malformedMessage() { return CatalogSyncError(Kind::malformedMessage); }
    static CatalogSyncError cancelled() { return CatalogSyncError(Kind::cancelled); }
    static CatalogSyncError countMismatch() { return CatalogSyncError(Kind::countMismatch); }
    static CatalogSyncError personalDataTransplantFailed()
    {
        return CatalogSyncError(Kind::personalDataTransplantFailed);
    }
    static CatalogSyncError atomicReplaceFailed() { return CatalogSyncError(Kind::atomicReplaceFailed); }
    static CatalogSyncError repositoryReopenFailed() { return CatalogSyncError(Kind::repositoryReopenFailed); }
    static CatalogSyncError snapshotPreparationFailed() { return CatalogSyncError(Kind::snapshotPreparationFailed); }
    static CatalogSyncError identityMismatch() { return CatalogSyncError(Kind::identityMismatch); }
    static CatalogSyncError manifestUnavailable() { return CatalogSyncError(Kind::manifestUnavailable); }
    static CatalogSyncError catalogRelationshipCorrupt() { return CatalogSyncError(Kind::catalogRelationshipCorrupt); }
    static CatalogSyncError incomingNotConfirmed() { return CatalogSyncError(Kind::incomingNotConfirmed); }
    static CatalogSyncError versionInFuture() { return CatalogSyncError(Kind::versionInFuture); }

    // A code received from the peer, in either of its spellings; any other text is transferFailed. Never throws.
    static CatalogSyncError fromWire(std::string_view code);

    Kind kind() const { return m_kind; }
    // The rejected schema version of incompatibleSchema (0 when it came from the peer).
    std::int64_t schemaVersion() const { return m_schemaVersion; }
    // What went wrong, for importFailed.
    const std::string& detail() const { return m_detail; }
    CatalogSyncFailureCode failureCode() const;
    // The strings-table key of the text shown for it: its failure code's, unless the case has words of its own.
    std::string_view userMessageKey() const;
    // The case name, for log lines.
    const char* what() const noexcept override;

    friend bool operator==(const CatalogSyncError& lhs, const CatalogSyncError& rhs)
    {
        return lhs.m_kind == rhs.m_kind && lhs.m_schemaVersion == rhs.m_schemaVersion && lhs.m_detail == rhs.m_detail;
    }

private:
    Kind m_kind;
    std::int64_t m_schemaVersion = 0;
    std::string m_detail;
};

} // namespace tessavane
