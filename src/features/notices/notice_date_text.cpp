/*
 * Turns an instant into one line of local date and time by trimming the locale's own long date
 * pattern, which keeps that locale's order of day, month and year.
 */
#include "features/notices/notice_date_text.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <chrono>

namespace tessavane {

QString noticeDateText(Timestamp instant)
{
    const auto milliseconds =
        static_cast<qint64>(std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count());
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(milliseconds).toLocalTime();
    const QLocale locale;
    // The locale's long date without the weekday and with the month abbreviated.
    QString dateFormat = locale.dateFormat(QLocale::LongFormat);
    // Only a run of four is removed: "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy", with the day
    // number kept.
    dateFormat.remove(QRegularExpression(QStringLiteral("d{4}[,.]?\\s*")));
    dateFormat.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(local.date(), dateFormat.trimmed()) + QStringLiteral(", ") +
           locale.toString(local.time(), QLocale::ShortFormat);
}

} // namespace tessavane
