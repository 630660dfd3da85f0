/*
 * Looks up text through L10n and converts the resulting UTF-8 string to a QString for use in
 * widgets.
 */
#include "ui/localization/localized_text.h"

#include "foundation/localization/l10n.h"

namespace tessavane {

QString localizedText(std::string_view key)
{
    return QString::fromStdString(L10n::text(key));
}

QString localizedText(std::string_view key, std::string_view english)
{
    return QString::fromStdString(L10n::resolved(key, english, {}));
}

} // namespace tessavane
