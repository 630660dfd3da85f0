/*
 * Each setter passes its field, the new value and the matching signal to one helper, so the rule
 * for when to notify stays in a single place. The fields are independent: opening one sheet here
 * does not close another.
 */
#include "features/collection/desktop_collection_sheets.h"

#include "ui/properties/assign_property.h"

#include <utility>

namespace tessavane {

DesktopCollectionSheets::DesktopCollectionSheets(QObject* parent)
    : QObject(parent)
{
}

void DesktopCollectionSheets::setShowFilters(bool show)
{
    assignProperty(this, m_showFilters, show, &DesktopCollectionSheets::showFiltersChanged);
}

void DesktopCollectionSheets::setShowTypes(bool show)
{
    assignProperty(this, m_showTypes, show, &DesktopCollectionSheets::showTypesChanged);
}

void DesktopCollectionSheets::setShowMove(bool show)
{
    assignProperty(this, m_showMove, show, &DesktopCollectionSheets::showMoveChanged);
}

void DesktopCollectionSheets::setMoveDestination(std::optional<LocationID> destination)
{
    // Taken by value and moved on, so no second copy is made; an empty value withdraws the
    // destination.
    assignProperty(this, m_moveDestination, std::move(destination), &DesktopCollectionSheets::moveDestinationChanged);
}

void DesktopCollectionSheets::setConfirmRemove(bool confirm)
{
    assignProperty(this, m_confirmRemove, confirm, &DesktopCollectionSheets::confirmRemoveChanged);
}

void DesktopCollectionSheets::setShowAdd(std::optional<CatalogCardDetail> card)
{
    assignProperty(this, m_showAdd, std::move(card), &DesktopCollectionSheets::showAddChanged);
}

void DesktopCollectionSheets::setShowEdit(std::optional<CollectionItemID> item)
{
    assignProperty(this, m_showEdit, std::move(item), &DesktopCollectionSheets::showEditChanged);
}

void DesktopCollectionSheets::setPendingBulkTrade(std::optional<DesktopPendingBulkTrade> pending)
{
    // Equality covers the flag and the count together, so setting the flag on 12 copies and
    // clearing it on 12 are different questions.
    assignProperty(this, m_pendingBulkTrade, std::move(pending), &DesktopCollectionSheets::pendingBulkTradeChanged);
}

} // namespace tessavane
