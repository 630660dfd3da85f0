#pragma once

#include "foundation/localization/localizable_resource.h"

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

// The screen a card details page was opened from; it names the page's back button. The raw value is the case name.
enum class CardDetailOrigin {
    home,
    collection,
    sets,
    storage,
    pricing,
    wishlist,
    scanImport,
    audit,
    catalog,
    analytics,
    decks,
    evolutions,
};

// Declaration order.
inline constexpr std::array<CardDetailOrigin, 12> allCardDetailOrigins{
    CardDetailOrigin::home,       CardDetailOrigin::collection, CardDetailOrigin::sets,
    CardDetailOrigin::storage,    CardDetailOrigin::pricing,    CardDetailOrigin::wishlist,
    CardDetailOrigin::scanImport, CardDetailOrigin::audit,      CardDetailOrigin::catalog,
    CardDetailOrigin::analytics,  CardDetailOrigin::decks,      CardDetailOrigin::evolutions};

std::string_view toString(CardDetailOrigin origin);
// Exact, case-sensitive text only; any other text gives none.
std::optional<CardDetailOrigin> cardDetailOriginFromString(std::string_view text);

// "desktop.back_to_" and the case name in snake case ("desktop.back_to_scan_import").
std::string_view backTitleKey(CardDetailOrigin origin);
// The label of the details page's back button, resolved when shown.
LocalizableResource backTitle(CardDetailOrigin origin);

} // namespace tessavane
