/*
 * Defines the menu commands as a fixed table and derives titles, enabled states and actions from
 * it. A chosen command passes through perform, which asks isEnabled and then run; run tries a
 * destination first, then an action of the collection session, then its own switch. The same
 * session lookup serves isEnabled and run, so both look at the same action. Export and backup are
 * coroutines that copy what they need into locals before suspending, because the command object
 * may be destroyed while they wait.
 */
#include "desktop/desktop_commands.h"

#include "desktop/desktop_file_restore_session.h"
#include "desktop/desktop_portability.h"
#include "desktop/desktop_workspace.h"
#include "features/collection/desktop_collection_session.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/navigation/desktop_destination.h"
#include "ui/platform/file_dialog_panels.h"
#include "ui/properties/assign_property.h"

#include <algorithm>
#include <stdexcept>

namespace tessavane {
namespace {

using Menu = DesktopCommandMenu;
using Rule = DesktopCommandEnablement;
using ID = DesktopCommandID;

// Wraps a single chord as the list a row expects; a row with alternatives, such as
// keyboardShortcuts, writes its list out.
QList<QKeySequence> keys(QKeyCombination combination)
{
    return {QKeySequence(combination)};
}

// Leaving out the last two arguments gives a row with no shortcut that its rule never disables.
DesktopCommand item(ID id, Menu menu, std::string titleKey, QList<QKeySequence> shortcuts = {},
                    Rule enablement = Rule::always)
{
    return DesktopCommand{id, menu, std::move(titleKey), std::move(shortcuts), enablement};
}

// Fixes the menu to File and leaves the shortcuts empty. The flag makes isEnabled answer false
// while no portability object is set, whatever the row's own rule says.
DesktopCommand portabilityItem(ID id, std::string titleKey, Rule enablement = Rule::always)
{
    DesktopCommand command = item(id, Menu::file, std::move(titleKey), {}, enablement);
    command.needsPortability = true;
    return command;
}

// Takes the row by value and returns the changed copy, so it can wrap item or portabilityItem
// inside the table's initializer list.
DesktopCommand divided(DesktopCommand command)
{
    command.dividerBefore = true;
    return command;
}

std::vector<DesktopCommand> makeTable()
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The destructive and pageHandlesShortcut flags are not parameters of item, so these three
    // rows are completed as locals and then placed in the list.
    DesktopCommand remove = divided(item(ID::removeSelected, Menu::collection, "collection.remove", {}, Rule::some));
    remove.destructive = true;
    // The standard Undo key resolves to the platform's own binding, unlike the other rows, which
    // spell out their chords.
    DesktopCommand undo =
        item(ID::undo, Menu::edit, "desktop.undo", {QKeySequence(QKeySequence::Undo)}, Rule::undoable);
    undo.pageHandlesShortcut = true;
    // The main window's own Quit action holds the key wherever focus is; the menu item shows it.
    DesktopCommand quit = divided(item(ID::quit, Menu::file, "app.quit", keys(ctrl | Qt::Key_Q)));
    quit.pageHandlesShortcut = true;
    // Rows are grouped by menu. A divider belongs to the row it precedes, so moving a divided row
    // takes its divider along.
    return {
        item(ID::scanWithCamera, Menu::file, "camera.scan_with_camera"),
        item(ID::scanCardImage, Menu::file, "desktop.scan_card_image"),
        item(ID::scanMultipleImages, Menu::file, "desktop.scan_multiple_images", keys(ctrl | Qt::Key_N)),
        divided(item(ID::importCollection, Menu::file, "desktop.import_collection")),
        portabilityItem(ID::exportCollection, "desktop.export_collection"),
        divided(portabilityItem(ID::createBackup, "desktop.create_backup")),
        portabilityItem(ID::restoreBackup, "desktop.restore_backup", Rule::notRestoring),
        quit,

        undo,
        divided(item(ID::focusSearch, Menu::edit, "desktop.focus_search", keys(ctrl | Qt::Key_F))),
        item(ID::selectAll, Menu::edit, "desktop.select_all", keys(ctrl | Qt::Key_A), Rule::session),
        item(ID::editSelected, Menu::edit, "desktop.edit_selected", keys(ctrl | Qt::Key_E), Rule::one),
        item(ID::moveSelected, Menu::edit, "desktop.move_n", keys(ctrlShift | Qt::Key_M), Rule::some),
        divided(item(ID::showSettings, Menu::edit, "more.settings", keys(ctrl | Qt::Key_Comma))),

        item(ID::showHome, Menu::collection, "tab.home", keys(ctrl | Qt::Key_1)),
        item(ID::showCollection, Menu::collection, "tab.collection", keys(ctrl | Qt::Key_2)),
        item(ID::showSets, Menu::collection, "tab.sets", keys(ctrl | Qt::Key_3)),
        item(ID::showPokedex, Menu::collection, "more.pokedex", keys(ctrl | Qt::Key_4)),
        divided(item(ID::openCardDetails, Menu::collection, "desktop.open_card_details", {}, Rule::one)),
        item(ID::markFavorite, Menu::collection, "desktop.mark_favorite", {}, Rule::some),
        item(ID::markForTrade, Menu::collection, "desktop.mark_for_trade", {}, Rule::some),
        item(ID::markForSale, Menu::collection, "desktop.mark_for_sale", {}, Rule::some),
        item(ID::exportSelected, Menu::collection, "desktop.export_n", {}, Rule::some),
        remove,
        divided(item(ID::refresh, Menu::collection, "desktop.refresh", keys(ctrl | Qt::Key_R))),

        item(ID::showScanImport, Menu::tools, "desktop.scan_import"),
        item(ID::showWishlist, Menu::tools, "more.wishlist"),
        item(ID::showCondition, Menu::tools, "condition.analyze"),
        item(ID::showAudit, Menu::tools, "more.inventory_audit"),
        item(ID::showStorage, Menu::tools, "more.storage"),
        divided(item(ID::showAnalytics, Menu::tools, "more.analytics")),
        item(ID::showPricing, Menu::tools, "more.pricing"),

        item(ID::help, Menu::help, "desktop.help_title"),
        // Shift+/ arrives as "?" on most layouts, so both forms are bound.
        item(ID::keyboardShortcuts, Menu::help, "desktop.keyboard_shortcuts",
             {QKeySequence(ctrlShift | Qt::Key_Slash), QKeySequence(ctrlShift | Qt::Key_Question)}),
    };
}

// The destination each page command shows.
std::optional<DesktopDestination> destinationOf(ID id)
{
    // A new page command needs a case here as well as a table row; otherwise run finds no
    // destination for it. importCollection is listed because choosing it opens the import page and
    // starts no import itself.
    switch (id) {
    case ID::importCollection:
        return DesktopDestination::importExport;
    case ID::showHome:
        return DesktopDestination::home;
    case ID::showCollection:
        return DesktopDestination::collection;
    case ID::showSets:
        return DesktopDestination::sets;
    case ID::showPokedex:
        return DesktopDestination::pokedex;
    case ID::showScanImport:
        return DesktopDestination::scanImport;
    case ID::showWishlist:
        return DesktopDestination::wishlist;
    case ID::showCondition:
        return DesktopDestination::condition;
    case ID::showAudit:
        return DesktopDestination::audit;
    case ID::showStorage:
        return DesktopDestination::storage;
    case ID::showAnalytics:
        return DesktopDestination::analytics;
    case ID::showPricing:
        return DesktopDestination::pricing;
    case ID::showSettings:
        return DesktopDestination::settings;
    // No destination is a normal answer: run then goes on to the session actions.
    default:
        return std::nullopt;
    }
}

// The session's action a selection command calls.
DesktopCollectionSession::Action DesktopCollectionSession::*sessionAction(ID id)
{
    // A pointer to member names the slot without needing a session, so isEnabled can test whether
    // it is filled and run can call it. For markForTrade both look at the session's trade action.
    switch (id) {
    case ID::selectAll:
        return &DesktopCollectionSession::selectAll;
    case ID::editSelected:
        return &DesktopCollectionSession::edit;
    case ID::moveSelected:
        return &DesktopCollectionSession::move;
    case ID::openCardDetails:
        return &DesktopCollectionSession::open;
    case ID::markFavorite:
        return &DesktopCollectionSession::favorite;
    case ID::markForTrade:
        return &DesktopCollectionSession::trade;
    case ID::markForSale:
        return &DesktopCollectionSession::sale;
    case ID::exportSelected:
        return &DesktopCollectionSession::exportSelection;
    case ID::removeSelected:
        return &DesktopCollectionSession::remove;
    case ID::undo:
        return &DesktopCollectionSession::undo;
    // Null marks a command that does not act through the session, and callers test for it before
    // applying the pointer.
    default:
        return nullptr;
    }
}

// Banner texts for export and backup. At namespace scope they stay usable when a run finishes
// after its command object is gone; checkAndTryAgain serves both failures.
const LocalizableResource exportCompleted{"feedback.export_completed"};
const LocalizableResource unableToExport{"feedback.unable_to_export"};
const LocalizableResource backupCompleted{"feedback.backup_completed"};
const LocalizableResource unableToBackup{"feedback.unable_to_backup"};
const LocalizableResource checkAndTryAgain{"feedback.check_and_try_again"};

} // namespace

