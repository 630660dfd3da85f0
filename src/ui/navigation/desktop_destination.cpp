/*
 * Answers every question about a destination from one constant table holding its identifier, title
 * key and symbol name. Lookups by destination go through row, while desktopDestinationFromString
 * searches the same table by name, so text from toString converts back to the same destination.
 * Only title goes further, passing the key to L10n for the displayed text.
 */
#include "ui/navigation/desktop_destination.h"

#include "foundation/localization/l10n.h"

namespace tessavane {

namespace {

struct DestinationRow {
    DesktopDestination destination;
    std::string_view name;
    std::string_view titleKey;
    std::string_view systemImage;
};

// Each destination needs one row here and a name no other row uses, since both searches stop at
// the first match. The views refer to string literals, so those handed out stay valid for the
// whole run.
constexpr DestinationRow rows[] = {
    {DesktopDestination::home, "home", "tab.home", "house.fill"},
    {DesktopDestination::collection, "collection", "tab.collection", "rectangle.stack.fill"},
    {DesktopDestination::sets, "sets", "tab.sets", "square.grid.2x2.fill"},
    {DesktopDestination::pokedex, "pokedex", "more.pokedex", "list.number"},
    {DesktopDestination::decks, "decks", "decks.title", "square.stack.3d.up.fill"},
    {DesktopDestination::evolved, "evolved", "evolution.title", "arrow.triangle.branch"},
    {DesktopDestination::scanImport, "scanImport", "desktop.scan_import", "photo.on.rectangle.angled"},
    {DesktopDestination::wishlist, "wishlist", "more.wishlist", "star"},
    {DesktopDestination::storage, "storage", "more.storage", "archivebox"},
    {DesktopDestination::audit, "audit", "more.inventory_audit", "checklist"},
    {DesktopDestination::condition, "condition", "condition.analyze", "viewfinder.circle"},
    {DesktopDestination::analytics, "analytics", "more.analytics", "chart.bar"},
    {DesktopDestination::pricing, "pricing", "more.pricing", "dollarsign.circle"},
    {DesktopDestination::importExport, "importExport", "more.import_export", "square.and.arrow.up.on.square"},
    {DesktopDestination::backup, "backup", "more.backup_restore", "externaldrive"},
    {DesktopDestination::settings, "settings", "more.settings", "gearshape"},
    {DesktopDestination::cloudSync, "cloudSync", "more.cloud_sync", "icloud"},
};

// Matches by value rather than by index, so row order does not affect the result. A value with no
// row falls back to the first one, home.
const DestinationRow& row(DesktopDestination destination)
{
    for (const auto& candidate : rows) {
        if (candidate.destination == destination) {
            return candidate;
        }
    }
    return rows[0];
}

} // namespace

std::string_view toString(DesktopDestination destination)
{
    return row(destination).name;
}

std::optional<DesktopDestination> desktopDestinationFromString(std::string_view text)
{
    for (const auto& candidate : rows) {
        if (candidate.name == text) {
            return candidate.destination;
        }
    }
    // Unlike row, unknown text does not fall back to home: "Home" with a capital gives none.
    return std::nullopt;
}

std::string_view titleKey(DesktopDestination destination)
{
    return row(destination).titleKey;
}

std::string title(DesktopDestination destination)
{
    return L10n::text(titleKey(destination));
}

std::string_view systemImage(DesktopDestination destination)
{
    return row(destination).systemImage;
}

} // namespace tessavane
