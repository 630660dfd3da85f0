#include "ui/theme/theme_controller.h"

#include "foundation/preferences/preference_store.h"
#include "ui/accessibility/focus_ring_indicator.h"
#include "ui/theme/system_color_scheme.h"
#include "ui/theme/tessavane_color.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace tessavane {
namespace {

std::vector<ThemeController*>& liveControllers()
{
    static std::vector<ThemeController*> controllers;
    return controllers;
}

std::unique_ptr<SystemColorSchemeSource> desktopSource()
{
    if (!QCoreApplication::instance()) {
        return nullptr; // no event loop to hear the portal on
    }
    return std::make_unique<FreedesktopColorSchemePortal>();
}

// A rich text's links take the application palette's link colour when the text is parsed, not when it is painted:
// the text is set again so they follow the new palette.
void refreshRichTextLinks(QWidget* widget)
{
    auto* label = qobject_cast<QLabel*>(widget);
    if (!label || label->textFormat() == Qt::PlainText || !label->text().contains(QStringLiteral("<a "))) {
        return;
    }
    const QString text = label->text();
    label->clear();
    label->setText(text);
}

void setColors(QPalette& palette, QPalette::ColorRole role, const QColor& color)
{
    palette.setColor(QPalette::All, role, color);
}

} // namespace

ThemeController::ThemeController(PreferenceStore& defaults, std::unique_ptr<SystemColorSchemeSource> system,
                                 QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_system(std::move(system))
{
    m_scheme = effectiveColorScheme(appearance(), m_system ? m_system->colorScheme() : ColorScheme::light);
    if (m_system) {
        connect(m_system.get(), &SystemColorSchemeSource::colorSchemeChanged, this, &ThemeController::refresh);
    }
    // The store may be written from any thread; the palette changes on ours.
    m_observation = m_defaults.observe(std::string(appAppearanceKey),
                                       [this] { QMetaObject::invokeMethod(this, [this] { refresh(); }); });
    liveControllers().push_back(this);
    applyToApplication();
    // Part of the look: the keyboard focus is always shown, whatever a control's own style draws.
    FocusRingIndicator::install();
}

ThemeController::~ThemeController()
{
    m_observation.cancel();
    auto& controllers = liveControllers();
    const bool wasCurrent = !controllers.empty() && controllers.back() == this;
    controllers.erase(std::remove(controllers.begin(), controllers.end(), this), controllers.end());
    if (wasCurrent && !controllers.empty()) {
        controllers.back()->applyToApplication();
    }
}

ThemeController& ThemeController::instance()
{
    auto& controllers = liveControllers();
    if (controllers.empty()) {
        // Ends with the application object, so nothing of Qt outlives it.
        new ThemeController(PreferenceStore::standard(), desktopSource(), QCoreApplication::instance());
    }
    return *controllers.back();
}

AppAppearance ThemeController::appearance() const
{
    return storedAppAppearance(m_defaults);
}

void ThemeController::setAppearance(AppAppearance appearance)
{
    storeAppAppearance(m_defaults, appearance);
}

void ThemeController::refresh()
{
    const auto scheme = effectiveColorScheme(appearance(), m_system ? m_system->colorScheme() : ColorScheme::light);
    if (scheme == m_scheme) {
        return;
    }
    m_scheme = scheme;
    if (!liveControllers().empty() && liveControllers().back() == this) {
        applyToApplication();
    }
    emit effectiveSchemeChanged(m_scheme);
}

void ThemeController::applyToApplication() const
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return;
    }
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0) {
        QApplication::setStyle(QStringLiteral("Fusion"));
    }
    QApplication::setPalette(palette(m_scheme));
    // Widgets that read the palette repaint through the palette change; custom painters read TessavaneColor. A
    // widget with a style sheet keeps the palette its style resolved when it was polished, so it is polished again.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->testAttribute(Qt::WA_StyleSheet)) {
            widget->style()->unpolish(widget);
            widget->style()->polish(widget);
        }
        refreshRichTextLinks(widget);
        widget->update();
    }
}

QPalette ThemeController::palette(ColorScheme scheme)
{
    using namespace TessavaneColor;
    const bool dark = scheme == ColorScheme::dark;
    QPalette palette;
    setColors(palette, QPalette::Window, background(scheme));
    setColors(palette, QPalette::WindowText, textPrimary(scheme));
    setColors(palette, QPalette::Base, surface(scheme));
    setColors(palette, QPalette::AlternateBase, dark ? surfaceElevated(scheme) : QColor(244, 244, 246));
    setColors(palette, QPalette::ToolTipBase, surfaceElevated(scheme));
    setColors(palette, QPalette::ToolTipText, textPrimary(scheme));
    setColors(palette, QPalette::PlaceholderText, textMuted(scheme));
    setColors(palette, QPalette::Text, textPrimary(scheme));
    setColors(palette, QPalette::Button, dark ? surfaceElevated(scheme) : QColor(248, 248, 248));
    setColors(palette, QPalette::ButtonText, textPrimary(scheme));
    setColors(palette, QPalette::BrightText, dark ? QColor(255, 255, 255) : QColor(0, 0, 0));
    setColors(palette, QPalette::Light, dark ? hoverSurface(scheme) : QColor(255, 255, 255));
    setColors(palette, QPalette::Midlight, dark ? surfaceInteractive(scheme) : QColor(227, 227, 227));
    setColors(palette, QPalette::Mid, dark ? QColor(58, 58, 66) : QColor(184, 184, 184));
    setColors(palette, QPalette::Dark, dark ? QColor(12, 12, 14) : QColor(160, 160, 160));
    setColors(palette, QPalette::Shadow, QColor(0, 0, 0));
    setColors(palette, QPalette::Highlight, accent(scheme));
    setColors(palette, QPalette::HighlightedText, onAccent(scheme));
    setColors(palette, QPalette::Link, dark ? accentSecondary(scheme) : QColor(0, 104, 218));
    setColors(palette, QPalette::LinkVisited, specialty(scheme));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, textMuted(scheme));
    }
    return palette;
}

} // namespace tessavane
