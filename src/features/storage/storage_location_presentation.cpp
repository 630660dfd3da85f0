/*
 * Turns one location into the symbol, colours and texts that the tiles and rows draw, and a page
 * width into a column count. The functions hold no state. Where the unassigned and primary
 * locations need their own result, their identifiers are tested before the kind is looked at.
 */
#include "features/storage/storage_location_presentation.h"

#include "features/collection/desktop_move_sheet.h"
#include "foundation/localization/l10n.h"
#include "ui/layout/adaptive_content_grid.h"
#include "ui/theme/tessavane_color.h"

#include <algorithm>
#include <cmath>

namespace tessavane::StorageLocationPresentation {

bool isPrimary(const CollectionLocation& location)
{
    return location.id == CollectionLocation::mainID;
}

bool isUnassigned(const CollectionLocation& location)
{
    return location.id == CollectionLocation::unknownID;
}

std::string symbolName(const CollectionLocation& location)
{
    // The identifier wins over the kind: the main location shows "rectangle.stack.fill" even if
    // its kind is binder.
    if (isUnassigned(location)) {
        return "questionmark.folder";
    }
    if (isPrimary(location)) {
        return "rectangle.stack.fill";
    }
    switch (location.kind) {
    case LocationKind::collection:
        return "rectangle.stack";
    case LocationKind::container:
        return "archivebox";
    case LocationKind::binder:
        return "book.closed";
    case LocationKind::box:
        return "shippingbox";
    case LocationKind::storageCase:
        return "suitcase";
    case LocationKind::section:
        return "square.split.2x1";
    case LocationKind::page:
        return "doc";
    case LocationKind::slot:
        return "square.grid.3x3";
    // Custom leaves the switch for the folder symbol below. With no default case, compilers that
    // check enum switches can point out a kind added later.
    case LocationKind::custom:
        break;
    }
    return "folder";
}

QColor symbolColor(const CollectionLocation& location)
{
    if (isUnassigned(location)) {
        return TessavaneColor::textMuted();
    }
    return isPrimary(location) ? TessavaneColor::accent() : TessavaneColor::textSecondary();
}

std::optional<std::string> pathLine(const CollectionLocation& location)
{
    // A single name would only repeat the location's own name. "Office" alone gives none, while
    // "Office" and "Box 2" give the joined line.
    if (location.pathNames.size() < 2) {
        return std::nullopt;
    }
    return DesktopMoveSheet::rowText(location);
}

std::optional<std::string> kindLine(const CollectionLocation& location)
{
    // Unlike rowKindText, this gives the primary location its plain kind title, since the tile
    // marks it with a badge.
    if (isUnassigned(location)) {
        return std::nullopt;
    }
    return title(location.kind);
}

std::string rowKindText(const CollectionLocation& location)
{
    if (isUnassigned(location)) {
        return L10n::text("collection.unassigned");
    }
    if (isPrimary(location)) {
        return L10n::text("collection.primary_location");
    }
    return title(location.kind);
}

std::string tileCountText(const CollectionLocation& location)
{
    return L10n::resolved("sets.card_count", "%lld Cards", {location.cardCount});
}

std::string accessibilityLabel(const CollectionLocation& location)
{
    return L10n::resolved("collection.storage_location_accessibility", "%@, %lld cards",
                          {location.name, location.cardCount});
}

// NaN needs its own test because std::max(NaN, 240.0) returns NaN. A width of 800 leaves 760 for
// the columns, and a width of 100 leaves 60, which is raised to 240.
int gridColumnCount(double usableWidth)
{
    // The grid's two side insets of 20 come off first; a width that is not a number counts as the minimum.
    const double width = std::isnan(usableWidth) ? 240.0 : std::max(usableWidth - 40.0, 240.0);
    return static_cast<int>(AdaptiveContentGrid::storageLocationColumns(width, 12).size());
}

} // namespace tessavane::StorageLocationPresentation
