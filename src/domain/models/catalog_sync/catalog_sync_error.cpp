#include "domain/models/catalog_sync/catalog_sync_error.h"

namespace tessavane {

const char* CatalogSyncError::what() const noexcept
{
    switch (m_kind) {
    case Kind::personalDataTransplantFailed:
        return "personalDataTransplantFailed";
    case Kind::repositoryReopenFailed:
        return "repositoryReopenFailed";
    case Kind::malformedMessage:
        return "malformedMessage";
    case Kind::truncated:
        return "truncated";
    }
    return "catalogSyncError";
}

} // namespace tessavane
