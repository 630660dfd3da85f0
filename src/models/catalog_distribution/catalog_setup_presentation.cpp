/*
 * Turns a release phase into localized texts and yes/no answers by switching on its kind.
 * message() leans on the other functions: a running download goes to byteSummary(), a failed one
 * to failureMessage(), and the short working stages reuse title(). Texts pass through resolved()
 * with a string key and an English default, so wording shared by a phase and a failure uses the
 * same key in both places. No state is kept between calls, so the functions can be called in any
 * order.
 */
#include "models/catalog_distribution/catalog_setup_presentation.h"

#include "foundation/localization/l10n.h"
#include "foundation/text/byte_count_format.h"

#include <cmath>

namespace tessavane::CatalogSetupPresentation {

namespace {

using catalogSetupPresentationKind = CatalogReleasePhase::Kind;
using FailureKind = CatalogReleaseFailure::Kind;

// Used by both message() and failureMessage() under the key trust_release.offline_body. Sharing
// the constant keeps the two defaults for that key identical.
constexpr std::string_view offlineText = "Tessavane needs to download its card catalog before catalog-dependent "
                                         "features can be used.\n\nAn internet connection is not currently available.";
constexpr std::string_view updateText = "A newer card catalog is available, but it requires a newer version of "
                                        "Tessavane.\n\nUpdate the application before installing this catalog.";
// Shared in the same way: the integrityFailed phase and a checksumMismatch failure show this text
// under one key.
constexpr std::string_view integrityText =
    "The downloaded catalog did not pass its integrity check. Your existing catalog has not been changed.";

// The placeholders in the default format are filled from the arguments in order, so a changed
// format must still agree with the list its caller passes.
std::string resolved(std::string_view key, std::string_view defaultFormat,
                     const std::vector<FormatArgument>& arguments = {})
{
    return L10n::resolved(key, defaultFormat, arguments);
}

// The body for both installed phases; message() adds a line with the release identifier only for
// current, since installedUnversioned has none to show.
std::string completeBody()
{
    return resolved("trust_release.complete_body", "The catalog is installed and ready to browse.");
}

// Rounds down, so 999 of 1000 gives 99 and not 100. The division is done in double because integer
// division would give 0 for every unfinished download. The total must be positive; both callers
// check that first.
std::int64_t percent(std::int64_t received, std::int64_t total)
{
    return static_cast<std::int64_t>(std::floor(static_cast<double>(received) / static_cast<double>(total) * 100.0));
}

} // namespace

std::string title(const CatalogReleasePhase& phase)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a newly added kind. Without its own case, such a kind would fall through to the empty title
    // at the end.
    switch (phase.kind()) {
    case catalogSetupPresentationKind::notInstalled:
    case catalogSetupPresentationKind::updateAvailable:
        return resolved("trust_release.required_title", "Card Catalog Required");
    case catalogSetupPresentationKind::offline:
        return resolved("trust_release.offline_title", "Catalog Required");
    case catalogSetupPresentationKind::current:
    case catalogSetupPresentationKind::installedUnversioned:
        return resolved("trust_release.stage_complete", "Complete");
    case catalogSetupPresentationKind::downloading:
        return resolved("trust_release.stage_downloading", "Downloading catalog");
    case catalogSetupPresentationKind::failed:
        return resolved("trust_release.failed_title", "Download failed");
    case catalogSetupPresentationKind::integrityFailed:
        return resolved("trust_release.integrity_title", "Catalog Download Failed");
    // Both kinds lead to the same advice, to update the application, so they share a title here
    // and a body in message().
    case catalogSetupPresentationKind::appUpdateRequired:
    case catalogSetupPresentationKind::incompatibleSchema:
        return resolved("trust_release.app_update_title", "Application Update Required");
    case catalogSetupPresentationKind::checking:
        return resolved("trust_release.stage_checking", "Checking catalog");
    case catalogSetupPresentationKind::verifying:
        return resolved("trust_release.stage_verifying", "Verifying download");
    case catalogSetupPresentationKind::preparing:
        return resolved("trust_release.stage_preparing", "Preparing catalog");
    case catalogSetupPresentationKind::installing:
        return resolved("trust_release.stage_installing", "Installing catalog");
    case catalogSetupPresentationKind::finishing:
        return resolved("trust_release.stage_finishing", "Finishing setup");
    case catalogSetupPresentationKind::invalid:
        return resolved("notice.catalog_invalid_title", "Catalog Needs Attention");
    }
    return {};
}

