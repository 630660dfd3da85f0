/*
 * Nests a form-like scroll area in the screen, edge to edge, and gives it one padded column, whose
 * still empty layout goes back to the caller.
 */
#include "features/pricing/pricing_detail_column.h"

#include "ui/layout/desktop_page_scroll.h"
#include "ui/theme/scheme_background.h"
#include "ui/theme/tessavane_color.h"

#include <QVBoxLayout>

namespace tessavane {

QVBoxLayout* addPricingDetailColumn(QWidget& screen)
{
    SchemeBackground::install(&screen, &TessavaneColor::background, false);
    // Constructing the layout on the screen installs it there, so the screen must not have a
    // layout yet.
    auto* outer = new QVBoxLayout(&screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new DesktopPageScroll(nullptr, PageScrollSettings::form(), &screen);
    outer->addWidget(scroll);
    auto* column = new QWidget(scroll);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    scroll->setContent(column);
    return layout;
}

} // namespace tessavane
