/*
 * Builds a page whose only visible content is one heading, the destination's title.
 */
#include "desktop/unbuilt_destination_page.h"

#include "ui/theme/tessavane_typography.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessavane {

UnbuiltDestinationPage::UnbuiltDestinationPage(DesktopDestination destination, QWidget* parent)
    : QWidget(parent)
    , m_destination(destination)
{
    // fromUtf8 gets a bare pointer here and reads up to a terminating null, so the text behind
    // toString has to end in one.
    setObjectName(QStringLiteral("desktop.unbuilt.") + QString::fromUtf8(toString(destination).data()));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QString::fromStdString(title(destination)), this);
    heading->setObjectName(QStringLiteral("desktop.unbuilt.title"));
    heading->setFont(TessavaneTypography::title());
    layout->addWidget(heading);
    // The stretch takes the spare height and so keeps the heading at the top.
    layout->addStretch();
}

} // namespace tessavane