std::string message(const CatalogReleasePhase& phase)
{
    switch (phase.kind()) {
    case catalogSetupPresentationKind::notInstalled:
    case catalogSetupPresentationKind::updateAvailable:
        return resolved("trust_release.download_prompt", "Download the latest catalog to get started.");
    case catalogSetupPresentationKind::offline:
        return resolved("trust_release.offline_body", offlineText);
    case catalogSetupPresentationKind::current:
        // The release identifier is shown as it is, never translated.
        return completeBody() + "\n" + phase.installed();
    case catalogSetupPresentationKind::installedUnversioned:
        return completeBody();
    // The counts change while the download runs, so this text has to be built again for each new
    // phase value.
    case catalogSetupPresentationKind::downloading:
        return byteSummary(phase.received(), phase.total());
    case catalogSetupPresentationKind::failed:
        // A failed phase may carry no failure. It then reads as an interrupted download, which
        // gives the user a message and the hint to try again instead of an empty text or a read of
        // an absent optional.
        return phase.failure() ? failureMessage(*phase.failure())
                               : failureMessage(CatalogReleaseFailure(FailureKind::interrupted));
    case catalogSetupPresentationKind::integrityFailed:
        return resolved("trust_release.integrity_body", integrityText);
    case catalogSetupPresentationKind::appUpdateRequired:
    case catalogSetupPresentationKind::incompatibleSchema:
        return resolved("trust_release.app_update_body", updateText);
    // These stages have no detail to report, so their message is the same text as their title. A
    // view that shows both will show it twice.
    case catalogSetupPresentationKind::checking:
    case catalogSetupPresentationKind::verifying:
    case catalogSetupPresentationKind::preparing:
    case catalogSetupPresentationKind::installing:
    case catalogSetupPresentationKind::finishing:
        return title(phase);
    case catalogSetupPresentationKind::invalid:
        return resolved("notice.catalog_invalid_detail",
                        "The installed catalog is missing its release identity or failed validation.");
    }
    return {};
}

std::string failureMessage(const CatalogReleaseFailure& failure)
{
    // Groups failures by what the user can be told, so several kinds share one text. As in
    // title(), the missing default lets a compiler report a new kind, which would otherwise yield
    // an empty message.
    switch (failure.kind()) {
    case FailureKind::http:
        // The status code fills the %lld placeholder: a 404 reads "The catalog download failed
        // (HTTP 404)."
        return resolved("trust_release.http_status", "The catalog download failed (HTTP %lld).",
                        {failure.statusCode()});
    // A timeout or a general network error is presented just like having no connection.
    case FailureKind::offline:
    case FailureKind::timeout:
    case FailureKind::network:
        return resolved("trust_release.offline_body", offlineText);
    // An empty download and a cancelled one are both told as an interruption, so the text does not
    // reveal which of the three happened.
    case FailureKind::interrupted:
    case FailureKind::zeroByte:
    case FailureKind::cancelled:
        return resolved("trust_release.interrupted_body", "The catalog download was interrupted. You can try again.");
    case FailureKind::checksumMismatch:
        return resolved("trust_release.integrity_body", integrityText);
    case FailureKind::corruptArchive:
    case FailureKind::missingDatabase:
        return resolved("trust_release.archive_body",
                        "The catalog archive could not be installed. Your existing catalog has not been changed.");
    case FailureKind::invalidDatabase:
        return resolved("trust_release.readiness_body", "The catalog download finished, but the installed database "
                                                        "is not ready to browse. You can try again.");
    case FailureKind::insufficientDisk:
        return resolved("trust_release.disk_body", "There is not enough free space to download and install the "
                                                   "catalog. Your existing catalog has not been changed.");
    case FailureKind::invalidDownloadURL:
        return resolved("trust_release.invalid_url",
                        "The Trust Manifest does not include a valid catalog download URL.");
    // The remaining kinds get no explanation of their own: the general failure title, a blank
    // line, then the assurance that the existing catalog is unchanged. The first part reuses the
    // key that title() uses for the failed phase.
    case FailureKind::unsupportedSchema:
    case FailureKind::appUpdateRequired:
    case FailureKind::filesystem:
    case FailureKind::swapFailed:
    case FailureKind::reopenFailed:
    case FailureKind::busy:
        return resolved("trust_release.failed_title", "Download failed") + "\n\n" +
               resolved("trust_release.preserved_body", "Your existing catalog has not been changed.");
    }
    return {};
}

