#pragma once

#include "foundation/ids/typed_id.h"
#include "models/card_details/card_detail_origin.h"
#include "ui/navigation/desktop_destination.h"
#include "ui/navigation/navigation_route.h"

#include <optional>
#include <string_view>
#include <variant>

namespace tessavane {

// A card page the root view pushes on the detail column: an owned copy or a catalog card. Equal by case and
// identifier text.
struct DesktopDetailRoute {
    static constexpr std::string_view ownedType = "desktop.owned";
    static constexpr std::string_view catalogCardType = "desktop.catalogCard";

    std::variant<CollectionItemID, CardID> target;

    static DesktopDetailRoute owned(CollectionItemID item) { return {std::move(item)}; }
    static DesktopDetailRoute catalogCard(CardID card) { return {std::move(card)}; }

    const CollectionItemID* ownedItem() const { return std::get_if<CollectionItemID>(&target); }
    const CardID* catalogCardID() const { return std::get_if<CardID>(&target); }

    NavigationRoute route() const;
    // None for a route of another type.
    static std::optional<DesktopDetailRoute> from(const NavigationRoute& route);

    friend bool operator==(const DesktopDetailRoute&, const DesktopDetailRoute&) = default;
};

// The origin of a catalog card opened on the root stack while `destination` is shown.
CardDetailOrigin catalogDetailOrigin(DesktopDestination destination);

} // namespace tessavane
