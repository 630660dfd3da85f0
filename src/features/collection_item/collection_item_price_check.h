#pragma once

#include "models/collection/collection_item_draft.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace tessavane {

// The messages shown under the item form's price fields; none when the field reads.
struct CollectionItemPriceMessages {
    std::optional<QString> purchasePrice;
    std::optional<QString> askingPrice;

    bool isEmpty() const { return !purchasePrice && !askingPrice; }
    friend bool operator==(const CollectionItemPriceMessages&, const CollectionItemPriceMessages&) = default;
};

// The draft's price texts read with "." or the locale's decimal separator.
struct CollectionItemPriceCheck {
    // The draft with its prices written as plain decimals; none when a price does not read.
    std::optional<CollectionItemDraft> draft;
    CollectionItemPriceMessages messages;

    static CollectionItemPriceCheck check(const CollectionItemDraft& draft, const QLocale& locale = QLocale());
};

} // namespace tessavane