// A null files argument is replaced with the dialog panels, so the export and backup runs can use
// m_files without a check.
DesktopCommands::DesktopCommands(DesktopWorkspace& workspace, NotificationCenter& notifications,
                                 std::shared_ptr<AppDependencies> dependencies,
                                 std::shared_ptr<DesktopPortability> portability,
                                 std::shared_ptr<TessavaneFilePanels> files, QObject* parent)
    : QObject(parent)
    , m_workspace(&workspace)
    , m_notifications(notifications)
    , m_dependencies(std::move(dependencies))
    , m_portability(std::move(portability))
    , m_files(files ? std::move(files) : std::make_shared<FileDialogPanels>())
{
    // Both signals feed isEnabled: a session change can alter titles and the selection rules,
    // while the restoring state decides restoreBackup alone.
    connect(&workspace, &DesktopWorkspace::collectionSessionChanged, this, &DesktopCommands::stateChanged);
    connect(&workspace.fileRestore(), &DesktopFileRestoreSession::isRestoringChanged, this,
            &DesktopCommands::stateChanged);
}

DesktopCommands::~DesktopCommands() = default;

const std::vector<DesktopCommand>& DesktopCommands::table()
{
    // Built on the first call and kept for the rest of the program, so references to rows handed
    // out by command stay valid.
    static const std::vector<DesktopCommand> commands = makeTable();
    return commands;
}

