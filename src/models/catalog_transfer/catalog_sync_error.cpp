/*
 * Describes catalog sync failures: each error holds a kind, and a table gives that kind its name
 * and its failure code. Outgoing errors are reduced to the code, while fromWire goes the other way
 * and picks a kind from a received text through a second table. Several kinds share one code, so a
 * kind does not always survive the trip to a peer and back.
 */
#include "models/catalog_transfer/catalog_sync_error.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

using CatalogErrorKind = CatalogSyncError::Kind;
using CatalogFailureCode = CatalogSyncFailureCode;

// One kind's name, as returned by what(), and the failure code it is reported under.
struct CatalogSyncErrorRow {
    CatalogErrorKind kind;
    const char* name;
    CatalogFailureCode code;
};

// The row's position is its key, so the rows must stand in the order of the Kind enumerators, and
// a new kind needs its row at the same place and a larger array size. With a size larger than the
// number of rows, the rest would be zeroed and have a null name. The name need not equal the
// enumerator, as the row for desktopCatalogOlder shows.
constexpr std::array<CatalogSyncErrorRow, 29> catalogSyncErrorRows{{
    {CatalogErrorKind::incompatibleSchema, "incompatibleSchema", CatalogFailureCode::schemaMismatch},
    {CatalogErrorKind::importFailed, "importFailed", CatalogFailureCode::atomicReplaceFailed},
    {CatalogErrorKind::notConnected, "notConnected", CatalogFailureCode::peerUnavailable},
    {CatalogErrorKind::untrustedPeer, "untrustedPeer", CatalogFailureCode::peerNotTrusted},
    {CatalogErrorKind::checksumMismatch, "checksumMismatch", CatalogFailureCode::checksumMismatch},
    {CatalogErrorKind::truncated, "truncated", CatalogFailureCode::transferTruncated},
    {CatalogErrorKind::corrupt, "corrupt", CatalogFailureCode::integrityCheckFailed},
    {CatalogErrorKind::insufficientStorage, "insufficientStorage", CatalogFailureCode::insufficientStorage},
    {CatalogErrorKind::transferFailed, "transferFailed", CatalogFailureCode::unknown},
    {CatalogErrorKind::duplicateTransfer, "duplicateTransfer", CatalogFailureCode::duplicateTransfer},
    {CatalogErrorKind::desktopCatalogOlder, "macCatalogOlder", CatalogFailureCode::catalogOlderThanLocal},
    {CatalogErrorKind::catalogUnchanged, "catalogUnchanged", CatalogFailureCode::catalogUnchanged},
    {CatalogErrorKind::tcgdexDisabled, "tcgdexDisabled", CatalogFailureCode::tcgdexDisabled},
    {CatalogErrorKind::malformedMessage, "malformedMessage", CatalogFailureCode::malformedMessage},
    {CatalogErrorKind::cancelled, "cancelled", CatalogFailureCode::cancelled},
    {CatalogErrorKind::catalogRejected, "catalogRejected", CatalogFailureCode::catalogRejected},
    {CatalogErrorKind::transferInterrupted, "transferInterrupted", CatalogFailureCode::transferInterrupted},
    {CatalogErrorKind::integrityCheckFailed, "integrityCheckFailed", CatalogFailureCode::integrityCheckFailed},
    {CatalogErrorKind::countMismatch, "countMismatch", CatalogFailureCode::countMismatch},
    {CatalogErrorKind::personalDataTransplantFailed, "personalDataTransplantFailed",
     CatalogFailureCode::personalDataTransplantFailed},
    {CatalogErrorKind::atomicReplaceFailed, "atomicReplaceFailed", CatalogFailureCode::atomicReplaceFailed},
    {CatalogErrorKind::repositoryReopenFailed, "repositoryReopenFailed", CatalogFailureCode::repositoryReopenFailed},
    {CatalogErrorKind::snapshotPreparationFailed, "snapshotPreparationFailed",
     CatalogFailureCode::snapshotPreparationFailed},
    {CatalogErrorKind::identityMismatch, "identityMismatch", CatalogFailureCode::identityMismatch},
    {CatalogErrorKind::manifestUnavailable, "manifestUnavailable", CatalogFailureCode::manifestUnavailable},
    {CatalogErrorKind::catalogRelationshipCorrupt, "catalogRelationshipCorrupt",
     CatalogFailureCode::integrityCheckFailed},
    {CatalogErrorKind::incomingNotConfirmed, "incomingNotConfirmed", CatalogFailureCode::catalogRejected},
    {CatalogErrorKind::versionInFuture, "versionInFuture", CatalogFailureCode::integrityCheckFailed},
    {CatalogErrorKind::installNotConfirmed, "installNotConfirmed", CatalogFailureCode::transferInterrupted},
}};

// Plain indexing without a bounds check; the kind column is not compared. A kind beyond the last
// row would read outside the array.
const CatalogSyncErrorRow& catalogSyncErrorRow(CatalogErrorKind kind)
{
    return catalogSyncErrorRows[static_cast<std::size_t>(kind)];
}