std::optional<std::int64_t> percentLabel(std::int64_t received, std::optional<std::int64_t> total)
{
    // The presence test must come first, as the later tests read the total. The positive total
    // also keeps percent() from dividing by zero. With a total of 200, received 150 gives 75,
    // while 200 gives none.
    if (!total || *total <= 0 || received < 0 || received >= *total) {
        return std::nullopt;
    }
    return percent(received, *total);
}

std::string byteSummary(std::int64_t received, std::optional<std::int64_t> total)
{
    const std::string receivedText = ByteCountFormat::file(received);
    // A total of zero or less is treated like an unknown one, so only the received amount is
    // named.
    if (!total || *total < 1) {
        return resolved("trust_release.bytes_received", "%@ downloaded", {receivedText});
    }
    const std::string totalText = ByteCountFormat::file(*total);
    // Below the total the percentage is added: 512 of 1024 bytes gives 50. At or above it the last
    // return leaves the percentage out, so a server that sends more than announced never produces
    // a figure over 100.
    if (received < *total) {
        return resolved("trust_release.byte_progress", "%@ of %@\n%lld%%",
                        {receivedText, totalText, percent(received, *total)});
    }
    return resolved("trust_release.byte_counts", "%@ of %@", {receivedText, totalText});
}

bool isTransfer(const CatalogReleasePhase& phase)
{
    // Covers the steps from the download to the finish. The checking phase is not among them, and
    // a kind added later counts as no transfer until it is listed here.
    switch (phase.kind()) {
    case catalogSetupPresentationKind::downloading:
    case catalogSetupPresentationKind::verifying:
    case catalogSetupPresentationKind::preparing:
    case catalogSetupPresentationKind::installing:
    case catalogSetupPresentationKind::finishing:
        return true;
    default:
        return false;
    }
}

bool isReady(const CatalogReleasePhase& phase)
{
    return phase.kind() == catalogSetupPresentationKind::current ||
           phase.kind() == catalogSetupPresentationKind::installedUnversioned;
}

bool isFailure(const CatalogReleasePhase& phase)
{
    // Wider than the failed phase alone: being offline, needing a newer application and an invalid
    // installed catalog count too. A new kind is no failure by default.
    switch (phase.kind()) {
    case catalogSetupPresentationKind::offline:
    case catalogSetupPresentationKind::failed:
    case catalogSetupPresentationKind::integrityFailed:
    case catalogSetupPresentationKind::appUpdateRequired:
    case catalogSetupPresentationKind::incompatibleSchema:
    case catalogSetupPresentationKind::invalid:
        return true;
    default:
        return false;
    }
}

bool shouldAutoDownload(const CatalogReleasePhase& phase, bool allowsDirectDownload)
{
    if (!allowsDirectDownload) {
        return false;
    }
    // Lists the phases in which starting a download may help. Offline and the two phases that need
    // an application update are left out although isFailure() includes them. After failed or
    // integrityFailed the answer is again yes, and no attempts are counted here, so any limit on
    // repeats belongs to the caller.
    switch (phase.kind()) {
    case catalogSetupPresentationKind::notInstalled:
    case catalogSetupPresentationKind::updateAvailable:
    case catalogSetupPresentationKind::failed:
    case catalogSetupPresentationKind::integrityFailed:
    case catalogSetupPresentationKind::invalid:
        return true;
    default:
        return false;
    }
}

} // namespace tessavane::CatalogSetupPresentation
