/*
 * Container widgets for card pages, each wrapping its content in box layouts. CardChrome and
 * CardDetailMetadataGroup draw the same rounded surface through paintSurface() and expand
 * horizontally, while CardDetailImageColumn paints nothing and limits its width instead.
 */
#include "ui/layout/card_detail_containers.h"

#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tessavane {
namespace {

constexpr qreal cardDetailContainersSurfaceRadius = 18;

// Call only from the widget's own paintEvent(), since it opens a painter directly on the widget.
void paintSurface(QWidget* widget)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTessavaneSurface(painter, QRectF(widget->rect()), TessavaneColor::surface(), cardDetailContainersSurfaceRadius,
                          false);
}

int points(double value)
{
    // Rounds to the nearest whole number, halves away from zero: 12.5 becomes 13.
    return static_cast<int>(std::lround(value));
}

} // namespace

CardChrome::CardChrome(QWidget* content, double padding, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
{
    setObjectName(QStringLiteral("card.chrome"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    const int margin = points(padding);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    layout->addWidget(content);
    // The stretch takes up spare height, so the content stays at the top when the card is taller
    // than it needs.
    layout->addStretch(1);
    // Only the horizontal policy is replaced; the content keeps its own vertical behaviour.
    content->setSizePolicy(QSizePolicy::Expanding, content->sizePolicy().verticalPolicy());
}

void CardChrome::paintEvent(QPaintEvent*)
{
    paintSurface(this);
}

CardDetailMetadataGroup::CardDetailMetadataGroup(std::optional<QString> title, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("card.metadataGroup"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(title ? 6 : 4);
    if (title) {
        m_title = new QLabel(*title, this);
        m_title->setFont(TessavaneTypography::headline());
        m_title->setAccessibleName(*title);
        // Keeps a title that contains markup characters from being rendered as rich text.
        m_title->setTextFormat(Qt::PlainText);
        layout->addWidget(m_title);
    }
    // Created without a parent; addLayout() below hands it to the outer layout, which then owns
    // it.
    m_contentLayout = new QVBoxLayout;
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(4);
    layout->addLayout(m_contentLayout);
    layout->addStretch(1);
}

void CardDetailMetadataGroup::paintEvent(QPaintEvent*)
{
    paintSurface(this);
}

CardDetailImageColumn::CardDetailImageColumn(double maxWidth, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("card.imageColumn"));
    setMaximumWidth(points(maxWidth));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The alignment moves this holder as one block within the column, while addContent() centres
    // each widget inside the holder. That keeps the two alignments independent.
    auto* holder = new QWidget(this);
    m_contentLayout = new QVBoxLayout(holder);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(10);
    layout->addWidget(holder, 0, alignment);
}

void CardDetailImageColumn::addContent(QWidget* widget)
{
    m_contentLayout->addWidget(widget, 0, Qt::AlignHCenter);
}

} // namespace tessavane
