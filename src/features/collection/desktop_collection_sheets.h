/*
 * Keeps the open or closed state of the page's dialogs as properties with a change signal each; a
 * listener reads the new value back through the getter. Simple questions are booleans, while those
 * about a particular card, copy or batch are optionals, where empty means that nothing is open.
 * The move uses both, a boolean for the sheet and an optional for its destination.
 */
#pragma once

#include "models/catalog/catalog_card.h"
#include "models/collection/collection_item_record.h"
#include "models/collection/collection_location.h"

#include <QObject>

#include <cstdint>
#include <optional>

namespace tessavane {

// A bulk trade change waiting for the user's confirmation.
struct DesktopPendingBulkTrade {
    bool flag = false;
    std::int64_t count = 0;

    // Lets a new question be told from a repeated one when the pending change is set.
    friend bool operator==(const DesktopPendingBulkTrade&, const DesktopPendingBulkTrade&) = default;
};

// Which of the collection page's popovers, sheets and confirmations is open and what each was opened for. A property
// notifies only when its value changes. Main thread only.
class DesktopCollectionSheets : public QObject {
    Q_OBJECT

public:
    explicit DesktopCollectionSheets(QObject* parent = nullptr);

    bool showFilters() const { return m_showFilters; }
    void setShowFilters(bool show);
    bool showTypes() const { return m_showTypes; }
    void setShowTypes(bool show);
    bool showMove() const { return m_showMove; }
    void setShowMove(bool show);
    // Returns a reference to the field, which changes with the next set; copy it to keep the value
    // across one.
    const std::optional<LocationID>& moveDestination() const { return m_moveDestination; }
    void setMoveDestination(std::optional<LocationID> destination);
    bool confirmRemove() const { return m_confirmRemove; }
    void setConfirmRemove(bool confirm);
    const std::optional<CatalogCardDetail>& showAdd() const { return m_showAdd; }
    void setShowAdd(std::optional<CatalogCardDetail> card);
    const std::optional<CollectionItemID>& showEdit() const { return m_showEdit; }
    void setShowEdit(std::optional<CollectionItemID> item);
    const std::optional<DesktopPendingBulkTrade>& pendingBulkTrade() const { return m_pendingBulkTrade; }
    void setPendingBulkTrade(std::optional<DesktopPendingBulkTrade> pending);

Q_SIGNALS:
    void showFiltersChanged();
    void showTypesChanged();
    void showMoveChanged();
    void moveDestinationChanged();
    void confirmRemoveChanged();
    void showAddChanged();
    void showEditChanged();
    void pendingBulkTradeChanged();

private:
    bool m_showFilters = false;
    bool m_showTypes = false;
    bool m_showMove = false;
    // Closing the sheet through setShowMove leaves the destination in place until it is set again.
    std::optional<LocationID> m_moveDestination;
    bool m_confirmRemove = false;
    std::optional<CatalogCardDetail> m_showAdd;
    std::optional<CollectionItemID> m_showEdit;
    std::optional<DesktopPendingBulkTrade> m_pendingBulkTrade;
};

} // namespace tessavane
