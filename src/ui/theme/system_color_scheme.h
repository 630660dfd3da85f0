#pragma once

#include "ui/theme/app_appearance.h"

#include <QDBusConnection>
#include <QObject>

class QDBusVariant;
class QVariant;

namespace tessavane {

// The desktop's light or dark preference, followed by ThemeController for the system appearance.
class SystemColorSchemeSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual ColorScheme colorScheme() const = 0;

signals:
    void colorSchemeChanged();
};

// The freedesktop settings portal's "color-scheme" (1 dark, 2 light, 0 no preference). Light when the portal
// gives no answer.
class FreedesktopColorSchemePortal : public SystemColorSchemeSource {
    Q_OBJECT

public:
    explicit FreedesktopColorSchemePortal(QDBusConnection connection = QDBusConnection::sessionBus(),
                                          QObject* parent = nullptr);

    ColorScheme colorScheme() const override { return m_scheme; }

    // The scheme a portal value stands for, looking through nested variants.
    static ColorScheme schemeFromPortalValue(const QVariant& value);

private slots:
    void onSettingChanged(const QString& settingsNamespace, const QString& key, const QDBusVariant& value);

private:
    void readCurrent();

    QDBusConnection m_connection;
    ColorScheme m_scheme = ColorScheme::light;
};

} // namespace tessavane
