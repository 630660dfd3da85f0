/*
 * Decides which catalog notice, if any, a release phase calls for and builds its localized text.
 * CatalogNoticePlan::make groups the phases, and a builder for each group fills a draft that
 * starts from catalogDraft, which sets the shared category and destination. The plan only
 * describes a change: nothing is stored or removed here. Phases that are still in progress leave
 * the existing notices alone, so a notice stays until the outcome is known.
 */
#include "models/notices/catalog_notice_plan.h"

#include "foundation/localization/l10n.h"
#include "models/catalog_distribution/catalog_release_phase.h"

#include <string>

namespace tessavane {

namespace {

// The default format is the English text for the key; the arguments fill its placeholders, such as
// "%@".
std::string catalogNoticePlanResolved(std::string_view key, std::string_view defaultFormat,
                                      const std::vector<FormatArgument>& catalogNoticePlanArguments = {})
{
    return L10n::resolved(key, defaultFormat, catalogNoticePlanArguments);
}

std::string installTitle()
{
    return catalogNoticePlanResolved("notice.install_catalog", "Install Catalog");
}

std::string openTitle()
{
    return catalogNoticePlanResolved("notice.open_catalog_settings", "Open Catalog Settings");
}

// Keys passed here must begin with CatalogNoticePlan::catalogKeyPrefix, because that prefix is
// what marks a notice as a catalog notice. The offer flags keep their default of false unless a
// builder sets them.
AppNoticeDraft catalogDraft(std::string key, AppNoticeSeverity severity)
{
    AppNoticeDraft draft;
    draft.deduplicationKey = std::move(key);
    draft.category = AppNoticeCategory::catalog;
    draft.severity = severity;
    draft.destination = AppNoticeDestination::catalogSettings;
    return draft;
}

// Here allowsDirectDownload changes only the action title; the destination stays the catalog
// settings and both offer flags stay false.
AppNoticeDraft catalogNoticePlanRequired(bool allowsDirectDownload)
{
    AppNoticeDraft draft = catalogDraft("catalog.required", AppNoticeSeverity::actionRequired);
    draft.title = catalogNoticePlanResolved("notice.catalog_required_title", "Catalog Required");
    draft.shortMessage = catalogNoticePlanResolved(
        "notice.catalog_required_short", "A catalog needs to be installed before all catalog features are available.");
    draft.detailMessage = catalogNoticePlanResolved(
        "notice.catalog_required_detail", "Install a catalog to search, browse, and scan cards while offline.");
    draft.actionTitle = allowsDirectDownload ? installTitle() : openTitle();
    return draft;
}

AppNoticeDraft update(const std::string& release, bool allowsDirectDownload)
{
    // The release is part of the key, so two releases count as two conditions: a notice for "12"
    // has the key "catalog.update.12", and one for "13" is a different notice, not a change to the
    // first.
    AppNoticeDraft draft = catalogDraft("catalog.update." + release, AppNoticeSeverity::actionRequired);
    draft.title = catalogNoticePlanResolved("notice.catalog_update_title", "Catalog Update Available");
    draft.shortMessage =
        catalogNoticePlanResolved("notice.catalog_update_short", "Catalog %@ is available.", {release});
    draft.detailMessage =
        catalogNoticePlanResolved("notice.catalog_update_detail", "A newer catalog is available for Tessavane.");
    draft.actionTitle = openTitle();
    // The action still opens the settings; the direct download is offered through this flag in
    // addition.
    draft.offersDirectDownload = allowsDirectDownload;
    // Keeps the bare release available to code that handles the notice, without taking it out of
    // the key or the localized text.
    draft.metadata = {{"release", release}};
    return draft;
}

AppNoticeDraft invalid(bool allowsDirectDownload)
{
    AppNoticeDraft draft = catalogDraft("catalog.invalid", AppNoticeSeverity::error);
    draft.title = catalogNoticePlanResolved("notice.catalog_invalid_title", "Catalog Needs Attention");
    draft.shortMessage =
        catalogNoticePlanResolved("notice.catalog_invalid_short", "The installed catalog can't be verified.");
    draft.detailMessage = catalogNoticePlanResolved(
        "notice.catalog_invalid_detail", "The installed catalog is missing its release identity or failed validation.");
    draft.actionTitle = allowsDirectDownload ? installTitle() : openTitle();
    return draft;
}

AppNoticeDraft failed(bool allowsDirectDownload)
{
    AppNoticeDraft draft = catalogDraft("catalog.failed", AppNoticeSeverity::error);
    draft.title = catalogNoticePlanResolved("notice.catalog_failed_title", "Catalog Update Failed");
    draft.shortMessage =
        catalogNoticePlanResolved("notice.catalog_failed_short", "The catalog could not be installed.");
    draft.detailMessage =
        catalogNoticePlanResolved("notice.catalog_failed_detail",
                                  "The catalog could not be installed. Retry the download, or open Catalog settings.");
    draft.actionTitle = openTitle();
    // Retry is offered only where direct downloads are allowed; otherwise the settings page is the
    // only action left.
    draft.offersCatalogRetry = allowsDirectDownload;
    return draft;
}

// Takes no download permission, since this version cannot install the release either way. It is a
// warning, while a failed or invalid catalog is an error.
AppNoticeDraft incompatible()
{
    AppNoticeDraft draft = catalogDraft("catalog.incompatible", AppNoticeSeverity::warning);
    draft.title = catalogNoticePlanResolved("notice.catalog_incompatible_title", "Catalog Not Compatible");
    draft.shortMessage =
        catalogNoticePlanResolved("notice.catalog_incompatible_short", "This catalog release can't be installed.");
    draft.detailMessage =
        catalogNoticePlanResolved("notice.catalog_incompatible_detail",
                                  "A newer catalog is available, but this version of Tessavane cannot install it.");
    draft.actionTitle = openTitle();
    return draft;
}

} // namespace

CatalogNoticePlan CatalogNoticePlan::make(const CatalogReleasePhase& phase, bool allowsDirectDownload)
{
    using Kind = CatalogReleasePhase::Kind;
    switch (phase.kind()) {
    // Being offline gets the same notice and key as having no catalog, so moving between these two
    // phases does not produce a second condition.
    case Kind::notInstalled:
    case Kind::offline:
        return upsert(catalogNoticePlanRequired(allowsDirectDownload));
    // An installed catalog without a version also counts as installed and clears the notices.
    case Kind::current:
    case Kind::installedUnversioned:
        return clear();
    case Kind::updateAvailable:
        // The offer is tested before it is read; a phase without one passes an empty release.
        return upsert(update(phase.offer() ? phase.offer()->release : std::string(), allowsDirectDownload));
    // An integrity failure is reported like any other failed installation, whereas `invalid` below
    // concerns the catalog already installed.
    case Kind::failed:
    case Kind::integrityFailed:
        return upsert(failed(allowsDirectDownload));
    case Kind::appUpdateRequired:
    case Kind::incompatibleSchema:
        return upsert(incompatible());
    case Kind::invalid:
        return upsert(invalid(allowsDirectDownload));
    // Clearing here would make an earlier notice vanish as soon as a check or download starts,
    // even if that attempt then fails.
    case Kind::downloading:
    case Kind::checking:
    case Kind::verifying:
    case Kind::preparing:
    case Kind::installing:
    case Kind::finishing:
        return leave();
    }
    // The switch has no default, so compilers that warn about unhandled enumerators can point out
    // a new kind; until it is handled, it changes nothing.
    return leave();
}

} // namespace tessavane
