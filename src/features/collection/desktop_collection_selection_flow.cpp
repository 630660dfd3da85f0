/*
 * Turns clicks, keys and context menu requests into edits of the one selection kept in the storage
 * object, then steps a counter and signals it so that listeners can catch up. Commands that change
 * the selection signal before they return; writes made through the storage come back later,
 * through the callback installed in the constructor. The lookups match selected identifiers
 * against the owner's records, so an identifier may have no record at the moment. A reconcile
 * edits without signalling.
 */
#include "features/collection/desktop_collection_selection_flow.h"

#include "features/collection/desktop_collection_view_options.h"

#include <QPointer>

#include <algorithm>
#include <iterator>
#include <utility>

namespace tessavane {

DesktopCollectionSelectionFlow::DesktopCollectionSelectionFlow(const std::vector<CollectionItemRecord>& records,
                                                               DesktopCollectionViewOptions& viewOptions,
                                                               QObject* parent)
    : QObject(parent)
    , m_records(records)
    , m_viewOptions(viewOptions)
    , m_storage(new DesktopCollectionSelectionStorage(this))
{
    // The storage is a child, deleted by the QObject destructor when this class's own part is
    // already gone. The guarded pointer reads null by then, so a late call does nothing instead of
    // reaching a dead object.
    const QPointer<DesktopCollectionSelectionFlow> self(this);
    m_storage->orderedIDs = [self] { return self ? self->orderedIDs() : std::vector<CollectionItemID>{}; };
    m_storage->onBindingChangeCommitted = [self] {
        if (!self) {
            return;
        }
        self->advanceSelectionGeneration();
        self->revealQuickLookIfSingle();
    };
}

const DesktopCollectionSelection& DesktopCollectionSelectionFlow::selection() const
{
    return m_storage->selection;
}

std::vector<CollectionItemRecord> DesktopCollectionSelectionFlow::selectedRecords() const
{
    std::vector<CollectionItemRecord> result;
    const auto& ids = m_storage->selection.ids;
    std::copy_if(m_records.begin(), m_records.end(), std::back_inserter(result),
                 [&](const CollectionItemRecord& record) { return ids.contains(record.id()); });
    return result;
}

std::optional<CollectionItemRecord> DesktopCollectionSelectionFlow::selected() const
{
    const auto& ids = m_storage->selection.ids;
    if (ids.size() != 1) {
        return std::nullopt;
    }
    const auto found = std::find_if(m_records.begin(), m_records.end(),
                                    [&](const CollectionItemRecord& record) { return record.id() == *ids.begin(); });
    if (found == m_records.end()) {
        return std::nullopt;
    }
    return *found;
}

std::vector<CollectionItemID> DesktopCollectionSelectionFlow::orderedSelectedIDs() const
{
    const auto& selectedIDs = m_storage->selection.ids;
    std::vector<CollectionItemID> ids;
    for (const auto& record : m_records) {
        if (selectedIDs.contains(record.id())) {
            ids.push_back(record.id());
        }
    }
    // Appends what the page does not show, in the set's own order. With records A, B, C and the
    // copies C, X, A selected, the first loop gives A, C and this one adds X.
    for (const auto& id : selectedIDs) {
        if (std::ranges::find(ids, id) == ids.end()) {
            ids.push_back(id);
        }
    }
    return ids;
}

std::vector<CollectionItemID> DesktopCollectionSelectionFlow::orderedIDs() const
{
    std::vector<CollectionItemID> ids;
    ids.reserve(m_records.size());
    for (const auto& record : m_records) {
        ids.push_back(record.id());
    }
    return ids;
}

void DesktopCollectionSelectionFlow::select(const CollectionItemID& item, DesktopSelectionModifiers modifiers)
{
    // The click gets the row order as it stands now, built afresh from the records. The generation
    // goes up even when the click leaves the same set.
    m_storage->selection.click(item, modifiers, orderedIDs());
    advanceSelectionGeneration();
    revealQuickLookIfSingle();
}

void DesktopCollectionSelectionFlow::selectAllVisible()
{
    m_storage->selection.selectAll(orderedIDs());
    advanceSelectionGeneration();
}

void DesktopCollectionSelectionFlow::moveSelection(DesktopMoveDirection direction, int columns, bool shift)
{
    m_storage->selection.move(direction, columns, orderedIDs(), shift);
    // Unlike a click, a move does not reveal the inspector, even when one copy ends up selected.
    advanceSelectionGeneration();
}

void DesktopCollectionSelectionFlow::clearSelectionForSearchFocus()
{
    // Returning early keeps an empty selection from raising the generation, which clear() would
    // do.
    if (m_storage->selection.ids.empty()) {
        return;
    }
    clear();
}

void DesktopCollectionSelectionFlow::applyContextSelection(const CollectionItemRecord& record)
{
    auto& selection = m_storage->selection;
    if (selection.ids.contains(record.id())) {
        return;
    }
    selection.ids = {record.id()};
    selection.anchor = record.id();
    advanceSelectionGeneration();
}

void DesktopCollectionSelectionFlow::clear()
{
    m_storage->selection.clear();
    advanceSelectionGeneration();
}

void DesktopCollectionSelectionFlow::reconcile(const std::vector<CollectionItemRecord>& loaded, bool firstLoad)
{
    auto& selection = m_storage->selection;
    // A selection made before the first load is kept as it is, even if its copies are not among
    // the loaded ones.
    if (firstLoad) {
        if (selection.ids.empty() && !loaded.empty()) {
            selection.ids = {loaded.front().id()};
            selection.anchor = loaded.front().id();
        }
        return;
    }
    CollectionItemIDSet visible;
    for (const auto& record : loaded) {
        if (selection.ids.contains(record.id())) {
            visible.insert(record.id());
        }
    }
    selection.ids = std::move(visible);
    // With A and B selected, the anchor on B and only A loaded, the set shrinks to A and the
    // anchor moves to A. If nothing survives, the anchor is emptied too.
    if (selection.anchor && !selection.ids.contains(*selection.anchor)) {
        selection.anchor =
            selection.ids.empty() ? std::nullopt : std::optional<CollectionItemID>(*selection.ids.begin());
    }
}

void DesktopCollectionSelectionFlow::advanceSelectionGeneration()
{
    ++m_generation;
    Q_EMIT selectionGenerationChanged();
}

void DesktopCollectionSelectionFlow::revealQuickLookIfSingle()
{
    if (m_storage->selection.ids.size() == 1) {
        m_viewOptions.revealInspector();
    }
}

} // namespace tessavane
