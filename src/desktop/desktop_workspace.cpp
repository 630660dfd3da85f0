/*
 * Keeps the main window's navigation requests as properties and turns commands into ordered writes
 * of several of them. The plain setters pass the member, the new value and the change signal to
 * assignProperty, so views react to signals. Commands such as openSet or openCardImages store what
 * a page needs before they change the destination, so the request is already in place when
 * destinationChanged fires. Restoring is a chain of coroutines: startFileRestore launches
 * performFileRestoreFromMenu, which asks for a file and a confirmation and then awaits
 * runFileRestore. Both coroutines check the restore session's flag, which keeps a second restore
 * out.
 */
#include "desktop/desktop_workspace.h"

#include "desktop/desktop_backup_restoring.h"
#include "desktop/desktop_file_panels.h"
#include "desktop/desktop_file_restore_session.h"
#include "desktop/desktop_restore_confirmation.h"
#include "features/collection/collection_browse_session.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/portability/backup_view_model.h"
#include "foundation/localization/localizable_resource.h"
#include "foundation/preferences/preference_store.h"
#include "ui/concurrency/detached.h"
#include "ui/platform/file_dialog_panels.h"
#include "ui/properties/assign_property.h"

#include <QCoroTimer>
#include <QPointer>

#include <chrono>

