#pragma once

#include "features/card_details/card_details_view.h"

namespace tessavane {

// The page an owned copy opens by its identifier: exactly the card page of that copy, with the origin passed on.
class OwnedCardDetailsView : public CardDetailsView {
    Q_OBJECT

public:
    OwnedCardDetailsView(CollectionItemID itemID, CardDetailOrigin origin, CardDetailsPageServices services,
                         QWidget* parent = nullptr);
};

} // namespace tessavane
