#include "features/owned_copies/owned_card_details_view.h"

namespace tessavane {

OwnedCardDetailsView::OwnedCardDetailsView(CollectionItemID itemID, CardDetailOrigin origin,
                                           CardDetailsPageServices services, QWidget* parent)
    : CardDetailsView(CardDetailsIdentity::owned(std::move(itemID)), origin, std::move(services), parent)
{
}

} // namespace tessavane
