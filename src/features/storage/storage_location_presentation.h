#pragma once

#include "models/collection/collection_location.h"

#include <QColor>

#include <optional>
#include <string>

namespace tessavane {

// How the storage pages draw one location: its symbol and symbol colour, its texts and the grid's column rule. The
// fixed locations are recognised by their identifier text. Pure; main thread for the colours only.
namespace StorageLocationPresentation {

bool isPrimary(const CollectionLocation& location);
bool isUnassigned(const CollectionLocation& location);

// "questionmark.folder" for "loc-unknown", "rectangle.stack.fill" for "loc-main", else the kind's symbol.
std::string symbolName(const CollectionLocation& location);
// Muted for "loc-unknown", accent for "loc-main", secondary otherwise.
QColor symbolColor(const CollectionLocation& location);
// The path names joined with " → " when there are at least two, else none.
std::optional<std::string> pathLine(const CollectionLocation& location);
// The kind's title, none for "loc-unknown".
std::optional<std::string> kindLine(const CollectionLocation& location);
// The list's kind column: unassigned, primary location, else the kind's title.
std::string rowKindText(const CollectionLocation& location);
// "%lld Cards" of the card count.
std::string tileCountText(const CollectionLocation& location);
// "%@, %lld cards": the name and the card count.
std::string accessibilityLabel(const CollectionLocation& location);
// 1 to 4 columns: one below 600 points of usable width, two below 940, three below 1260, four from there.
int gridColumnCount(double usableWidth);

} // namespace StorageLocationPresentation

} // namespace tessavane
