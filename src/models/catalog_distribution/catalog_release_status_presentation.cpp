/*
 * Turns a release phase into the texts, progress and button that a screen shows. make() first has
 * forPhase() choose title, message, progress and action from the kind, then withdraws the action
 * where direct download is not allowed, and only at the end derives the button label from the
 * action that is left. Texts are looked up by key with an English fallback beside them.
 */
#include "models/catalog_distribution/catalog_release_status_presentation.h"

#include "foundation/localization/l10n.h"
#include "foundation/localization/localizable_resource.h"
#include "foundation/text/byte_count_format.h"
#include "models/catalog_distribution/catalog_setup_presentation.h"

#include <cmath>
#include <vector>

namespace tessavane {

namespace {

using Kind = CatalogReleasePhase::Kind;
using Action = CatalogReleaseStatusPresentation::Action;

// Shorthand for texts without placeholders; those with arguments call L10n::resolved directly.
std::string releaseText(std::string_view key, std::string_view fallback)
{
    return L10n::resolved(key, fallback, {});
}

// Skips empty parts together with their separator, so an absent value leaves no blank line: "a",
// "" and "b" joined by a line feed give two lines.
std::string joinedNonEmpty(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string result;
    for (const auto& part : parts) {
        if (part.empty()) {
            continue;
        }
        // The separator goes in front of each part but the first one kept, so the result neither
        // starts nor ends with it.
        result += result.empty() ? part : std::string(separator) + part;
    }
    return result;
}

// Each entry becomes a paragraph of its own through the double line feed; a translation that
// resolves to an empty text drops its paragraph.
std::string firstInstallMessage(const CatalogReleaseOffer& offer)
{
    return joinedNonEmpty(
        {releaseText(
             "trust_release.required_body",
             "Tessavane uses a local card catalog so searching, scanning, and browsing can continue to work offline."),
         releaseText("trust_release.download_prompt", "Download the latest catalog to get started."),
         L10n::resolved("trust_release.latest_release", "Latest catalog: %@", {offer.release}),
         L10n::resolved("trust_release.download_size", "Download size: %@", {ByteCountFormat::file(offer.sizeBytes)}),
         releaseText("trust_release.local_offline_note",
                     "The catalog is stored on this device and keeps working without an internet connection.")},
        "\n\n");
}

std::string updateLines(const std::string& installed, const CatalogReleaseOffer& offer)
{
    return joinedNonEmpty(
        {L10n::resolved("trust_release.installed_release", "Installed: %@", {installed}),
         L10n::resolved("trust_release.available_release", "Available: %@", {offer.release}),
         offer.publishedAt.value_or(""),
         L10n::resolved("trust_release.download_size", "Download size: %@", {ByteCountFormat::file(offer.sizeBytes)})},
        "\n");
}

// Gives a fraction with a detail text when the total is usable, otherwise only the count of bytes
// received.
CatalogReleaseStatusPresentation::Progress byteProgress(std::int64_t received, std::optional<std::int64_t> total)
{
    // Requiring at least 1 keeps a zero total out of the division below and treats a zero or
    // negative length as unknown.
    if (total && *total >= 1) {
        const double fraction = static_cast<double>(received) / static_cast<double>(*total);
        // 150 of 200 bytes give the fraction 0.75 and the text 75%. The percentage is rounded to
        // the nearest whole number, so 999 of 1000 already reads 100% while the fraction is still
        // 0.999.
        return {fraction, L10n::resolved("trust_release.byte_progress", "%@ of %@\n%lld%%",
                                         {ByteCountFormat::file(received), ByteCountFormat::file(*total),
                                          static_cast<std::int64_t>(std::round(fraction * 100))})};
    }
    // Without a fraction the screen has no share to draw, but the growing byte count still shows
    // that the download moves.
    return {std::nullopt, ByteCountFormat::file(received)};
}

// Title and message of the phases whose message repeats the title.
CatalogReleaseStatusPresentation working(std::string_view key, std::string_view fallback, Action action)
{
    CatalogReleaseStatusPresentation presentation;
    presentation.title = releaseText(key, fallback);
    presentation.message = presentation.title;
    // Set but without values: the phase is at work and its share is not known. Phases that do not
    // assign progress leave the field as it was constructed.
    presentation.progress = CatalogReleaseStatusPresentation::Progress{};
    presentation.action = action;
    return presentation;
}

// Chooses the content as if direct download were allowed; make() adjusts the action afterwards and
// adds the label, so neither is settled here.
CatalogReleaseStatusPresentation forPhase(const CatalogReleasePhase& phase)
{
    CatalogReleaseStatusPresentation presentation;
    // Writes into the presentation above through the reference capture and leaves action
    // untouched, as another download would not help an application that is too old.
    const auto appUpdate = [&] {
        presentation.title = releaseText("trust_release.app_update_title", "Application Update Required");
        presentation.message = releaseText("trust_release.app_update_body",
                                           "A newer card catalog is available, but it requires a newer version of "
                                           "Tessavane.\n\nUpdate the application before installing this catalog.");
    };
    switch (phase.kind()) {
    case Kind::notInstalled:
        presentation.title = releaseText("trust_release.required_title", "Card Catalog Required");
        // The factory of this phase always stores an offer; the empty one only spares a check
        // before reading the optional.
        presentation.message = firstInstallMessage(phase.offer().value_or(CatalogReleaseOffer{}));
        presentation.action = Action::download;
        break;
    case Kind::offline:
        presentation.title = releaseText("trust_release.offline_title", "Catalog Required");
        presentation.message =
            releaseText("trust_release.offline_body",
                        "Tessavane needs to download its card catalog before catalog-dependent features "
                        "can be used.\n\nAn internet connection is not currently available.");
        presentation.action = Action::retry;
        break;
    case Kind::current:
        presentation.title = releaseText("trust_release.up_to_date", "Catalog is up to date");
        // The message is the bare release text, such as "r000123".
        presentation.message = phase.installed();
        break;
    case Kind::installedUnversioned:
        presentation.title = releaseText("trust_release.up_to_date", "Catalog is up to date");
        // There is no release text to show for this kind, so a general wording takes its place.
        presentation.message = releaseText("trust_release.current", "Catalog current");
        break;
    case Kind::updateAvailable:
        presentation.title = releaseText("trust_release.update_available", "Catalog update available");
        presentation.message = updateLines(phase.installed(), phase.offer().value_or(CatalogReleaseOffer{}));
        presentation.action = Action::download;
        break;
    case Kind::downloading:
        presentation.title = releaseText("trust_release.downloading", "Downloading");
        presentation.message = presentation.title;
        // Unlike the working phases below, this one can have a real fraction, so it does not go
        // through working().
        presentation.progress = byteProgress(phase.received(), phase.total());
        presentation.action = Action::cancel;
        break;
    case Kind::failed:
        presentation.title = releaseText("trust_release.failed_title", "Download failed");
        presentation.message =
            phase.failure() ? CatalogSetupPresentation::failureMessage(*phase.failure()) : presentation.title;
        presentation.action = Action::retry;
        break;
    case Kind::integrityFailed:
        presentation.title = releaseText("trust_release.integrity_title", "Catalog Download Failed");
        presentation.message =
            releaseText("trust_release.integrity_body", "The downloaded catalog did not pass its integrity "
                                                        "check. Your existing catalog has not been changed.");
        presentation.action = Action::retry;
        break;
    case Kind::appUpdateRequired:
    // Both cases get the same advice, a newer application; the schema number held by the phase is
    // not shown.
    case Kind::incompatibleSchema:
        appUpdate();
        break;
    case Kind::checking:
        // The only working phase without a cancel action; the four that follow offer one.
        return working("trust_release.checking", "Checking for catalog\u2026", Action::none);
    case Kind::verifying:
        return working("trust_release.verifying", "Verifying download\u2026", Action::cancel);
    case Kind::preparing:
        return working("trust_release.preparing", "Preparing catalog\u2026", Action::cancel);
    case Kind::installing:
        return working("trust_release.installing", "Installing catalog\u2026", Action::cancel);
    case Kind::finishing:
        return working("trust_release.finishing", "Finishing setup\u2026", Action::cancel);
    case Kind::invalid:
        presentation.title = releaseText("notice.catalog_invalid_title", "Catalog Needs Attention");
        presentation.message =
            releaseText("notice.catalog_invalid_detail",
                        "The installed catalog is missing its release identity or failed validation.");
        presentation.action = Action::download;
        break;
    }
    return presentation;
}

// The kinds listed are exactly those to which forPhase() gives a download or retry action. Keep
// the two in step: a new kind with such an action falls into the default branch here and would get
// no note.
bool offersDownloadElsewhere(Kind kind)
{
    switch (kind) {
    case Kind::notInstalled:
    case Kind::offline:
    case Kind::updateAvailable:
    case Kind::failed:
    case Kind::integrityFailed:
    case Kind::invalid:
        return true;
    default:
        return false;
    }
}

} // namespace

CatalogReleaseStatusPresentation CatalogReleaseStatusPresentation::make(const CatalogReleasePhase& phase,
                                                                        bool allowsDirectDownload)
{
    auto presentation = forPhase(phase);
    // Takes away every action, cancel included. The note depends on the kind because the action
    // has just been overwritten and can no longer tell whether a download was on offer.
    if (!allowsDirectDownload) {
        presentation.action = Action::none;
        if (offersDownloadElsewhere(phase.kind())) {
            presentation.note = LocalizableResource{"catalog_sync.source_mac_only_detail"}.resolve();
        }
    }
    // Must run after the block above, so that a withdrawn action leaves no label behind.
    switch (presentation.action) {
    case Action::none:
        break;
    case Action::download:
        presentation.actionLabel = releaseText("trust_release.download", "Download Catalog");
        break;
    case Action::retry:
        // A known offer can be fetched again, hence "Retry"; without one, as in offline() called
        // with no argument, the wording is the more general "Try Again".
        presentation.actionLabel = phase.offer() ? releaseText("trust_release.retry", "Retry")
                                                 : releaseText("trust_release.try_again", "Try Again");
        break;
    case Action::cancel:
        presentation.actionLabel = releaseText("trust_release.cancel", "Cancel");
        break;
    }
    return presentation;
}

} // namespace tessavane
