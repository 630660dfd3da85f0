/*
 * Converts dispositions to their coded names and back. Both directions read one table, so a name
 * written by toString is read back as the same case.
 */
#include "models/scanning/scan_commit_disposition.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

// Both lookups know just what is listed here, so a case added to the enum needs its entry too. The
// names are the coded form: renaming one stops text that was coded earlier from matching.
constexpr auto scanCommitDispositionNames =
    enumNames<ScanCommitDisposition>({}, {
                                             {ScanCommitDisposition::quantityIncremented, "quantityIncremented"},
                                             {ScanCommitDisposition::collectionCardAdded, "collectionCardAdded"},
                                             {ScanCommitDisposition::removed, "removed"},
                                             {ScanCommitDisposition::cancelled, "cancelled"},
                                             {ScanCommitDisposition::retry, "retry"},
                                             {ScanCommitDisposition::imageReplaced, "imageReplaced"},
                                             {ScanCommitDisposition::failed, "failed"},
                                         });

} // namespace

std::string_view toString(ScanCommitDisposition value)
{
    return scanCommitDispositionNames.toString(value);
}

std::optional<ScanCommitDisposition> scanCommitDispositionFromString(std::string_view text)
{
    return scanCommitDispositionNames.fromString(text);
}

} // namespace tessavane
