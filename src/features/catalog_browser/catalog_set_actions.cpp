/*
 * Runs edits of catalog sets through a worker call and publishes their outcome as action texts.
 * Each action hands its edit to the worker, resumes when that ends, then either awaits a page
 * reload or logs the failure and sets an error text. The error and status texts are shared by all
 * the actions, so each one decides which of the two it replaces. After each wait the object may be
 * gone, so a guarded pointer is checked before members are used again.
 */
#include "features/catalog_browser/catalog_set_actions.h"

#include "foundation/localization/l10n.h"
#include "services/catalog_browser/catalog_set_editing.h"
#include "services/feedback/user_facing_failure.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPointer>

#include <stdexcept>
#include <utility>

namespace tessavane {

CatalogSetActions::CatalogSetActions(std::shared_ptr<CatalogSetEditing> setEditing, Reload reloadPage, QObject* parent)
    : QObject(parent)
    , m_setEditing(std::move(setEditing))
    , m_reloadPage(std::move(reloadPage))
{
}

bool CatalogSetActions::setEditingAvailable() const
{
    return m_setEditing && m_setEditing->isAvailable();
}

void CatalogSetActions::presentEditor(const ExpansionSet& set)
{
    assignProperty(this, m_editingSetID, set.id, &CatalogSetActions::editingSetIDChanged);
}

void CatalogSetActions::dismissEditor()
{
    // Signals only if an editor was open, so dismissing twice is harmless.
    if (m_editingSetID) {
        m_editingSetID.reset();
        emit editingSetIDChanged();
    }
}

// The set is taken by value because its id is still needed after the waits, when a caller's
// reference might no longer be valid.
QCoro::Task<void> CatalogSetActions::resync(ExpansionSet set)
{
    // A second request for a set already in progress ends here, while different sets may resync at
    // the same time.
    if (m_resyncingSetIDs.contains(set.id)) {
        co_return;
    }
    const QPointer<CatalogSetActions> self(this);
    m_resyncingSetIDs.insert(set.id);
    emit resyncingSetIDsChanged();
    setActionTexts(std::nullopt, L10n::text(set.hasLocalOverrides ? "sets.local_edits_preserved" : "sets.resyncing"));

    // The worker shares ownership of the service and captures nothing of this object, so the edit
    // can finish even if this object is destroyed meanwhile.
    auto editing = m_setEditing;
    auto work = runOnWorker([editing, id = set.id] {
        if (!editing) {
            throw std::logic_error("set editing is not available");
        }
        editing->refreshInstalledSet(id);
    });
    auto result = co_await work;
    if (!self) {
        co_return;
    }
    if (!result.error) {
        co_await m_reloadPage();
        if (!self) {
            co_return;
        }
        // The error is read after the reload, so one set by another action in the meantime is
        // kept.
        setActionTexts(m_actionError, L10n::text("sets.synced_just_now"));
    } else {
        UserFacingFailure::log(result.error, "resync_set");
        setActionTexts(L10n::text("feedback.catalog_update_failed"), std::nullopt);
    }
    // Success and failure both arrive here, which lets the set be resynced again.
    m_resyncingSetIDs.erase(set.id);
    emit resyncingSetIDsChanged();
}

QCoro::Task<void> CatalogSetActions::removeLocalImage(ExpansionSet set)
{
    auto removal =
        editThenReload([id = set.id](CatalogSetEditing& editing) { editing.removeLocalLogo(id); }, "remove_set_logo");
    co_await std::move(removal);
}

QCoro::Task<void> CatalogSetActions::importLogo(ExpansionSet set, std::vector<std::uint8_t> data,
                                                std::string fileExtension)
{
    auto import = editThenReload([id = set.id, data = std::move(data), extension = std::move(fileExtension)](
                                     CatalogSetEditing& editing) { editing.importLogo(id, data, extension); },
                                 "import_set_logo");
    co_await std::move(import);
}

// The operation name is read after the wait, so it must outlive the call; both callers pass string
// literals.
QCoro::Task<void> CatalogSetActions::editThenReload(std::function<void(CatalogSetEditing&)> edit, const char* operation)
{
    const QPointer<CatalogSetActions> self(this);
    auto work = runOnWorker([editing = m_setEditing, edit = std::move(edit)] {
        if (!editing) {
            throw std::logic_error("set editing is not available");
        }
        edit(*editing);
    });
    auto result = co_await work;
    if (!self) {
        co_return;
    }
    if (!result.error) {
        co_await m_reloadPage();
        if (self) {
            // Clears only the error, and only once the page has reloaded; a status left by a
            // resync stays.
            setActionTexts(std::nullopt, m_actionStatus);
        }
    } else {
        UserFacingFailure::log(result.error, operation);
        setActionTexts(L10n::text("feedback.unable_to_save_set"), m_actionStatus);
    }
}

void CatalogSetActions::setActionTexts(std::optional<std::string> error, std::optional<std::string> status)
{
    // Both texts change under one signal, and setting the same pair again emits nothing.
    if (m_actionError != error || m_actionStatus != status) {
        m_actionError = std::move(error);
        m_actionStatus = std::move(status);
        emit actionTextChanged();
    }
}

} // namespace tessavane
