/*
 * Asks the desktop's settings portal over D-Bus for its colour preference and keeps the answer in
 * m_scheme, so colorScheme() needs no further call. The constructor subscribes to changes, then
 * reads the current value once, blocking; later values arrive through onSettingChanged. Both paths
 * decode with schemeFromPortalValue.
 */
#include "ui/theme/system_color_scheme.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

namespace tessavane {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
// A missing portal must not hold up the first window.
constexpr int portalTimeoutMilliseconds = 1000;

} // namespace

FreedesktopColorSchemePortal::FreedesktopColorSchemePortal(QDBusConnection connection, QObject* parent)
    : SystemColorSchemeSource(parent)
    , m_connection(std::move(connection))
{
    if (!m_connection.isConnected()) {
        return;
    }
    // Subscribed before the read, so a change made in between is not lost. The slot is matched by
    // its text at run time, so a new name or parameter list must be repeated here.
    m_connection.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                         SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    readCurrent();
}

ColorScheme FreedesktopColorSchemePortal::schemeFromPortalValue(const QVariant& value)
{
    QVariant current = value;
    // A 1 from Read takes two turns, one from ReadOne a single turn.
    while (current.canConvert<QDBusVariant>() && current.metaType() == QMetaType::fromType<QDBusVariant>()) {
        current = current.value<QDBusVariant>().variant();
    }
    bool ok = false;
    const auto number = current.toUInt(&ok);
    // Anything but a readable 1, an empty variant included, counts as light.
    return ok && number == 1 ? ColorScheme::dark : ColorScheme::light;
}

void FreedesktopColorSchemePortal::readCurrent()
{
    // ReadOne is the current method; older portals only offer Read, whose answer is wrapped once more.
    for (const auto& method : {QStringLiteral("ReadOne"), QStringLiteral("Read")}) {
        auto call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
        call << appearanceNamespace << colorSchemeKey;
        // The limit holds for each call: with both unanswered, the constructor blocks for about
        // two seconds.
        const auto reply = m_connection.call(call, QDBus::Block, portalTimeoutMilliseconds);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            m_scheme = schemeFromPortalValue(reply.arguments().constFirst());
            return;
        }
    }
    m_scheme = ColorScheme::light;
}

void FreedesktopColorSchemePortal::onSettingChanged(const QString& settingsNamespace, const QString& key,
                                                    const QDBusVariant& value)
{
    if (settingsNamespace != appearanceNamespace || key != colorSchemeKey) {
        return;
    }
    const auto scheme = schemeFromPortalValue(value.variant());
    // A change from 2 to 0 is light both times and emits nothing.
    if (scheme == m_scheme) {
        return;
    }
    // Stored before the signal, because ThemeController::refresh reads colorScheme() again in
    // answer to it.
    m_scheme = scheme;
    emit colorSchemeChanged();
}

} // namespace tessavane
