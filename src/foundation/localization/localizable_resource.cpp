/*
 * Looks the key up again at each call and keeps no text.
 */
#include "foundation/localization/localizable_resource.h"

#include "foundation/localization/l10n.h"

namespace tessavane {

std::string LocalizableResource::resolve() const
{
    return L10n::text(key);
}

} // namespace tessavane
