/*
 * Offers one choice in two forms, a row of segments or a button that opens a checkable menu, and
 * picks the form by the width it gets. Both forms are built up front and stay in step: a click on
 * a segment or a menu item goes through the same handler, which writes the binding and then reads
 * it back into segments, menu items and label alike. The widgets therefore show what the owner
 * kept, not what was clicked. The same width test drives both the reported height and the form
 * shown. The two-chip mode switch at the end follows the same write, then read back pattern.
 */
#include "features/analytics/analytics_option_selector.h"

#include "features/analytics/analytics_control_id.h"
#include "features/analytics/analytics_fonts.h"
#include "ui/components/tz_filter_chip.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QActionGroup>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace tessavane {
namespace {

constexpr double segmentHorizontalPadding = 7;
constexpr double segmentVerticalPadding = 4;
constexpr double segmentRadius = 8;
constexpr double menuHorizontalPadding = 12;
constexpr double menuVerticalPadding = 10;
constexpr double menuGap = 8;
constexpr double menuRadius = 8;

// One segment: its title on the accent fill when selected, on nothing otherwise. Never compressed.
class AnalyticsSegmentButton : public QAbstractButton {
public:
    // The fixed policy keeps a layout from squeezing or stretching a segment, so the row's size
    // hint is its true width and can be compared with the offered one.
    AnalyticsSegmentButton(const QString& title, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected)
    {
        // A refresh calls this for every segment, so only those whose state flips are repainted.
        if (selected != m_selected) {
            m_selected = selected;
            update();
        }
    }

    QSize sizeHint() const override
    {
        // Measures with the font that paintEvent draws with; the two must change together or
        // titles get clipped. Rounding up keeps fractions: an advance of 30.2 gives 30.2 + 14 =
        // 44.2, hence 45 pixels.
        const QFontMetricsF metrics(AnalyticsFonts::caption2Semibold());
        return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text()) + 2 * segmentHorizontalPadding)),
                     static_cast<int>(std::ceil(metrics.height() + 2 * segmentVerticalPadding)));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(TessavaneColor::accent());
            painter.drawRoundedRect(QRectF(rect()), segmentRadius, segmentRadius);
        }
        painter.setFont(AnalyticsFonts::caption2Semibold());
        painter.setPen(m_selected ? TessavaneColor::onAccent() : TessavaneColor::textSecondary());
        // The padding appears only through the size hint: the title is centred in the whole
        // rectangle and not elided.
        painter.drawText(QRectF(rect()), Qt::AlignCenter, text());
    }

private:
    // Changed by the selector's refresh, not by the click itself, since the button is not
    // checkable.
    bool m_selected = false;
};

// A segment is a button with a selected state, not a check box.
class AnalyticsSegmentAccessible : public QAccessibleWidget {
public:
    explicit AnalyticsSegmentAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Button)
    {
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            // The cast holds because the factory below creates this interface for segment buttons
            // only.
            return static_cast<AnalyticsSegmentButton*>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        // Read from the button at each query, so there is no second copy of the selection to keep
        // in step.
        state.selected = static_cast<AnalyticsSegmentButton*>(widget())->isSelected();
        return state;
    }
};

// The menu form's face: the current title, a gap and the chevron, on the elevated surface.
class AnalyticsMenuButton : public QAbstractButton {
public:
    explicit AnalyticsMenuButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Takes whatever width is offered, unlike a segment; the title is elided when that is too
        // little.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(AnalyticsFonts::captionSemibold());
        const double width = 2 * menuHorizontalPadding + metrics.horizontalAdvance(text()) + menuGap + chevronSize();
        // The minimum height wins for small fonts: a line height of 16 gives 16 + 20 = 36, raised
        // to 44. From a line height of 24 upwards the padding decides.
        const double height = std::max(metrics.height() + 2 * menuVerticalPadding,
                                       static_cast<double>(AnalyticsOptionSelector::menuMinimumHeight));
        return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
    }
    QSize minimumSizeHint() const override
    {
        // Leaves the title out, since it can be elided down to nothing, so a long title does not
        // stop the selector from shrinking.
        return QSize(static_cast<int>(std::ceil(2 * menuHorizontalPadding + menuGap + chevronSize())),
                     sizeHint().height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintTessavaneSurface(painter, QRectF(rect()), TessavaneColor::surfaceElevated(), menuRadius, false);
        const int chevron = chevronSize();
        const QRectF chevronRect(width() - menuHorizontalPadding - chevron, (height() - chevron) / 2.0, chevron,
                                 chevron);
        painter.drawPixmap(chevronRect.topLeft(),
                           symbolPixmap("chevron.down", chevron, TessavaneColor::textSecondary()));
        const QFont font = AnalyticsFonts::captionSemibold();
        // The title gets what the chevron leaves. At width 200 with a chevron of 13, the chevron
        // starts at 175 and the title has 175 - 8 - 12 = 155. Very narrow widths would go
        // negative, hence the floor of zero.
        const double titleWidth = std::max(chevronRect.left() - menuGap - menuHorizontalPadding, 0.0);
        painter.setFont(font);
        painter.setPen(TessavaneColor::textPrimary());
        painter.drawText(QRectF(menuHorizontalPadding, 0, titleWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font).elidedText(text(), Qt::ElideRight, titleWidth));
    }

private:
    static int chevronSize()
    {
        // Follows the font, so the arrow scales with the title: a line height of 16 gives 12.8,
        // rounded up to 13. Both size hints and the painting use this one value.
        return static_cast<int>(std::ceil(QFontMetricsF(AnalyticsFonts::captionSemibold()).height() * 0.8));
    }
};

