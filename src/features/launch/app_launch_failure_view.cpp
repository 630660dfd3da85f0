#include "features/launch/app_launch_failure_view.h"

#include "foundation/localization/l10n.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {

AppLaunchFailureView::AppLaunchFailureView(std::function<void()> retry, QWidget* parent)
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
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);

    auto* button = new QPushButton(QString::fromStdString(L10n::resolved("ui.retry", "Try Again", {})), this);
    button->setObjectName("launch.failure.retry");
    connect(button, &QPushButton::clicked, this, [retry = std::move(retry)] {
        if (retry) {
            retry();
        }
    });
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch();
}

} // namespace tessavane
