#pragma once

#include <QColor>
#include <QSizeF>

#include <string_view>

class QPainter;
class QRectF;

namespace tessavane {

// The status marks a card tile stacks over its picture. A local stand-in for the kit's shared badge: the kinds keep
// that badge's names and order and the drawing its look, so the tile can switch to the shared one unchanged.
enum class TileBadgeKind {
    favorite,
    graded,
    trade,
    sale,
    audit,
    owned,
};

std::string_view tileBadgeSymbolName(TileBadgeKind kind);
QColor tileBadgeColor(TileBadgeKind kind);

// The badge's side: the symbol at the caption-2 size with a 5 pt inset all round.
QSizeF tileBadgeSize();

// The symbol in the kind's colour on a black circle at 65 % opacity, filling the square `rect`.
void paintTileBadge(QPainter& painter, const QRectF& rect, TileBadgeKind kind);

} // namespace tessavane