// Scans the table for the id; the first match wins, so each id should have one row.
const DesktopCommand& DesktopCommands::command(DesktopCommandID id)
{
    const auto& commands = table();
    const auto found =
        std::find_if(commands.begin(), commands.end(), [id](const DesktopCommand& row) { return row.id == id; });
    // Every current id has a row, so this is reached when an id is added to the enum without one.
    if (found == commands.end()) {
        throw std::out_of_range("unknown desktop command");
    }
    return *found;
}

// A destroyed workspace and a missing session both count as 0, which lets title call this without
// checks of its own.
int DesktopCommands::selectedCount() const
{
    if (!m_workspace || !m_workspace->collectionSession()) {
        return 0;
    }
    return m_workspace->collectionSession()->selectedCount;
}

QString DesktopCommands::title(DesktopCommandID id) const
{
    // The 64-bit type matches the %lld placeholder. With 3 cards selected the English title reads
    // "Move 3 Cards…"; with none it is still built, showing 0.
    const std::int64_t count = selectedCount();
    switch (id) {
    case ID::moveSelected:
        return QString::fromStdString(L10n::resolved("desktop.move_n", "Move %lld Cards\u2026", {count}));
    case ID::exportSelected:
        return QString::fromStdString(L10n::resolved("desktop.export_n", "Export %lld Selected Cards\u2026", {count}));
    case ID::undo: {
        // The conditional yields a temporary, and binding it to a const reference keeps it alive
        // to the end of this case.
        const auto& session = m_workspace ? m_workspace->collectionSession() : nullptr;
        if (session && !session->undoName.empty()) {
            return QString::fromStdString(L10n::resolved("desktop.undo_named", "Undo %@", {session->undoName}));
        }
        return localizedText(command(id).titleKey);
    }
    default:
        return localizedText(command(id).titleKey);
    }
}

