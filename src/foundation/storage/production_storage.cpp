/*
 * Looks for each token as a plain substring and stops at the first hit, so a token inside a longer
 * folder name counts too.
 */
#include "foundation/storage/production_storage.h"

#include <algorithm>

namespace tessavane::ProductionStorage {

bool isSuspiciousProductionPath(std::string_view path)
{
    return std::any_of(nonProductionPathTokens.begin(), nonProductionPathTokens.end(),
                       [path](std::string_view token) { return path.find(token) != std::string_view::npos; });
}

} // namespace tessavane::ProductionStorage
