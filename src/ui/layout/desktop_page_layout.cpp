/*
 * Wraps a page in an expanding, background-filled frame that holds it at the top left.
 */
#include "ui/layout/desktop_page_layout.h"

#include <QVBoxLayout>
#include <QWidget>

namespace tessavane {

QWidget* desktopPageLayout(QWidget* page)
{
    // Read the page's parent before addWidget() moves the page into the frame, so the frame takes
    // its former place.
    auto* frame = new QWidget(page->parentWidget());
    frame->setObjectName(page->objectName() + QStringLiteral(".frame"));
    frame->setBackgroundRole(QPalette::Window);
    frame->setAutoFillBackground(true);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(page, 0, Qt::AlignTop | Qt::AlignLeft);
    return frame;
}

} // namespace tessavane
