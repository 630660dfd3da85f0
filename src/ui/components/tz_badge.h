#pragma once

#include "foundation/localization/localizable_resource.h"

#include <QColor>
#include <QWidget>

#include <string_view>

class QPainter;

namespace tessavane {

// A small round status mark: the kind's symbol in the kind's colour on a black circle at 65 % opacity. Read by
// accessibility as the kind's label.
class TzBadge : public QWidget {
    Q_OBJECT

public:
    enum class Kind { favorite, graded, trade, sale, audit, owned, success, warning };

    static std::string_view symbolName(Kind kind);
    static QColor color(Kind kind);
    static LocalizableResource label(Kind kind);

    // Inset around the symbol on every side.
    static constexpr int inset = 5;
    // The symbol's size: the caption-2 font's pixel size.
    static int symbolSize();
    // The badge's side: the symbol with the inset all round.
    static int side() { return symbolSize() + 2 * inset; }
    // Draws a badge filling `rect` (a square), so tiles can stack badges without a widget each.
    static void paint(QPainter& painter, const QRectF& rect, Kind kind);

    explicit TzBadge(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
};

} // namespace tessavane
