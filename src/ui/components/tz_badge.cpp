/*
 * Maps each status kind to a symbol, a colour and a label, and draws the mark from them. The
 * static paint function does all the drawing, both for the widget's own paintEvent and for callers
 * that stack marks on a painter of their own. The size starts from the caption-2 font: a 10 pixel
 * symbol with 5 pixels of inset on both sides gives a 20 pixel badge.
 */
#include "ui/components/tz_badge.h"

#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QFontInfo>
#include <QPainter>

namespace tessavane {
namespace {

constexpr double circleOpacity = 0.65;

} // namespace

std::string_view TzBadge::symbolName(Kind kind)
{
    switch (kind) {
    case Kind::favorite:
        return "star.fill";
    case Kind::graded:
        return "seal.fill";
    case Kind::trade:
        return "arrow.left.arrow.right";
    case Kind::sale:
        return "tag.fill";
    case Kind::audit:
        return "exclamationmark.triangle.fill";
    case Kind::owned:
        return "checkmark";
    case Kind::success:
        return "checkmark.circle.fill";
    case Kind::warning:
        return "exclamationmark.circle.fill";
    }
    // Reached only with a value outside the enum; with no default label, a compiler that checks
    // switches can report a kind left out above.
    return {};
}

QColor TzBadge::color(Kind kind)
{
    switch (kind) {
    case Kind::favorite:
    case Kind::owned:
        return TessavaneColor::highlight();
    case Kind::graded:
        return TessavaneColor::accent();
    case Kind::trade:
        return TessavaneColor::accentSecondary();
    case Kind::sale:
        return TessavaneColor::specialty();
    case Kind::success:
        return TessavaneColor::success();
    case Kind::audit:
    case Kind::warning:
        return TessavaneColor::warning();
    }
    return {};
}

LocalizableResource TzBadge::label(Kind kind)
{
    switch (kind) {
    case Kind::favorite:
        return {"collection.favorite"};
    case Kind::graded:
        return {"collection.graded"};
    case Kind::trade:
        return {"collection.for_trade"};
    case Kind::sale:
        return {"collection.for_sale"};
    case Kind::audit:
        return {"audit.issues"};
    case Kind::owned:
        return {"search.owned_badge"};
    case Kind::success:
        return {"scanner.confirmed"};
    case Kind::warning:
        return {"audit.needs_review"};
    }
    return {};
}

int TzBadge::symbolSize()
{
    QFont font = TessavaneTypography::caption2();
    font.setBold(true);
    // QFontInfo gives the pixel size of the font really used, also where the style is set in
    // points.
    return QFontInfo(font).pixelSize();
}

void TzBadge::paint(QPainter& painter, const QRectF& rect, Kind kind)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor circle(Qt::black);
    circle.setAlphaF(circleOpacity);
    painter.setBrush(circle);
    painter.drawEllipse(rect);
    // A 20 pixel rect leaves 10 for the symbol; at 10 or less nothing is left and the circle
    // stands alone.
    const double symbol = rect.width() - 2 * inset;
    if (symbol > 0) {
        const QPixmap pixmap = symbolPixmap(symbolName(kind), static_cast<int>(symbol), color(kind));
        painter.drawPixmap(QRectF(rect.x() + inset, rect.y() + inset, symbol, symbol), pixmap, QRectF(pixmap.rect()));
    }
    painter.restore();
}

TzBadge::TzBadge(Kind kind, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("tz.badge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QString::fromStdString(label(kind).resolve()));
}

QSize TzBadge::sizeHint() const
{
    return QSize(side(), side());
}

void TzBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int side = std::min(width(), height());
    // In a 30 by 20 widget the badge is 20 wide and starts at x 5, so it stays round.
    paint(painter, QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side), m_kind);
}

} // namespace tessavane