QAccessibleInterface* analyticsSegmentAccessible(const QString&, QObject* object)
{
    // The object's type is tested rather than the class name passed in, because the button has no
    // Q_OBJECT and its meta-object reports QAbstractButton. Returning null lets Qt try its other
    // factories.
    if (auto* segment = dynamic_cast<AnalyticsSegmentButton*>(object)) {
        return new AnalyticsSegmentAccessible(segment);
    }
    return nullptr;
}

void installSegmentAccessibility()
{
    // The local static runs the registration once per process, when the first selector is built.
    static const bool installed = [] {
        QAccessible::installFactory(&analyticsSegmentAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace

// Segment, menu action and option share one index throughout, which the click handlers and refresh
// rely on. The order at the end matters as well: refresh sets the label, and syncForm then chooses
// and places a form once everything it measures exists.
AnalyticsOptionSelector::AnalyticsOptionSelector(std::vector<AnalyticsOption> options,
                                                 AnalyticsBinding<QString> selection, const QString& accessibilityLabel,
                                                 const std::optional<std::string>& accessibilityIdentifier,
                                                 std::function<QString()> selectionTitle, QWidget* parent)
    : QWidget(parent)
    , m_segmentRow(new QWidget(this))
    , m_menuButton(new AnalyticsMenuButton(this))
    , m_options(std::move(options))
    , m_selection(std::move(selection))
    , m_selectionTitle(std::move(selectionTitle))
    , m_menu(new QMenu(this))
{
    installSegmentAccessibility();
    AnalyticsControlID::apply(*this, accessibilityIdentifier);
    auto* row = new QHBoxLayout(m_segmentRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(segmentSpacing);
    auto* group = new QActionGroup(m_menu);
    group->setExclusive(true);
    for (std::size_t index = 0; index < m_options.size(); ++index) {
        auto* segment = new AnalyticsSegmentButton(m_options[index].title, m_segmentRow);
        connect(segment, &QAbstractButton::clicked, this, [this, index] { choose(index); });
        m_segments.push_back(segment);
        row->addWidget(segment);
        QAction* action = m_menu->addAction(m_options[index].title);
        action->setCheckable(true);
        group->addAction(action);
        // Connected to triggered, which setChecked does not emit, so refresh can tick an item
        // without writing the binding again.
        connect(action, &QAction::triggered, this, [this, index] { choose(index); });
    }
    m_segmentRow->adjustSize();

    auto* menuButton = static_cast<AnalyticsMenuButton*>(m_menuButton);
    menuButton->setAccessibleName(accessibilityLabel);
    menuButton->setAccessibleDescription(localizedText("intelligence.option_menu_hint"));
    // Opens the menu at the button's lower left corner; popup returns at once, and the choice
    // arrives later through the action's signal.
    connect(menuButton, &QAbstractButton::clicked, this,
            [this] { m_menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height()))); });
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The height depends on which form fits the width, so it cannot be a single fixed number.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    refresh();
    syncForm();
}

void AnalyticsOptionSelector::choose(std::size_t index)
{
    if (m_selection.set) {
        m_selection.set(m_options[index].id);
    }
    // Needed even if the owner refused the value or no setter exists: clicking a menu item has
    // already moved its tick, and this puts it back to the binding's value.
    refresh();
}

std::optional<std::size_t> AnalyticsOptionSelector::selectedIndex() const
{
    const QString current = m_selection.get ? m_selection.get() : QString();
    for (std::size_t index = 0; index < m_options.size(); ++index) {
        // The first match wins, so of two options with the same id only the earlier one is shown
        // as selected.
        if (m_options[index].id == current) {
            return index;
        }
    }
    return std::nullopt;
}

QString AnalyticsOptionSelector::menuTitle() const
{
    return static_cast<const QAbstractButton*>(m_menuButton)->text();
}

void AnalyticsOptionSelector::refresh()
{
    const auto selected = selectedIndex();
    const QString current = m_selection.get ? m_selection.get() : QString();
    for (std::size_t index = 0; index < m_segments.size(); ++index) {
        // An empty optional equals no index, so a selection outside the options clears every
        // segment and tick. With index 1 of three selected, the states are off, on, off.
        static_cast<AnalyticsSegmentButton*>(m_segments[index])->setSelected(selected == index);
        m_menu->actions()[static_cast<int>(index)]->setChecked(selected == index);
    }
    // Falls back in steps: the title callback if there is one, else the matching option's title,
    // else the bare identity.
    QString title = current;
    if (m_selectionTitle) {
        title = m_selectionTitle();
    } else if (selected) {
        title = m_options[*selected].title;
    }
    static_cast<AnalyticsMenuButton*>(m_menuButton)->setText(title);
    m_menuButton->updateGeometry();
}

bool AnalyticsOptionSelector::showsSegments() const
{
    // Asks for the explicit hidden flag instead of isVisible, which would be false as long as the
    // window itself is not shown.
    return !m_segmentRow->isHidden();
}

QAbstractButton* AnalyticsOptionSelector::segment(std::size_t index) const
{
    return index < m_segments.size() ? m_segments[index] : nullptr;
}

QAbstractButton* AnalyticsOptionSelector::menuButton() const
{
    return static_cast<QAbstractButton*>(m_menuButton);
}

// Asks for the width of the segments, so a layout with enough room ends up with that form.
QSize AnalyticsOptionSelector::sizeHint() const
{
    const QSize segments = m_segmentRow->sizeHint();
    return m_options.empty() ? QSize(0, 0) : segments;
}

QSize AnalyticsOptionSelector::minimumSizeHint() const
{
    if (m_options.empty()) {
        return QSize(0, 0);
    }
    // The smallest size is that of the menu form, which lets a layout go below the segments' width
    // and so trigger the switch.
    return QSize(m_menuButton->minimumSizeHint().width(), m_menuButton->sizeHint().height());
}

void AnalyticsOptionSelector::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    syncForm();
}

