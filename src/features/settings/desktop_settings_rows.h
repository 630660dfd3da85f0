#pragma once

#include "foundation/localization/localizable_resource.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace tessavane {

class DesktopSettingsWorkspace;
class SettingsViewModel;

// Small pieces the settings categories share.
namespace DesktopSettingsRows {

LocalizableResource key(const char* text);
// A wrapping caption in the caption style.
QLabel* caption(const QString& text);
// A button that runs `action` on the page's model in a task of its own; nothing before the model exists.
QPushButton* modelButton(DesktopSettingsWorkspace& page, const QString& label,
                         std::function<QCoro::Task<void>(SettingsViewModel&)> action, const char* context);

} // namespace DesktopSettingsRows

} // namespace tessavane
