#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "models/catalog/catalog_card.h"
#include "models/collection/collection_item_record.h"
#include "models/pricing/card_valuation.h"
#include "models/pricing/item_valuation.h"
#include "models/pricing/owned_valuation_row.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tessavane {

// What a card page was opened for: a catalog card or one owned copy. Equal and hashed by case and identifier text.
struct CardDetailsIdentity {
    std::variant<CardID, CollectionItemID> target;

    static CardDetailsIdentity catalog(CardID card) { return {std::move(card)}; }
    static CardDetailsIdentity owned(CollectionItemID item) { return {std::move(item)}; }

    const CardID* catalogCardID() const { return std::get_if<CardID>(&target); }
    const CollectionItemID* ownedItemID() const { return std::get_if<CollectionItemID>(&target); }

    std::size_t hashValue() const;

    friend bool operator==(const CardDetailsIdentity&, const CardDetailsIdentity&) = default;
};

struct CollectionItemIDLess {
    bool operator()(const CollectionItemID& lhs, const CollectionItemID& rhs) const
    {
        return lhs.rawValue() < rhs.rawValue();
    }
};

// Item valuations by the entry they value.
using CopyValuations = std::map<CollectionItemID, ItemValuation, CollectionItemIDLess>;

// The one immutable value a card page shows: the catalog record, what the user owns of the card, the copy in focus
// and the valuations. Equal when all seven fields are.
struct CardDetailsSnapshot {
    CatalogCardDetail catalog;
    // Physical cards of this card over all its entries.
    std::int64_t ownedQuantity = 0;
    // Collection entries of the card.
    std::int64_t ownedCopyCount = 0;
    std::vector<CollectionItemRecord> copies;
    std::optional<CollectionItemRecord> focusedCopy;
    std::optional<CardValuation> marketValuation;
    CopyValuations copyValuations;

    // The owned value: the focused copy's own line value while it is the card's only entry, else the sum of the
    // listed copies' line values, else the market amount times the owned quantity; none otherwise.
    std::optional<Decimal> collectionValue() const;
    // The currency of the first valued listed copy, else of the first copy valuation, else of the market valuation.
    std::optional<std::string> collectionValueCurrency() const;

    friend bool operator==(const CardDetailsSnapshot&, const CardDetailsSnapshot&) = default;
};

// The entry as the valuation service prices it, with the set, provider and first Pokémon of the catalog record when
// one is known (empty identifiers and no Pokémon without).
OwnedValuationRow ownedValuationRow(const CollectionItemRecord& record,
                                    const std::optional<CatalogCardDetail>& catalog);

} // namespace tessavane

template <> struct std::hash<tessavane::CardDetailsIdentity> {
    std::size_t operator()(const tessavane::CardDetailsIdentity& identity) const noexcept
    {
        return identity.hashValue();
    }
};
