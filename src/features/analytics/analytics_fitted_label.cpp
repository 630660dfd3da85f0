/*
 * Searches for the largest font step at which a text fits its width, then paints it line by line.
 * Nothing is cached: the height calculation and the painting each repeat the search from the text,
 * the style and the width, so they agree when given the same width. One-line labels are judged by
 * their text advance, longer ones by the number of lines the text breaks into.
 */
#include "features/analytics/analytics_fitted_label.h"

#include "features/analytics/analytics_fonts.h"
#include "ui/accessibility/accessible_role.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

constexpr double fittedLabelScaleStep = 0.05;

QFont scaledFont(const QFont& font, double scale)
{
    return AnalyticsFonts::scaled(font, scale);
}

// The text broken into lines at `width`; the last allowed line keeps the rest, to be cut.
QStringList wrappedLines(const QString& text, const QFont& font, double width, int maximumLines)
{
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // The width must be set before the line's length is read, since this call does the
        // breaking. At least 1 keeps a label without width yet from asking for a zero-width line.
        line.setLineWidth(std::max(width, 1.0));
        if (lines.size() + 1 == maximumLines) {
            // With a limit of two and a text that breaks into three lines, the second entry holds
            // the text of lines two and three.
            lines.append(text.mid(line.textStart()).trimmed());
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace

AnalyticsFittedLabel::AnalyticsFittedLabel(const QString& text, Style style, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_style(std::move(style))
{
    setAccessibleRole(*this, QAccessible::StaticText);
    // Assistive tools get the full text even when the painted one is cut.
    setAccessibleName(m_text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(hasHeightForWidth());
    setSizePolicy(policy);
}

void AnalyticsFittedLabel::setText(const QString& text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    setAccessibleName(m_text);
    updateGeometry();
    update();
}

// Counts without a limit, so callers can tell whether the text exceeds the allowed lines.
int AnalyticsFittedLabel::linesNeeded(const QFont& font, double width) const
{
    if (m_text.isEmpty()) {
        return 1;
    }
    QTextLayout layout(m_text, font);
    layout.beginLayout();
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(std::max(width, 1.0));
        ++lines;
    }
    layout.endLayout();
    return std::max(lines, 1);
}

QFont AnalyticsFittedLabel::fittedFont(double width) const
{
    // With a floor of 0.9, scales 1 and 0.95 are measured and 0.9 is returned unmeasured below.
    // The tiny margin stops rounding in the repeated subtraction from adding a pass at the floor.
    for (double scale = 1; scale > m_style.minimumScale + 1e-9; scale -= fittedLabelScaleStep) {
        const QFont font = scaledFont(m_style.font, scale);
        if (m_style.maximumLines <= 1 ? QFontMetricsF(font).horizontalAdvance(m_text) <= width
                                      : linesNeeded(font, width) <= m_style.maximumLines) {
            return font;
        }
    }
    return scaledFont(m_style.font, m_style.minimumScale);
}

QSize AnalyticsFittedLabel::sizeHint() const
{
    // Uses the unscaled font and a single line, so shrinking never feeds back into the hint.
    const QFontMetricsF metrics(m_style.font);
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text))),
                 static_cast<int>(std::ceil(metrics.height())));
}

QSize AnalyticsFittedLabel::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the label below its text, which is when the font shrinks.
    return QSize(0, sizeHint().height());
}

int AnalyticsFittedLabel::heightForWidth(int width) const
{
    const QFont font = fittedFont(width);
    // A text that needs three lines at the floor but may use two gets the height of two.
    const int lines = std::min(linesNeeded(font, width), std::max(m_style.maximumLines, 1));
    return static_cast<int>(std::ceil(QFontMetricsF(font).height() * lines));
}

void AnalyticsFittedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = fittedFont(width());
    painter.setFont(font);
    painter.setPen(m_style.color ? m_style.color() : palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(font);
    const QStringList lines = wrappedLines(m_text, font, width(), std::max(m_style.maximumLines, 1));
    const double blockHeight = metrics.height() * static_cast<double>(lines.size());
    double y = 0;
    if (m_style.alignment & Qt::AlignVCenter) {
        // A block 30 high in a label of 40 starts at 5 when centred and at 10 when aligned to the
        // bottom.
        y = (height() - blockHeight) / 2;
    } else if (m_style.alignment & Qt::AlignBottom) {
        y = height() - blockHeight;
    }
    const auto horizontal = m_style.alignment & Qt::AlignHorizontal_Mask;
    for (const QString& line : lines) {
        // Applied to each line; one that fits comes back unchanged.
        const QString shown = metrics.elidedText(line, Qt::ElideRight, width());
        painter.drawText(QRectF(0, y, width(), metrics.height()), static_cast<int>(horizontal | Qt::AlignVCenter),
                         shown);
        y += metrics.height();
    }
}

} // namespace tessavane
