#pragma once

#include "features/collection/desktop_collection_selection_storage.h"
#include "models/collection/collection_item_record.h"
#include "models/collection/desktop_collection_selection.h"

#include <QObject>

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

class DesktopCollectionViewOptions;

// The collection page's selection over the shown page of copies: the commands of clicks, keys and the context menu,
// the selected records, and the generation that advances (wrapping) after every change of the selection. Selecting a
// single copy reveals the inspector. Main thread only.
class DesktopCollectionSelectionFlow : public QObject {
    Q_OBJECT

public:
    // `records` is the shown page, held by the owner for the life of this flow.
    DesktopCollectionSelectionFlow(const std::vector<CollectionItemRecord>& records,
                                   DesktopCollectionViewOptions& viewOptions, QObject* parent = nullptr);

    DesktopCollectionSelectionStorage& selectionStorage() const { return *m_storage; }
    const DesktopCollectionSelection& selection() const;
    std::uint64_t selectionGeneration() const { return m_generation; }

    // The loaded records that are selected, in record order.
    std::vector<CollectionItemRecord> selectedRecords() const;
    // The one selected record when exactly one identifier is selected and it is on the page.
    std::optional<CollectionItemRecord> selected() const;
    // Shown copies in page order first, then any selected copy no longer on the page.
    std::vector<CollectionItemID> orderedSelectedIDs() const;

    // The view passes the modifiers it read of the event.
    void select(const CollectionItemID& item, DesktopSelectionModifiers modifiers);
    void selectAllVisible();
    void moveSelection(DesktopMoveDirection direction, int columns, bool shift);
    void clearSelectionForSearchFocus();
    // Makes the right-clicked copy the selection unless it already belongs to it.
    void applyContextSelection(const CollectionItemRecord& record);
    // Clears the selection and notifies, also when it was empty.
    void clear();
    // After a page load: on the first one an empty selection takes the first copy, later ones keep only the shown
    // selected copies. The owner notifies.
    void reconcile(const std::vector<CollectionItemRecord>& loaded, bool firstLoad);
    void advanceSelectionGeneration();

Q_SIGNALS:
    void selectionGenerationChanged();

private:
    std::vector<CollectionItemID> orderedIDs() const;
    void revealQuickLookIfSingle();

    const std::vector<CollectionItemRecord>& m_records;
    DesktopCollectionViewOptions& m_viewOptions;
    DesktopCollectionSelectionStorage* m_storage;
    std::uint64_t m_generation = 0;
};

} // namespace tessavane
