/*
 * Builds and paints a tile for one energy type. The texts are derived once from the counts, and
 * the constructor stacks symbol, name and count lines between two stretches that centre them.
 * After that only the name changes: each resize fits it to the new width, first by shrinking the
 * font, then by cutting the text. The background and border are drawn by the tile itself.
 */
#include "features/collection/collection_type_tile.h"

#include "foundation/localization/l10n.h"
#include "ui/components/pokemon_type_symbol.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// The smallest share of the headline size a long name shrinks to before it is cut.
constexpr qreal minimumNameScale = 0.8;

QLabel* collectionTypeTileCountLine(const std::string& text, const char* name, const QFont& font, QColor (*color)(),
                                    QWidget* parent)
{
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    followBrandTextColor(label, color);
    return label;
}

} // namespace

CollectionTypeTileTexts CollectionTypeTileTexts::make(const CollectionTypeCount& item)
{
    CollectionTypeTileTexts texts;
    texts.name = pokemonTypeDisplayName(item.type);
    // Equal counts mean there are no duplicates, so one line says it all: 3 cards and 3 copies
    // give only the owned line, while 3 cards and 5 copies give the unique count with the owned
    // count below.
    if (item.uniqueCards == item.ownedCopies) {
        texts.primaryCount = L10n::Collection::typeOwnedCount(item.ownedCopies);
    } else {
        texts.primaryCount = L10n::Collection::typeUniqueCount(item.uniqueCards);
        texts.secondaryCount = L10n::Collection::typeOwnedCount(item.ownedCopies);
    }
    return texts;
}

// The name label is created from m_texts, so m_texts has to stay declared before m_name in the
// class.
CollectionTypeTile::CollectionTypeTile(const CollectionTypeCount& item, QWidget* parent)
    : QWidget(parent)
    , m_item(item)
    , m_texts(CollectionTypeTileTexts::make(item))
    , m_name(new QLabel(QString::fromStdString(m_texts.name), this))
{
    setFocusPolicy(Qt::StrongFocus);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(8, 14, 8, 14);
    stack->setSpacing(10);
    stack->addStretch(1);
    stack->addWidget(new PokemonTypeSymbol(item.type, symbolSize, this), 0, Qt::AlignHCenter);

    m_name->setObjectName(QStringLiteral("name"));
    m_name->setFont(TessavaneTypography::headline());
    m_name->setAlignment(Qt::AlignHCenter);
    m_name->setWordWrap(false);
    followBrandTextColor(m_name, &TessavaneColor::textPrimary);
    stack->addWidget(m_name);

    stack->addWidget(collectionTypeTileCountLine(m_texts.primaryCount, "primaryCount", TessavaneTypography::caption(),
                                                 &TessavaneColor::textSecondary, this));
    if (m_texts.secondaryCount) {
        stack->addWidget(collectionTypeTileCountLine(*m_texts.secondaryCount, "secondaryCount",
                                                     TessavaneTypography::caption2(), &TessavaneColor::textMuted,
                                                     this));
    }
    stack->addStretch(1);
    // The layout's top and bottom margins of 14 come on top of the stack's own minimum: 132 + 28 =
    // 160.
    setMinimumHeight(minimumStackHeight + 2 * 14);
}

void CollectionTypeTile::fitName()
{
    // Starting again from the full headline font and the full name, not from what the label shows,
    // lets the name grow back when the tile widens.
    QFont font = TessavaneTypography::headline();
    const int available = std::max(0, m_name->width());
    const QString text = QString::fromStdString(m_texts.name);
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural > available && natural > 0) {
        // For 90 available, a name 100 wide scales by 0.9 and fits. One 150 wide would need 0.6,
        // is held at 0.8, still takes about 120 and is cut with an ellipsis below. Scaling relies
        // on a font sized in points, since pointSizeF() is -1 for one sized in pixels.
        const qreal scale = std::max(minimumNameScale, available / natural);
        font.setPointSizeF(font.pointSizeF() * scale);
    }
    m_name->setFont(font);
    m_name->setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, available));
}

void CollectionTypeTile::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Qt passes the resize to the tile's layout before this handler, so the label already has its
    // new width here.
    fitName();
}

void CollectionTypeTile::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1 wide pen is centred on its path. The half-pixel inset keeps the whole stroke inside the
    // widget: at width 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(area, cornerRadius, cornerRadius);
    painter.fillPath(outline, TessavaneColor::surface());
    painter.setPen(QPen(TessavaneColor::border(), 1));
    painter.drawPath(outline);
}

} // namespace tessavane
