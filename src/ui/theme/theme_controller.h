#pragma once

#include "foundation/preferences/preference_observers.h"
#include "ui/theme/app_appearance.h"
#include "ui/theme/system_color_scheme.h"

#include <QObject>
#include <QPalette>

#include <memory>

namespace tessavane {

class PreferenceStore;

// Resolves the stored appearance choice against the desktop's scheme and applies the result to the whole
// application: the Fusion style, the palette of the scheme, and a repaint of every widget, so every open window
// recolours at once. Lives on the main thread.
//
// instance() is the most recently constructed controller still alive; when there is none, it makes one over the
// standard user defaults and the desktop portal, owned by the application object.
class ThemeController : public QObject {
    Q_OBJECT

public:
    // `system` may be null: the desktop's scheme then reads light.
    ThemeController(PreferenceStore& defaults, std::unique_ptr<SystemColorSchemeSource> system,
                    QObject* parent = nullptr);
    ~ThemeController() override;

    static ThemeController& instance();

    ColorScheme effectiveScheme() const { return m_scheme; }
    AppAppearance appearance() const;
    // Writes the choice to the store; every controller observing it follows.
    void setAppearance(AppAppearance appearance);

    // The application palette of a scheme; its highlight is the accent in both.
    static QPalette palette(ColorScheme scheme);

signals:
    void effectiveSchemeChanged(tessavane::ColorScheme scheme);

private:
    void refresh();
    void applyToApplication() const;

    PreferenceStore& m_defaults;
    std::unique_ptr<SystemColorSchemeSource> m_system;
    PreferenceObservation m_observation;
    ColorScheme m_scheme = ColorScheme::light;
};

} // namespace tessavane
