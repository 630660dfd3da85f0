#pragma once

#include <string>
#include <string_view>

// Patterns for SQL `LIKE ? ESCAPE '#'` that match the user's text literally.
namespace tessavane::LikePattern {

// "#" as "##", then "%" as "#%" and "_" as "#_"; a NUL, which LIKE would stop at, as a blank.
std::string escaped(std::string_view text);
// Matches any text holding `text`, compared with A-Z folded as SQLite's LOWER() folds the column side.
std::string containingLowercased(std::string_view text);

} // namespace tessavane::LikePattern
