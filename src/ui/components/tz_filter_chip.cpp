/*
 * Draws a chip from a title, an optional count and a selected flag, and describes it to
 * accessibility as a button. A click runs the action given to the constructor but leaves
 * m_selected alone; setSelected changes the flag, tells accessibility and asks for a repaint.
 * sizeHint and paintEvent place the texts by the same font, gap and padding, so a change to one
 * must be carried into the other or the count no longer fits.
 */
#include "ui/components/tz_filter_chip.h"

#include "foundation/localization/l10n.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tessavane {
namespace {

constexpr double tzFilterChipHorizontalPadding = 12;
constexpr double tzFilterChipVerticalPadding = 8;
constexpr double tzFilterChipSpacing = 6;
constexpr double tzFilterChipCornerRadius = 8;

// A checkable button would be read as a check box; the chip is a button with a selected state.
class FilterChipAccessible : public QAccessibleWidget {
public:
    explicit FilterChipAccessible(TzFilterChip* chip)
        : QAccessibleWidget(chip, QAccessible::Button)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = static_cast<TzFilterChip*>(widget())->isSelected();
        return state;
    }

    // QAccessibleWidget knows nothing of buttons, so press is added here and carried out in
    // doAction.
    QStringList actionNames() const override { return QStringList(pressAction()) + QAccessibleWidget::actionNames(); }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction()) {
            // click() emits clicked as a mouse click would and does nothing on a disabled chip.
            static_cast<TzFilterChip*>(widget())->click();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface* filterChipAccessible(const QString& className, QObject* object)
{
    // Qt asks with the object's own class name and then with those of its base classes, so the
    // chip's name comes with a chip or a subclass of it, which makes the cast valid.
    if (className == QLatin1String(TzFilterChip::staticMetaObject.className())) {
        return new FilterChipAccessible(static_cast<TzFilterChip*>(object));
    }
    return nullptr;
}

} // namespace

TzFilterChip::TzFilterChip(const QString& titleText, std::optional<std::int64_t> count, bool selected,
                           std::function<void()> action, std::optional<QString> accessibilityValueText, QWidget* parent)
    : QAbstractButton(parent)
    , m_count(count)
    , m_selected(selected)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(filterChipAccessible);
        return true;
    }();
    (void)accessibleInstalled;
    setObjectName(QStringLiteral("tz.filterChip"));
    setText(titleText);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(titleText);
    setAccessibleDescription(accessibilityValue(count, accessibilityValueText));
    // An empty std::function throws when called, so it is not connected.
    if (action) {
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }
}

void TzFilterChip::setSelected(bool selected)
{
    // Stops here on an unchanged value, so accessibility hears only of real changes.
    if (selected == m_selected) {
        return;
    }
    // Stored before the event goes out: a reader that answers it by asking for the state gets the
    // new value. The event's flag names what changed, not its value, so it is true for deselecting
    // too.
    m_selected = selected;
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    update();
}

QString TzFilterChip::accessibilityValue(std::optional<std::int64_t> count,
                                         const std::optional<QString>& accessibilityValueText)
{
    // An empty text that was given still wins over the count.
    if (accessibilityValueText) {
        return *accessibilityValueText;
    }
    if (!count) {
        return {};
    }
    return QString::fromStdString(L10n::resolved("sets.card_count", "%lld Cards", {*count}));
}

QString TzFilterChip::countText(std::int64_t count)
{
    // The format is a key of its own, so a translation may dress the bare number.
    return QString::fromStdString(L10n::resolved("%lld", "%lld", {count}));
}

QFont TzFilterChip::titleFont() const
{
    QFont font = TessavaneTypography::caption();
    font.setWeight(QFont::DemiBold);
    return font;
}

QSize TzFilterChip::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    double width = metrics.horizontalAdvance(text());
    if (m_count) {
        width += tzFilterChipSpacing + metrics.horizontalAdvance(countText(*m_count));
    }
    return QSize(static_cast<int>(std::ceil(width + 2 * tzFilterChipHorizontalPadding)),
                 static_cast<int>(std::ceil(metrics.height() + 2 * tzFilterChipVerticalPadding)));
}

void TzFilterChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = m_selected;
    const QRectF box(rect());
    QPainterPath fill;
    fill.addRoundedRect(box, tzFilterChipCornerRadius, tzFilterChipCornerRadius);
    painter.fillPath(fill, selected ? TessavaneColor::accent() : TessavaneColor::surfaceElevated());
    // The outline lies inside the edge, so it does not enlarge the chip.
    QPainterPath outline;
    // A pen 1 wide covers 0.5 on each side of its path; the path is inset by that much, and the
    // radius falls from 8 to 7.5 to stay concentric with the fill.
    outline.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), tzFilterChipCornerRadius - 0.5,
                           tzFilterChipCornerRadius - 0.5);
    painter.setPen(QPen(selected ? TessavaneColor::accent() : TessavaneColor::border(), 1));
    painter.drawPath(outline);

    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(selected ? TessavaneColor::onAccent() : TessavaneColor::textPrimary());
    const QRectF content = box.adjusted(tzFilterChipHorizontalPadding, tzFilterChipVerticalPadding,
                                        -tzFilterChipHorizontalPadding, -tzFilterChipVerticalPadding);
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter, text());
    if (m_count) {
        // Starts after the gap that sizeHint allowed for: a 40-wide title puts it at 12 + 40 + 6 =
        // 58. In a chip too narrow for that, the width stops at 0.
        const double x = content.left() + metrics.horizontalAdvance(text()) + tzFilterChipSpacing;
        painter.drawText(QRectF(x, content.top(), std::max(content.right() - x, 0.0), content.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, countText(*m_count));
    }
}

} // namespace tessavane