bool AnalyticsOptionSelector::segmentsFit(int width) const
{
    // The limit is inclusive: a row of 180 fits in 180 and gives way to the menu at 179. Without
    // options it counts as fitting, so an empty selector does not turn into a menu button.
    return m_options.empty() || m_segmentRow->sizeHint().width() <= width;
}

int AnalyticsOptionSelector::heightForWidth(int width) const
{
    if (m_options.empty()) {
        return 0;
    }
    // Must use the same test as syncForm, or the layout would reserve the height of the form that
    // is not shown.
    return segmentsFit(width) ? m_segmentRow->sizeHint().height() : m_menuButton->sizeHint().height();
}

// Places the children by hand because no layout manages them. The segments keep their natural
// width at the left edge, while the menu button spans the full width.
void AnalyticsOptionSelector::syncForm()
{
    const bool segments = segmentsFit(width());
    m_segmentRow->setVisible(segments);
    m_menuButton->setVisible(!segments);
    if (segments) {
        m_segmentRow->setGeometry(0, 0, m_segmentRow->sizeHint().width(), m_segmentRow->sizeHint().height());
    } else {
        m_menuButton->setGeometry(0, 0, width(), m_menuButton->sizeHint().height());
    }
}

AnalyticsOptionSelectorRow::AnalyticsOptionSelectorRow(const std::vector<QWidget*>& controls, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (QWidget* control : controls) {
        // Adding a control to the layout makes it a child of this row, which then deletes it.
        row->addWidget(control, 0, Qt::AlignVCenter);
    }
}

AnalyticsMetricModeSelector::AnalyticsMetricModeSelector(AnalyticsBinding<AnalyticsMetricMode> mode, QWidget* parent)
    : QWidget(parent)
    , m_mode(std::move(mode))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    // The chips are stored in the order of allAnalyticsMetricModes; refresh pairs them with the
    // modes by index.
    for (const AnalyticsMetricMode chipMode : allAnalyticsMetricModes) {
        const auto key =
            chipMode == AnalyticsMetricMode::count ? "intelligence.metric_count" : "intelligence.metric_value";
        auto* chip = new TzFilterChip(
            localizedText(key), std::nullopt, false,
            [this, chipMode] {
                if (m_mode.set) {
                    m_mode.set(chipMode);
                }
                // Both chips are set from the binding again, so clicking the active chip leaves it
                // selected.
                refresh();
            },
            std::nullopt, this);
        m_chips.push_back(chip);
        row->addWidget(chip);
    }
    refresh();
}

void AnalyticsMetricModeSelector::refresh()
{
    // Without a getter the count chip is shown as selected.
    const auto current = m_mode.get ? m_mode.get() : AnalyticsMetricMode::count;
    for (std::size_t index = 0; index < m_chips.size(); ++index) {
        m_chips[index]->setSelected(allAnalyticsMetricModes[index] == current);
    }
}

TzFilterChip* AnalyticsMetricModeSelector::chip(AnalyticsMetricMode mode) const
{
    // Relies on allAnalyticsMetricModes listing count first and the value mode second.
    return m_chips[mode == AnalyticsMetricMode::count ? 0 : 1];
}

} // namespace tessavane
