/*
 * Builds small widgets for the category contents, without a parent, so the caller has to put them
 * in a layout or otherwise own them.
 */
#include "features/settings/desktop_settings_rows.h"

#include "features/settings/desktop_settings_workspace.h"
#include "ui/theme/tessavane_typography.h"

#include <QLabel>
#include <QPushButton>

namespace tessavane::DesktopSettingsRows {

LocalizableResource key(const char* text)
{
    return LocalizableResource{text};
}

QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(TessavaneTypography::caption());
    label->setWordWrap(true);
    return label;
}

QPushButton* modelButton(DesktopSettingsWorkspace& page, const QString& label,
                         std::function<QCoro::Task<void>(SettingsViewModel&)> action, const char* context)
{
    auto* button = new QPushButton(label);
    // The page is the context object, so the connection ends with the page it captures by
    // reference. `context` is kept as a bare pointer and read at each click, so it must outlive
    // the button, as a string literal does.
    QObject::connect(button, &QPushButton::clicked, &page,
                     [&page, action, context] { page.withModel(action, context); });
    return button;
}

} // namespace tessavane::DesktopSettingsRows
