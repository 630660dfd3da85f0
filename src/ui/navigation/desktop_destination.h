#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The pages of the main window, in sidebar table order. The raw value (and identifier) is the case name.
enum class DesktopDestination {
    home,
    collection,
    sets,
    pokedex,
    decks,
    evolved,
    scanImport,
    wishlist,
    storage,
    audit,
    condition,
    analytics,
    pricing,
    importExport,
    backup,
    settings,
    cloudSync,
};

inline constexpr std::array<DesktopDestination, 17> allDesktopDestinations{
    DesktopDestination::home,       DesktopDestination::collection,   DesktopDestination::sets,
    DesktopDestination::pokedex,    DesktopDestination::decks,        DesktopDestination::evolved,
    DesktopDestination::scanImport, DesktopDestination::wishlist,     DesktopDestination::storage,
    DesktopDestination::audit,      DesktopDestination::condition,    DesktopDestination::analytics,
    DesktopDestination::pricing,    DesktopDestination::importExport, DesktopDestination::backup,
    DesktopDestination::settings,   DesktopDestination::cloudSync};

std::string_view toString(DesktopDestination destination);
// Exact, case-sensitive text only; any other text gives none.
std::optional<DesktopDestination> desktopDestinationFromString(std::string_view text);

std::string_view titleKey(DesktopDestination destination);
std::string title(DesktopDestination destination);
// The name of the destination's symbol in the bundled symbol table.
std::string_view systemImage(DesktopDestination destination);

} // namespace tessavane
