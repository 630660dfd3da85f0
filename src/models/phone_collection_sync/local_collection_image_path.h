#pragma once

#include <string_view>

namespace tessavane::LocalCollectionImagePath {

// Whether a personal image path from the peer names a file this sync may write: relative, '/'-separated, without
// empty, "." or ".." components, NUL bytes or backslashes, and below "Images/Collection/" or a user-created card's
// folder "Images/Cards/card.user.<id>/". Where the path leads on disk (links) is checked against the storage root
// when the file is installed.
bool isAccepted(std::string_view relativePath);

} // namespace tessavane::LocalCollectionImagePath
