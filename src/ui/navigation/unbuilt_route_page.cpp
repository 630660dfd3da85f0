/*
 * Shows a single heading on an otherwise blank page and names its widgets so they can be found.
 */
#include "ui/navigation/unbuilt_route_page.h"

#include "ui/theme/tessavane_typography.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessavane {

UnbuiltRoutePage::UnbuiltRoutePage(NavigationRoute route, const QString& heading, QWidget* parent)
    : QWidget(parent)
    , m_route(std::move(route))
{
    // Reads `m_route`, since the parameter `route` was moved from in the initialiser list.
    setObjectName(QStringLiteral("desktop.unbuilt.route.") + QString::fromStdString(m_route.type));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(heading, this);
    title->setObjectName(QStringLiteral("desktop.unbuilt.title"));
    title->setFont(TessavaneTypography::title());
    layout->addWidget(title);
    // The stretch takes the spare height and keeps the heading at the top.
    layout->addStretch();
}

} // namespace tessavane
