/*
 * Translates failures of catalog sharing between three forms: the kind that code branches on, the
 * failure code reported for it, and the text a peer sends. A kind is looked up in kindRows for its
 * code or name; fromWire goes the other way through wireSpellings, a separate table. The two are
 * not inverses, because several kinds share one code: corrupt, integrityCheckFailed and
 * catalogRelationshipCorrupt all report integrityCheckFailed, and that text reads back as corrupt.
 */
#include "domain/models/catalog_sync/catalog_sync_error.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

using Kind = CatalogSyncError::Kind;
using Code = CatalogSyncFailureCode;

struct KindRow {
    Kind kind;
    const char* name;
    Code code;
};

// Gives a kind its log name and its failure code. importFailed shares atomicReplaceFailed with the
// kind of that name, and transferFailed reports unknown. The order of the rows carries meaning,
// see rowOf.
constexpr std::array<KindRow, 26> kindRows{{
    {Kind::incompatibleSchema, "incompatibleSchema", Code::schemaMismatch},
    {Kind::importFailed, "importFailed", Code::atomicReplaceFailed},
    {Kind::notConnected, "notConnected", Code::peerUnavailable},
    {Kind::untrustedPeer, "untrustedPeer", Code::peerNotTrusted},
    {Kind::checksumMismatch, "checksumMismatch", Code::checksumMismatch},
    {Kind::truncated, "truncated", Code::transferTruncated},
    {Kind::corrupt, "corrupt", Code::integrityCheckFailed},
    {Kind::insufficientStorage, "insufficientStorage", Code::insufficientStorage},
    {Kind::transferFailed, "transferFailed", Code::unknown},
    {Kind::duplicateTransfer, "duplicateTransfer", Code::duplicateTransfer},
    {Kind::macCatalogOlder, "macCatalogOlder", Code::catalogOlderThanLocal},
    {Kind::catalogUnchanged, "catalogUnchanged", Code::catalogUnchanged},
    {Kind::tcgdexDisabled, "tcgdexDisabled", Code::tcgdexDisabled},
    {Kind::malformedMessage, "malformedMessage", Code::malformedMessage},
    {Kind::cancelled, "cancelled", Code::cancelled},
    {Kind::catalogRejected, "catalogRejected", Code::catalogRejected},
    {Kind::transferInterrupted, "transferInterrupted", Code::transferInterrupted},
    {Kind::integrityCheckFailed, "integrityCheckFailed", Code::integrityCheckFailed},
    {Kind::countMismatch, "countMismatch", Code::countMismatch},
    {Kind::personalDataTransplantFailed, "personalDataTransplantFailed", Code::personalDataTransplantFailed},
    {Kind::atomicReplaceFailed, "atomicReplaceFailed", Code::atomicReplaceFailed},
    {Kind::repositoryReopenFailed, "repositoryReopenFailed", Code::repositoryReopenFailed},
    {Kind::snapshotPreparationFailed, "snapshotPreparationFailed", Code::snapshotPreparationFailed},
    {Kind::identityMismatch, "identityMismatch", Code::identityMismatch},
    {Kind::manifestUnavailable, "manifestUnavailable", Code::manifestUnavailable},
    {Kind::catalogRelationshipCorrupt, "catalogRelationshipCorrupt", Code::integrityCheckFailed},
}};

// Uses the numeric value of the kind as the index, without a search or a look at the row's kind
// field, so adding or moving an enumerator means the same change in kindRows.
const KindRow& rowOf(Kind kind)
{
    return kindRows[static_cast<std::size_t>(kind)];
}

struct WireSpelling {
    std::string_view code;
    std::string_view alternative;
    Kind kind;
};

// Matched in order, exactly; the second spelling is the older hyphenated or short form.
constexpr std::array<WireSpelling, 22> wireSpellings{{
    {"peerUnavailable", "not-connected", Kind::notConnected},
    {"peerNotTrusted", "untrusted-peer", Kind::untrustedPeer},
    {"schemaMismatch", "incompatible-schema", Kind::incompatibleSchema},
    {"checksumMismatch", "checksum-mismatch", Kind::checksumMismatch},
    {"transferTruncated", "truncated", Kind::truncated},
    {"integrityCheckFailed", "corrupt", Kind::corrupt},
    {"countMismatch", {}, Kind::countMismatch},
    {"insufficientStorage", "insufficient-storage", Kind::insufficientStorage},
    {"duplicateTransfer", "duplicate-transfer", Kind::duplicateTransfer},
    {"catalogOlderThanLocal", "mac-older", Kind::macCatalogOlder},
    {"catalogUnchanged", "unchanged", Kind::catalogUnchanged},
    {"tcgdexDisabled", "tcgdex-disabled", Kind::tcgdexDisabled},
    {"malformedMessage", "malformed", Kind::malformedMessage},
    {"cancelled", {}, Kind::cancelled},
    {"catalogRejected", "rejected", Kind::catalogRejected},
    {"transferInterrupted", {}, Kind::transferInterrupted},
    {"identityMismatch", {}, Kind::identityMismatch},
    {"manifestUnavailable", {}, Kind::manifestUnavailable},
    {"snapshotPreparationFailed", {}, Kind::snapshotPreparationFailed},
    {"personalDataTransplantFailed", {}, Kind::personalDataTransplantFailed},
    {"atomicReplaceFailed", "import-failed", Kind::atomicReplaceFailed},
    {"repositoryReopenFailed", {}, Kind::repositoryReopenFailed},
}};

} // namespace

CatalogSyncError::CatalogSyncError(Kind kind)
    : m_kind(kind)
{
}

// The version is set on errors built here; fromWire gives the same kind without setting one.
CatalogSyncError CatalogSyncError::incompatibleSchema(std::int64_t schemaVersion)
{
    CatalogSyncError error(Kind::incompatibleSchema);
    error.m_schemaVersion = schemaVersion;
    return error;
}

// The detail stays apart from what(), which returns the case name alone.
CatalogSyncError CatalogSyncError::importFailed(std::string detail)
{
    CatalogSyncError error(Kind::importFailed);
    error.m_detail = std::move(detail);
    return error;
}

// Takes the first row with an equal main or second spelling, so "mac-older" and
// "catalogOlderThanLocal" both give macCatalogOlder. Text without a row, "unknown" included,
// becomes transferFailed, so a code this table does not list still yields an error value and no
// exception.
CatalogSyncError CatalogSyncError::fromWire(std::string_view code)
{
    for (const auto& spelling : wireSpellings) {
        // Rows without a second spelling hold an empty view there; without the emptiness test an
        // empty code would match the first of them and come back as countMismatch.
        if (code == spelling.code || (!spelling.alternative.empty() && code == spelling.alternative)) {
            return CatalogSyncError(spelling.kind);
        }
    }
    return transferFailed();
}

CatalogSyncFailureCode CatalogSyncError::failureCode() const
{
    return rowOf(m_kind).code;
}

const char* CatalogSyncError::what() const noexcept
{
    // The name is a string literal, so the pointer stays valid after the error object is gone.
    return rowOf(m_kind).name;
}

} // namespace tessavane
