/*
 * Applies a selection written by a view at once and reports it later, through one queued call that
 * covers the writes made before it runs.
 */
#include "features/collection/desktop_collection_selection_storage.h"

#include <QMetaObject>

namespace tessavane {

DesktopCollectionSelectionStorage::DesktopCollectionSelectionStorage(QObject* parent)
    : QObject(parent)
{
}

void DesktopCollectionSelectionStorage::setRowSelection(const DesktopCollectionRowIDSet& rows)
{
    CollectionItemIDSet ids;
    for (const auto& row : rows) {
        ids.insert(row.itemID);
    }
    applyBrowserSelection(ids);
}

void DesktopCollectionSelectionStorage::applyBrowserSelection(const CollectionItemIDSet& ids)
{
    if (ids == selection.ids) {
        return;
    }
    selection.replace(ids, orderedIDs());
    queueBindingPublish();
}

void DesktopCollectionSelectionStorage::queueBindingPublish()
{
    if (m_bindingPublishQueued) {
        return;
    }
    m_bindingPublishQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag drops before the callback runs, so a write made inside the callback queues
            // a report of its own instead of being lost.
            m_bindingPublishQueued = false;
            ++m_bindingPublishCount;
            if (onBindingChangeCommitted) {
                onBindingChangeCommitted();
            }
        },
        Qt::QueuedConnection);
}

} // namespace tessavane
