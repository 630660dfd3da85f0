/*
 * Lays out the failure screen as a column held in the middle by a stretch at each end: title,
 * reason if there is one, database path and retry button. It decides nothing about the launch
 * itself; a click just runs the callback it was given.
 */
#include "features/launch/app_launch_failure_view.h"

#include "foundation/localization/l10n.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

QLabel* detailLabel(const QString& text, const char* identifier, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(identifier);
    // Reason and path are arbitrary text; with Qt's automatic detection, something like <b> in
    // them could be rendered as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

AppLaunchFailureView::AppLaunchFailureView(std::function<void()> retry, const std::string& reason,
                                           const std::filesystem::path& databasePath, QWidget* parent)
    : QWidget(parent)
{
    setObjectName("launch.failure");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(18);
    layout->addStretch();

    auto* title = new QLabel(
        QString::fromStdString(L10n::resolved("launch.failed_title", "Tessavane could not start", {})), this);
    title->setObjectName("launch.failure.title");
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignHCenter);
    QFont font = title->font();
    // Scales from the inherited size, so a 10 point font gives a 16 point title.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);

    // Tested after simplifying, so a reason made only of blanks or line breaks also gets no label.
    const QString line = oneLine(reason);
    if (!line.isEmpty()) {
        layout->addWidget(detailLabel(line, "launch.failure.reason", this));
    }
    layout->addWidget(detailLabel(
        QString::fromStdString(L10n::resolved("launch.failed_database", "Database: %@", {databasePath.string()})),
        "launch.failure.databasePath", this));

    auto* button = new QPushButton(QString::fromStdString(L10n::resolved("ui.retry", "Try Again", {})), this);
    button->setObjectName("launch.failure.retry");
    connect(button, &QPushButton::clicked, this, [retry = std::move(retry)] {
        // Calling an empty std::function throws, so a view made without a callback has a button
        // that does nothing.
        if (retry) {
            retry();
        }
    });
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch();
}

QString AppLaunchFailureView::oneLine(const std::string& reason)
{
    return QString::fromStdString(reason).simplified();
}

} // namespace tessavane
