/*
 * Converts SyncKind to and from its text, with the spellings held in the switch and reused for
 * reading.
 */
#include "domain/models/catalog_sync/sync_kind.h"

namespace tessavane {

std::string_view toString(SyncKind kind)
{
    switch (kind) {
    case SyncKind::catalog:
        return "catalog";
    case SyncKind::pricing:
        return "pricing";
    case SyncKind::images:
        return "images";
    }
    return "catalog";
}

std::optional<SyncKind> syncKindFromString(std::string_view text)
{
    // A new kind has to be added here as well as to the switch.
    for (const auto kind : {SyncKind::catalog, SyncKind::pricing, SyncKind::images}) {
        if (toString(kind) == text) {
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace tessavane
