#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog/expansion_set.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace tessavane {

class CatalogSetEditing;

// The catalog browser's actions on a set: the editor it presents, a resync from the catalog, and the set's own logo
// imported or removed, each reloading the page when it succeeds and telling how it went in the action texts. Main
// thread only.
class CatalogSetActions : public QObject {
    Q_OBJECT

public:
    using Reload = std::function<QCoro::Task<void>()>;

    // Null `setEditing` reads as set editing not being available: every action then fails.
    CatalogSetActions(std::shared_ptr<CatalogSetEditing> setEditing, Reload reloadPage, QObject* parent = nullptr);

    // Whether the set actions and the set editor are offered.
    bool setEditingAvailable() const;
    const std::optional<SetID>& editingSetID() const { return m_editingSetID; }
    const std::unordered_set<SetID>& resyncingSetIDs() const { return m_resyncingSetIDs; }
    const std::optional<std::string>& actionError() const { return m_actionError; }
    const std::optional<std::string>& actionStatus() const { return m_actionStatus; }

    void presentEditor(const ExpansionSet& set);
    void dismissEditor();
    QCoro::Task<void> resync(ExpansionSet set);
    QCoro::Task<void> removeLocalImage(ExpansionSet set);
    QCoro::Task<void> importLogo(ExpansionSet set, std::vector<std::uint8_t> data, std::string fileExtension);

Q_SIGNALS:
    void editingSetIDChanged();
    void resyncingSetIDsChanged();
    // The action error or status text.
    void actionTextChanged();

private:
    // Runs `edit` on a worker; the page reloads when it succeeded, the error text says when it failed.
    QCoro::Task<void> editThenReload(std::function<void(CatalogSetEditing&)> edit, const char* operation);
    void setActionTexts(std::optional<std::string> error, std::optional<std::string> status);

    std::shared_ptr<CatalogSetEditing> m_setEditing;
    Reload m_reloadPage;
    std::optional<SetID> m_editingSetID;
    std::unordered_set<SetID> m_resyncingSetIDs;
    std::optional<std::string> m_actionError;
    std::optional<std::string> m_actionStatus;
};

} // namespace tessavane
