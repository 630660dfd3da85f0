#include "ui/theme/condition_analysis_entry_link.h"

#include "foundation/localization/l10n.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"

#include <QPainter>

namespace tessavane {

ConditionAnalysisEntryLink::ConditionAnalysisEntryLink(CollectionItemID itemID, QWidget* parent)
    : QLabel(localizedText("condition.analyze"), parent)
    , m_itemID(std::move(itemID))
{
    setAccessibleName(text());
}

void ConditionAnalysisEntryLink::paintEvent(QPaintEvent*)
{
    // The colour is read at paint time so an appearance switch recolours it.
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(TessavaneColor::textSecondary());
    painter.drawText(contentsRect(), static_cast<int>(alignment()), text());
}

} // namespace tessavane