// Checks run from general to specific: workspace and portability, then the session's action, then
// the row's rule. With two cards selected, editSelected passes the first two if the session offers
// edit, but fails Rule::one because 2 is not 1.
bool DesktopCommands::isEnabled(DesktopCommandID id) const
{
    const DesktopCommand& row = command(id);
    if (!m_workspace || (row.needsPortability && !m_portability)) {
        return false;
    }
    const DesktopCollectionSessionHandle& session = m_workspace->collectionSession();
    const bool shown = session != nullptr;
    // Applies only when a session is shown. Without one the rule below gives false, since each row
    // with a session action has a rule that requires a session.
    if (const auto action = sessionAction(id); action && shown && !((*session).*action)) {
        return false;
    }
    switch (row.enablement) {
    case Rule::always:
        return true;
    case Rule::one:
        return shown && selectedCount() == 1;
    case Rule::some:
        return shown && selectedCount() >= 1;
    case Rule::session:
        return shown;
    case Rule::undoable:
        return shown && !session->undoName.empty();
    case Rule::notRestoring:
        // Keeps a second restore from being started while one runs; the constructor's
        // isRestoringChanged connection announces when this answer changes.
        return !m_workspace->fileRestore().isRestoring();
    }
    return false;
}

// Tests the state again at the moment of the call, so a menu or shortcut that is out of date
// cannot start a disabled command.
void DesktopCommands::perform(DesktopCommandID id)
{
    if (isEnabled(id)) {
        run(id);
    }
}

// Must be reached through perform: the workspace is dereferenced without a check because isEnabled
// has already ruled out null.
void DesktopCommands::run(DesktopCommandID id)
{
    DesktopWorkspace& workspace = *m_workspace;
    // Destinations and session actions cover most ids, so the switch below lists only the commands
    // in neither lookup.
    if (const auto destination = destinationOf(id)) {
        workspace.showDestination(*destination);
        return;
    }
    if (const auto action = sessionAction(id)) {
        // Held for the call: the action may make the page publish a new session.
        const DesktopCollectionSessionHandle session = workspace.collectionSession();
        if (session && (*session).*action) {
            ((*session).*action)();
        }
        return;
    }
    switch (id) {
    case ID::scanWithCamera:
        workspace.openLiveCameraScan();
        return;
    case ID::scanCardImage:
        workspace.openCardImages(false);
        return;
    case ID::scanMultipleImages:
        workspace.openCardImages(true);
        return;
    case ID::exportCollection:
        // perform returns without a result, so the coroutine is handed off here and the user
        // learns the outcome from its banner.
        detached(exportCollection(), "export the collection");
        return;
    case ID::createBackup:
        detached(createBackup(), "create a backup");
        return;
    case ID::restoreBackup:
        // isEnabled has already required portability, so through perform a null restore means the
        // dependencies are absent.
        workspace.startFileRestore(m_dependencies && m_portability ? m_portability->makeRestore() : nullptr,
                                   m_notifications);
        return;
    case ID::focusSearch:
        workspace.focusSearch();
        return;
    // Refresh is posted as a notification instead of a workspace call, so this class needs no
    // knowledge of who reloads.
    case ID::refresh:
        m_notifications.post(NotificationName::desktopRefresh);
        return;
    // Help and keyboard shortcuts share one action.
    case ID::help:
    case ID::keyboardShortcuts:
        workspace.setShowKeyboardShortcuts(true);
        return;
    case ID::quit:
        m_quit();
        return;
    default:
        return;
    }
}