// An accepted text, an optional second spelling and the kind both lead to. An empty alternative
// means there is none.
struct CatalogSyncWireSpelling {
    std::string_view code;
    std::string_view alternative;
    CatalogErrorKind kind;
};

// Matched in order, exactly; the second spelling is the older hyphenated or short form.
constexpr std::array<CatalogSyncWireSpelling, 22> catalogSyncWireSpellings{{
    {"peerUnavailable", "not-connected", CatalogErrorKind::notConnected},
    {"peerNotTrusted", "untrusted-peer", CatalogErrorKind::untrustedPeer},
    {"schemaMismatch", "incompatible-schema", CatalogErrorKind::incompatibleSchema},
    {"checksumMismatch", "checksum-mismatch", CatalogErrorKind::checksumMismatch},
    {"transferTruncated", "truncated", CatalogErrorKind::truncated},
    {"integrityCheckFailed", "corrupt", CatalogErrorKind::corrupt},
    {"countMismatch", {}, CatalogErrorKind::countMismatch},
    {"insufficientStorage", "insufficient-storage", CatalogErrorKind::insufficientStorage},
    {"duplicateTransfer", "duplicate-transfer", CatalogErrorKind::duplicateTransfer},
    {"catalogOlderThanLocal", "mac-older", CatalogErrorKind::desktopCatalogOlder},
    {"catalogUnchanged", "unchanged", CatalogErrorKind::catalogUnchanged},
    {"tcgdexDisabled", "tcgdex-disabled", CatalogErrorKind::tcgdexDisabled},
    {"malformedMessage", "malformed", CatalogErrorKind::malformedMessage},
    {"cancelled", {}, CatalogErrorKind::cancelled},
    {"catalogRejected", "rejected", CatalogErrorKind::catalogRejected},
    {"transferInterrupted", {}, CatalogErrorKind::transferInterrupted},
    {"identityMismatch", {}, CatalogErrorKind::identityMismatch},
    {"manifestUnavailable", {}, CatalogErrorKind::manifestUnavailable},
    {"snapshotPreparationFailed", {}, CatalogErrorKind::snapshotPreparationFailed},
    {"personalDataTransplantFailed", {}, CatalogErrorKind::personalDataTransplantFailed},
    {"atomicReplaceFailed", "import-failed", CatalogErrorKind::atomicReplaceFailed},
    {"repositoryReopenFailed", {}, CatalogErrorKind::repositoryReopenFailed},
}};

} // namespace

// Sets the kind alone. Factories with more to tell fill in the schema version or the detail
// afterwards.
CatalogSyncError::CatalogSyncError(CatalogErrorKind kind)
    : m_kind(kind)
{
}

CatalogSyncError CatalogSyncError::incompatibleSchema(std::int64_t schemaVersion)
{
    CatalogSyncError error(CatalogErrorKind::incompatibleSchema);
    error.m_schemaVersion = schemaVersion;
    return error;
}

CatalogSyncError CatalogSyncError::importFailed(std::string detail)
{
    CatalogSyncError error(CatalogErrorKind::importFailed);
    error.m_detail = std::move(detail);
    return error;
}

// "checksumMismatch" and "checksum-mismatch" both give checksumMismatch. "integrityCheckFailed"
// gives corrupt, although the kind integrityCheckFailed exists too, since four kinds report under
// that code and the text cannot say which was meant. Only the kind is restored, not a schema
// version or a detail.
CatalogSyncError CatalogSyncError::fromWire(std::string_view code)
{
    for (const auto& spelling : catalogSyncWireSpellings) {
        // Without the test for an empty alternative, an empty code would match the first row that
        // has none and be reported as countMismatch.
        if (code == spelling.code || (!spelling.alternative.empty() && code == spelling.alternative)) {
            return CatalogSyncError(spelling.kind);
        }
    }
    // A text this table does not know, including one that differs only in case, becomes the
    // general transfer failure, so a peer with newer codes still yields a usable error.
    return transferFailed();
}

CatalogSyncFailureCode CatalogSyncError::failureCode() const
{
    return catalogSyncErrorRow(m_kind).code;
}

std::string_view CatalogSyncError::userMessageKey() const
{
    // These three kinds share their failure code with others: versionInFuture, for one, reports
    // integrityCheckFailed just as corrupt does. Looking up by code alone would give them the
    // others' message, so they are picked out by kind first.
    switch (m_kind) {
    case CatalogErrorKind::incomingNotConfirmed:
        return "catalog_sync.incoming_not_confirmed";
    case CatalogErrorKind::versionInFuture:
        return "catalog_sync.version_in_future";
    case CatalogErrorKind::installNotConfirmed:
        return "catalog_sync.install_not_confirmed";
    default:
        // The namespace must be spelled out: inside this class the bare name finds the member
        // function, which takes no argument.
        return tessavane::userMessageKey(failureCode());
    }
}

// Returns a string literal from the table, so nothing is allocated and the pointer outlives the
// exception. The detail given to importFailed is not part of this text.
const char* CatalogSyncError::what() const noexcept
{
    return catalogSyncErrorRow(m_kind).name;
}

} // namespace tessavane