namespace tessavane {

namespace {

const LocalizableResource unableToRestore{"feedback.unable_to_restore"};
const LocalizableResource desktopWorkspaceCheckAndTryAgain{"feedback.check_and_try_again"};
const LocalizableResource restoreCompleted{"feedback.restore_completed"};

} // namespace

DesktopWorkspacePanels DesktopWorkspacePanels::desktop(QWidget* parent)
{
    // Filled by position, so the order must stay that of the struct's members: files, images,
    // restoreConfirmation.
    return {std::make_shared<FileDialogPanels>(parent), std::make_shared<DesktopFileDialogPanels>(parent),
            std::make_shared<MessageBoxDesktopRestoreConfirmation>(parent)};
}

DesktopWorkspace::DesktopWorkspace(std::optional<DesktopDestination> destination, QObject* parent)
    : DesktopWorkspace(destination, PreferenceStore::standard(), nullptr, parent)
{
}

// The two sessions and the feedback center are children of this object, so Qt deletes them with it
// and the accessors can dereference them unchecked. The stored start page is read only when no
// destination is given. The destination is initialised directly, without a signal, as nobody can
// be connected yet.
DesktopWorkspace::DesktopWorkspace(std::optional<DesktopDestination> destination, const PreferenceStore& preferences,
                                   std::shared_ptr<TimerSource> feedbackTimers, QObject* parent)
    : CollectionPageWorkspace(parent)
    , m_collectionBrowse(new CollectionBrowseSession(this))
    , m_fileRestore(new DesktopFileRestoreSession(this))
    , m_actionFeedback(feedbackTimers ? new UserActionFeedbackCenter(std::move(feedbackTimers), this)
                                      : new UserActionFeedbackCenter(this))
    , m_panels(DesktopWorkspacePanels::desktop())
    , m_destination(destination ? *destination : desktopDestination(DesktopPreferences::startPage(preferences)))
{
}

DesktopWorkspace::~DesktopWorkspace() = default;

void DesktopWorkspace::setPanels(DesktopWorkspacePanels panels)
{
    // Replaces all three panels at once. The commands dereference them without a check, so none
    // may be null.
    m_panels = std::move(panels);
}

void DesktopWorkspace::setDestination(DesktopDestination destination)
{
    assignProperty(this, m_destination, destination, &DesktopWorkspace::destinationChanged);
}

void DesktopWorkspace::setSearchFocused(bool focused)
{
    assignProperty(this, m_searchFocused, focused, &DesktopWorkspace::searchFocusedChanged);
}

void DesktopWorkspace::setPendingImageURLs(std::vector<std::filesystem::path> urls)
{
    assignProperty(this, m_pendingImageURLs, std::move(urls), &DesktopWorkspace::pendingImageURLsChanged);
}

void DesktopWorkspace::setOpenLiveCamera(bool open)
{
    assignProperty(this, m_openLiveCamera, open, &DesktopWorkspace::openLiveCameraChanged);
}

void DesktopWorkspace::setShowCatalogSetup(bool show)
{
    assignProperty(this, m_showCatalogSetup, show, &DesktopWorkspace::showCatalogSetupChanged);
}

void DesktopWorkspace::setShowCardDetail(std::optional<CardID> card)
{
    // Asking for the same card twice notifies once, unless the request went back to nullopt in
    // between. A view that serves it must therefore reset it, or the next equal request goes
    // unheard.
    assignProperty(this, m_showCardDetail, std::move(card), &DesktopWorkspace::showCardDetailChanged);
}

void DesktopWorkspace::setShowOwnedDetail(std::optional<CollectionItemID> item)
{
    assignProperty(this, m_showOwnedDetail, std::move(item), &DesktopWorkspace::showOwnedDetailChanged);
}

void DesktopWorkspace::setOwnedDetailOrigin(CardDetailOrigin origin)
{
    assignProperty(this, m_ownedDetailOrigin, origin, &DesktopWorkspace::ownedDetailOriginChanged);
}

void DesktopWorkspace::setHomeQuickLookItemID(std::optional<CollectionItemID> item)
{
    assignProperty(this, m_homeQuickLookItemID, std::move(item), &DesktopWorkspace::homeQuickLookItemIDChanged);
}

void DesktopWorkspace::setShowSetDetail(std::optional<SetID> set)
{
    assignProperty(this, m_showSetDetail, std::move(set), &DesktopWorkspace::showSetDetailChanged);
}

void DesktopWorkspace::setShowLocationDetail(std::optional<LocationID> location)
{
    assignProperty(this, m_showLocationDetail, std::move(location), &DesktopWorkspace::showLocationDetailChanged);
}

void DesktopWorkspace::setShowKeyboardShortcuts(bool show)
{
    assignProperty(this, m_showKeyboardShortcuts, show, &DesktopWorkspace::showKeyboardShortcutsChanged);
}

void DesktopWorkspace::setShowMemoryUsage(bool show)
{
    assignProperty(this, m_showMemoryUsage, show, &DesktopWorkspace::showMemoryUsageChanged);
}

void DesktopWorkspace::setSettingsCategory(DesktopSettingsCategory category)
{
    assignProperty(this, m_settingsCategory, category, &DesktopWorkspace::settingsCategoryChanged);
}

void DesktopWorkspace::onSettingsCategoryChanged(QObject& context, std::function<void()> changed)
{
    // The context is the receiver, so Qt drops the connection when that object is destroyed and
    // the callback cannot outlive it.
    connect(this, &DesktopWorkspace::settingsCategoryChanged, &context, std::move(changed));
}

void DesktopWorkspace::setCollectionSession(DesktopCollectionSessionHandle session)
{
    assignProperty(this, m_collectionSession, std::move(session), &DesktopWorkspace::collectionSessionChanged);
}

void DesktopWorkspace::showDestination(DesktopDestination destination)
{
    // Runs even when the destination is already shown: choosing the current page again still
    // closes its detail pages, although setDestination then stays silent.
    leaveDetailPages();
    setDestination(destination);
}

void DesktopWorkspace::leaveDetailPages()
{
    // Emitted every time, whether or not a page is open, and before the two requests are cleared,
    // so directly connected slots still read the old set and location. The card and owned copy
    // requests are left alone.
    emit leaveDetailPagesRequested();
    setShowSetDetail(std::nullopt);
    setShowLocationDetail(std::nullopt);
}

void DesktopWorkspace::openOwned(const CollectionItemID& item, CardDetailOrigin origin)
{
    // The origin goes first, so a listener of showOwnedDetailChanged already reads the origin that
    // belongs to this item.
    setOwnedDetailOrigin(origin);
    setShowOwnedDetail(item);
}

void DesktopWorkspace::previewOwned(const CollectionItemID& item)
{
    setHomeQuickLookItemID(item);
}

void DesktopWorkspace::closeHomeQuickLook()
{
    setHomeQuickLookItemID(std::nullopt);
}

void DesktopWorkspace::openSet(const SetID& set)
{
    setShowSetDetail(set);
    // Not showDestination: that would call leaveDetailPages and clear the set request stored one
    // line above.
    setDestination(DesktopDestination::sets);
}

void DesktopWorkspace::open(AppNoticeDestination destination)
{
    switch (destination) {
    case AppNoticeDestination::catalogSettings:
        // Chosen before the page is shown, so the settings page can open on the catalog category
        // at once.
        setSettingsCategory(DesktopSettingsCategory::catalog);
        showDestination(DesktopDestination::settings);
        return;
    case AppNoticeDestination::cloudSync:
        showDestination(DesktopDestination::cloudSync);
        return;
    case AppNoticeDestination::storage:
        showDestination(DesktopDestination::storage);
        return;
    case AppNoticeDestination::scanner:
        showDestination(DesktopDestination::scanImport);
        return;
    }
}

void DesktopWorkspace::openLiveCameraScan()
{
    // Survives the call below, since leaveDetailPages clears only the set and location requests.
    setOpenLiveCamera(true);
    showDestination(DesktopDestination::scanImport);
}

void DesktopWorkspace::openCardImages(bool multiple)
{
    auto chosen = m_panels.images->openImages(multiple);
    // Nothing chosen leaves the waiting list and the current page as they were.
    if (chosen.empty()) {
        return;
    }
    setPendingImageURLs(std::move(chosen));
    showDestination(DesktopDestination::scanImport);
}

void DesktopWorkspace::focusSearch()
{
    // The first test guards the call, because calling an empty std::function throws. A hook that
    // returns false falls through to the collection page.
    if (m_frontPageSearchFocus && m_frontPageSearchFocus()) {
        return;
    }
    showDestination(DesktopDestination::collection);
    setSearchFocused(true);
}

void DesktopWorkspace::startFileRestore(std::shared_ptr<DesktopBackupRestoring> restorer,
                                        NotificationCenter& notifications)
{
    // QCoro tasks start eagerly, so the file panel opens inside this call and only the part after
    // the first suspension runs later. The notification center is held by reference throughout and
    // must outlive the restore.
    detached(performFileRestoreFromMenu(std::move(restorer), notifications), "restore from a backup file");
}

QCoro::Task<void> DesktopWorkspace::performFileRestoreFromMenu(std::shared_ptr<DesktopBackupRestoring> restorer,
                                                               NotificationCenter& notifications)
{
    // Keeps the file panel from opening during a restore. runFileRestore checks again, since
    // another restore can start while this coroutine waits for the panel or the event loop.
    if (m_fileRestore->isRestoring()) {
        co_return;
    }
    const auto chosen = m_panels.files->openFile({FileContentType::folder, FileContentType::json}, true);
    if (!chosen) {
        co_return;
    }
    // The workspace can be destroyed while the coroutine is suspended. The pointer must be tested
    // before confirmFileRestore, which reads a member.
    QPointer<DesktopWorkspace> self(this);
    // Lets work waiting on the main thread run before the confirmation takes the loop.
    auto yield = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await yield;
    if (!self || !confirmFileRestore()) {
        co_return;
    }
    auto restore = runFileRestore(*chosen, std::move(restorer), notifications);
    co_await restore;
}

QCoro::Task<void> DesktopWorkspace::runFileRestore(std::filesystem::path from,
                                                   std::shared_ptr<DesktopBackupRestoring> restorer,
                                                   NotificationCenter& notifications)
{
    if (m_fileRestore->isRestoring()) {
        co_return;
    }
    // There is no suspension between the check and this line, so two calls on the main thread
    // cannot both pass. Every later exit lowers the flag, except when the workspace is gone, and
    // the session with it.
    m_fileRestore->setRestoring(true);
    if (!restorer) {
        m_actionFeedback->presentError(unableToRestore, desktopWorkspaceCheckAndTryAgain);
        m_fileRestore->setRestoring(false);
        co_return;
    }
    QPointer<DesktopWorkspace> self(this);
    auto restore = restorer->restore(std::move(from));
    const bool restored = co_await restore;
    // The feedback center and the restore session died with the workspace, so no member may be
    // touched here.
    if (!self) {
        co_return;
    }
    if (restored) {
        m_actionFeedback->presentSuccess(restoreCompleted);
    } else {
        m_actionFeedback->presentError(unableToRestore, desktopWorkspaceCheckAndTryAgain);
    }
    // Whatever the outcome, the catalog store and every page read the database as it now is.
    BackupViewModel::announceRestoredData(notifications);
    // Lowered last, so handlers that run directly from the announcement still see a restore in
    // progress and a new one is turned away.
    m_fileRestore->setRestoring(false);
}

bool DesktopWorkspace::confirmFileRestore()
{
    return m_panels.restoreConfirmation->confirmRestore();
}

} // namespace tessavane