// The handler has to be callable, since run invokes it without testing for an empty function.
void DesktopCommands::setQuitHandler(std::function<void()> quit)
{
    m_quit = std::move(quit);
}

void DesktopCommands::setDependencies(std::shared_ptr<AppDependencies> dependencies)
{
    assignProperty(this, m_dependencies, std::move(dependencies), &DesktopCommands::stateChanged);
}

// Setting or clearing this pointer switches the export, backup and restore rows, so stateChanged
// is passed along with the new value.
void DesktopCommands::setPortability(std::shared_ptr<DesktopPortability> portability)
{
    assignProperty(this, m_portability, std::move(portability), &DesktopCommands::stateChanged);
}

QCoro::Task<void> DesktopCommands::exportCollection()
{
    // isEnabled does not look at the dependencies, and this method can also be called directly, so
    // both pointers are tested here. A missing one ends the run with no dialog and no banner.
    if (!m_dependencies || !m_portability) {
        co_return;
    }
    // The dialog comes before any export work; when it returns no destination, the run ends
    // without a banner.
    const auto destination = m_files->saveFile("tessavane-collection.json", FileContentType::json);
    if (!destination) {
        co_return;
    }
    // Taken before the await because this object may be gone afterwards; from there on the code
    // uses only locals and the namespace-level texts.
    QPointer<DesktopWorkspace> workspace = m_workspace;
    // The model lives in this run, so it outlives the commands if the window closes meanwhile.
    std::shared_ptr<DesktopCollectionExporting> model = m_portability->makeExport();
    auto exporting = model->exportWholeCollectionAsJSON(*destination);
    const bool exported = co_await exporting;
    // The guarded pointer reads null if the workspace was destroyed during the export. The
    // export's result is kept as it is; only the banner is dropped.
    if (!workspace) {
        co_return;
    }
    if (exported) {
        workspace->actionFeedback().presentSuccess(exportCompleted);
    } else {
        workspace->actionFeedback().presentError(unableToExport, checkAndTryAgain);
    }
}

// Follows the same pattern as exportCollection, with an extra wait for the options between
// creating the model and using it.
QCoro::Task<void> DesktopCommands::createBackup()
{
    if (!m_dependencies || !m_portability) {
        co_return;
    }
    // The folder is chosen before the model is created, so backing out leaves nothing to undo.
    const auto parent = m_files->chooseDirectory();
    if (!parent) {
        co_return;
    }
    QPointer<DesktopWorkspace> workspace = m_workspace;
    // Held in a local across both awaits, so replacing m_portability or destroying this object
    // meanwhile does not release the model.
    std::shared_ptr<DesktopBackupCreating> model = m_portability->makeBackup();
    // A new model starts with every option on: the backup waits for the user's saved choices.
    auto loading = model->optionsLoaded();
    co_await loading;
    auto creating = model->create(*parent);
    const bool created = co_await creating;
    // Checked once, after the last suspension, because the workspace is first used here and could
    // have gone during either wait.
    if (!workspace) {
        co_return;
    }
    if (created) {
        workspace->actionFeedback().presentSuccess(backupCompleted);
    } else {
        workspace->actionFeedback().presentError(unableToBackup, checkAndTryAgain);
    }
}

} // namespace tessavane
