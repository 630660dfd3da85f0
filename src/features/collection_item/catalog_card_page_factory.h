#pragma once

#include "foundation/ids/typed_id.h"
#include "models/card_details/card_detail_origin.h"

#include <functional>

class QWidget;

namespace tessavane {

// Builds the card page of one catalog card under `parent`, for screens that show a card page of their own (the add
// sheet's "View Card") without knowing how card pages are made.
using CatalogCardPageFactory = std::function<QWidget*(const CardID& card, CardDetailOrigin origin, QWidget* parent)>;

} // namespace tessavane
