#pragma once

#include "models/collection/desktop_collection_selection.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

namespace tessavane {

using DesktopCollectionRowIDSet = std::unordered_set<DesktopCollectionRowID>;

// Holds the collection page's selection, the one source of truth that the grid, list and table mirror. The list and
// table write through `setRowSelection`: the selection changes at once, and the owner hears of it once per turn of
// the event loop however many writes came in it. Main thread only; not observed itself.
class DesktopCollectionSelectionStorage : public QObject {
    Q_OBJECT

public:
    explicit DesktopCollectionSelectionStorage(QObject* parent = nullptr);

    DesktopCollectionSelection selection;
    // The visible rows in display order; nothing until the owner installs its own.
    std::function<std::vector<CollectionItemID>()> orderedIDs = [] { return std::vector<CollectionItemID>{}; };
    std::function<void()> onBindingChangeCommitted;

    bool bindingPublishQueued() const { return m_bindingPublishQueued; }
    std::int64_t bindingPublishCount() const { return m_bindingPublishCount; }

    void setRowSelection(const DesktopCollectionRowIDSet& rows);
    // A selection written by the list or table; the same set again does nothing.
    void applyBrowserSelection(const CollectionItemIDSet& ids);

private:
    void queueBindingPublish();

    bool m_bindingPublishQueued = false;
    std::int64_t m_bindingPublishCount = 0;
};

} // namespace tessavane
