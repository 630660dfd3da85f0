/*
 * Converts a SyncKind to its stored text and back through one shared table.
 */
#include "models/catalog_transfer/sync_kind.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

// Rows already in sync_history hold these texts, so changing one would leave the older rows
// without a matching kind.
constexpr auto syncKindNames = enumNames<SyncKind>({}, {
                                                           {SyncKind::catalog, "catalog"},
                                                           {SyncKind::pricing, "pricing"},
                                                           {SyncKind::images, "images"},
                                                       });

} // namespace

std::string_view toString(SyncKind kind)
{
    return syncKindNames.toString(kind, "catalog");
}

std::optional<SyncKind> syncKindFromString(std::string_view text)
{
    return syncKindNames.fromString(text);
}

} // namespace tessavane
