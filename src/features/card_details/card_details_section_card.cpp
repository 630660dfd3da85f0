/*
 * Provides the frame of a card page section and the text label used inside it. The constructor
 * stacks the header, an inner layout for the caller's blocks and a stretch, and the paint handler
 * draws the surface behind them.
 */
#include "features/card_details/card_details_section_card.h"

#include "foundation/localization/localizable_resource.h"
#include "ui/components/tz_section_header.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tessavane {

CardDetailsSectionCard::CardDetailsSectionCard(const std::string& titleKey, QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(TzSectionHeader::localized(LocalizableResource{titleKey}, std::nullopt, this));
    // Callers add to this inner layout, so their blocks stay between the header and the closing
    // stretch whatever the order of calls.
    m_blocks = new QVBoxLayout;
    m_blocks->setContentsMargins(0, 0, 0, 0);
    m_blocks->setSpacing(6);
    layout->addLayout(m_blocks);
    layout->addStretch(1);
}

void CardDetailsSectionCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTessavaneSurface(painter, QRectF(rect()), TessavaneColor::surface(), 18, false);
}

// The colour comes as a function rather than a value, so followBrandTextColor can ask for it again
// instead of keeping one fixed colour.
QLabel* cardDetailsText(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    followBrandTextColor(label, color);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace tessavane
