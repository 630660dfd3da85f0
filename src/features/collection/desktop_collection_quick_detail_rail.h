#pragma once

#include "domain/models/collection/collection_item_record.h"
#include "features/dashboard/home_quick_look_rail.h"

#include <QWidget>

#include <string>

class QLabel;

namespace tessavane {

// The inspector's pane for the one selected copy, drawn from the copy's record on the loaded page: a header with
// the card's name and the expand and close controls, the card's picture, its name and set, its quick facts with the
// value in the preferred currency, and the two actions again as buttons. Rebuilt by the inspector whenever the
// record changes.
class DesktopCollectionQuickDetailRail : public QWidget {
    Q_OBJECT

public:
    DesktopCollectionQuickDetailRail(const CollectionItemRecord& record, const std::string& preferredCurrency,
                                     HomeQuickLookRail::Actions actions, QWidget* parent = nullptr);

    const CollectionItemID& itemID() const { return m_itemID; }

private:
    CollectionItemID m_itemID;
};

} // namespace tessavane
