/*
 * Builds the whole shortcut sheet once, in the constructor, from a fixed table: a group becomes a
 * header above a rounded card, and an entry becomes one hand-painted row in that card. Titles and
 * descriptions are string-table keys resolved while the widgets are built, whereas key texts reach
 * the screen unchanged. The title and subtitle sit outside the scroll area, so they stay in place
 * while the groups scroll. Nothing here binds a key: the table is display text, so a changed
 * shortcut has to be changed here as well.
 */
#include "desktop/desktop_keyboard_shortcuts_view.h"

#include "ui/accessibility/accessible_role.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace tessavane {
namespace {

constexpr int pagePadding = 24;
constexpr int titleGap = 8;
constexpr int subtitleGap = 16;
constexpr int sectionSpacing = 16;
constexpr int headerGap = 6;
constexpr int rowHeight = 32;
constexpr int rowInset = 12;
constexpr int rowSpacing = 8;
constexpr qreal cardRadius = 10;

// Shared by sizeHint() and paintEvent(), so the keys are measured and drawn in the same font.
QFont keysFont()
{
    return TessavaneTypography::fixedPitch(TessavaneTypography::callout());
}

// One row drawn as a single element: the description at the leading edge, the keys right-aligned at the trailing
// edge. Having no child widgets, it reads to accessibility as one item, description first.
class ShortcutRow : public QWidget {
public:
    // The description is localized once, here; an existing row keeps its text until the sheet is
    // built again.
    ShortcutRow(const DesktopKeyboardShortcutRow& row, QWidget* parent)
        : QWidget(parent)
        , m_description(localizedText(row.descriptionKey))
        , m_keys(row.keys)
    {
        setObjectName(QStringLiteral("desktop.shortcuts.row.") + row.keys);
        setAccessibleRole(*this, QAccessible::ListItem);
        setAccessibleName(m_description + QStringLiteral(", ") + m_keys);
        // The fixed vertical policy makes the hinted height binding, so rows stay 32 pixels high
        // however tall the card gets.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // Insets and gaps add 2 * 12 + 3 * 8 = 48 pixels to the two text widths. Painting uses 24
        // for the insets and 8 between the texts, so a row at its hinted width has 16 pixels to
        // spare and its description is not elided.
        const int width = QFontMetrics(TessavaneTypography::body()).horizontalAdvance(m_description) +
                          QFontMetrics(keysFont()).horizontalAdvance(m_keys) + 2 * rowInset + 3 * rowSpacing;
        return QSize(width, rowHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = rect().adjusted(rowInset, 0, -rowInset, 0);
        const QFont keys = keysFont();
        const int keysWidth = QFontMetrics(keys).horizontalAdvance(m_keys);
        painter.setFont(keys);
        painter.setPen(TessavaneColor::textSecondary());
        painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, m_keys);
        const QFont body = TessavaneTypography::body();
        // The keys keep their full width and the description gets what is left. In a row 400
        // pixels wide with 90 pixels of keys, the area is 376 and the description may use 376 - 98
        // = 278 before it is cut with an ellipsis.
        const QRect descriptionArea = area.adjusted(0, 0, -(keysWidth + rowSpacing), 0);
        painter.setFont(body);
        painter.setPen(TessavaneColor::textPrimary());
        painter.drawText(descriptionArea, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(body).elidedText(m_description, Qt::ElideRight, descriptionArea.width()));
    }

private:
    QString m_description;
    QString m_keys;
};

} // namespace

const std::vector<DesktopKeyboardShortcutGroup>& DesktopKeyboardShortcutsView::groups()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers. Groups and rows appear in the order written here.
    static const std::vector<DesktopKeyboardShortcutGroup> table{
        {"desktop.library",
         {{"Ctrl+1", "tab.home"},
          {"Ctrl+2", "tab.collection"},
          {"Ctrl+3", "tab.sets"},
          {"Ctrl+4", "more.pokedex"},
          {"Ctrl+,", "more.settings"},
          {"Ctrl+R", "desktop.refresh"}}},
        {"tab.collection",
         {{"Ctrl+F", "desktop.focus_search"},
          {"Ctrl+A", "desktop.select_all"},
          {"Ctrl+E", "desktop.edit_selected"},
          {"Ctrl+Shift+M", "collection.move"},
          {"Ctrl+N", "desktop.scan_multiple_images"},
          {"Return", "desktop.open_card_details"},
          {"Delete", "collection.remove"}}},
    };
    return table;
}

DesktopKeyboardShortcutsView::DesktopKeyboardShortcutsView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("desktop.shortcuts");
    setWindowTitle(localizedText("desktop.keyboard_shortcuts"));
    setMinimumSize(minimumSheetWidth, minimumSheetHeight);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    column->setSpacing(0);
    QLabel* title = desktopBrandLabel(localizedText("desktop.help_title"), TessavaneTypography::title2(),
                                      &TessavaneColor::textPrimary, this);
    title->setObjectName("desktop.shortcuts.title");
    setAccessibleRole(*title, QAccessible::Heading);
    column->addWidget(title);
    column->addSpacing(titleGap);
    QLabel* subtitle = desktopBrandLabel(localizedText("desktop.keyboard_shortcuts"), TessavaneTypography::callout(),
                                         &TessavaneColor::textSecondary, this);
    column->addWidget(subtitle);
    column->addSpacing(subtitleGap);

    auto* list = new QWidget;
    list->setObjectName("desktop.shortcuts.list");
    auto* sections = new QVBoxLayout(list);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(sectionSpacing);
    for (const DesktopKeyboardShortcutGroup& group : groups()) {
        sections->addWidget(section(group));
    }
    // Takes up spare height, so short content stays at the top instead of being spread over the
    // sheet.
    sections->addStretch(1);

    // The stretch factor of 1 gives the scroll area all the height that the title and subtitle
    // leave.
    column->addWidget(new DesktopPageScroll(list, PageScrollSettings::panel(PageScrollBackdrop::contentFill), this), 1);
}

// The block is returned without a parent; adding it to the list's layout gives it one. Header and
// card are children of the block and are deleted with it.
QWidget* DesktopKeyboardShortcutsView::section(const DesktopKeyboardShortcutGroup& group)
{
    auto* block = new QWidget;
    block->setObjectName(QString::fromStdString("desktop.shortcuts.section." + group.titleKey));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(headerGap);
    QLabel* header = desktopBrandLabel(localizedText(group.titleKey), TessavaneTypography::headline(),
                                       &TessavaneColor::textSecondary, block);
    setAccessibleRole(*header, QAccessible::Heading);
    layout->addWidget(header);

    auto* card = new TessavaneRoundedFill(TessavaneColor::surface, cardRadius, block);
    auto* rows = new QVBoxLayout(card);
    // Four pixels above and below keep the end rows off the rounded corners; a card of six rows
    // asks for 6 * 32 + 8 = 200 pixels.
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(0);
    for (const DesktopKeyboardShortcutRow& row : group.rows) {
        rows->addWidget(new ShortcutRow(row, card));
    }
    layout->addWidget(card);
    return block;
}

void DesktopKeyboardShortcutsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), TessavaneColor::background());
}

} // namespace tessavane
