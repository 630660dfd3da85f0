#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog/catalog_card.h"

#include <cstdint>
#include <string>

namespace tessavane {

// Where a page of a set's cards ends, in collector-number order: the number's leading integer, the number as
// written (none as empty), then the card's identifier.
struct CardCursor {
    std::int64_t numberValue = 0;
    std::string collectorNumber;
    CardID id;

    // The position just after this card.
    static CardCursor after(const CatalogCardSummary& card);

    friend bool operator==(const CardCursor&, const CardCursor&) = default;
};

} // namespace tessavane
