/*
 * Arranges and paints a titled panel through a private layout that does all the geometry. The
 * frames() method is the one place where positions are worked out: the layout reports its height
 * and places its items from the same result, so the two agree for a given width. The layout knows
 * its items only by position, so the constructor must add the title, then the accessory if there
 * is one, then the content.
 */
#include "features/analytics/analytics_panel.h"

#include "features/analytics/analytics_fonts.h"
#include "ui/accessibility/accessible_role.h"
#include "ui/layout/item_list_layout.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

constexpr int panelTitle = 0;
// Valid only when hasAccessory() is true; with two items, index 1 is the content.
constexpr int panelAccessory = 1;

// Title, accessory (an empty slot when there is none) and content, placed as the panel's rules say.
class AnalyticsPanelLayout : public ItemListLayout {
public:
    explicit AnalyticsPanelLayout(QWidget* parent)
        : ItemListLayout(parent)
    {
    }

    // The content is the last item either way: index 1 without an accessory, 2 with one.
    int contentIndex() const { return count() - 1; }
    // Rests on the panel adding either two or three items; a fourth would make this false and
    // shift contentIndex().
    bool hasAccessory() const { return count() == 3; }

    bool headerIsRow(double innerWidth) const
    {
        return hasAccessory() && AnalyticsPanel::headerFitsInRow(itemIdealSize(panelTitle).width(),
                                                                 itemIdealSize(panelAccessory).width(), innerWidth);
    }

    // Rectangles relative to the layout's own top left corner. The accessory stays an empty
    // rectangle when there is none.
    struct Frames {
        QRectF title;
        QRectF accessory;
        QRectF content;
        double height = 0;
    };

    Frames frames(double width) const
    {
        // Below a width of 24 the two paddings would leave a negative width, so it stops at 0.
        const double inner = std::max(width - 2 * AnalyticsPanel::padding, 0.0);
        Frames result;
        double y = AnalyticsPanel::padding;
        const double x = AnalyticsPanel::padding;
        if (!hasAccessory()) {
            const double title = itemHeight(panelTitle, inner);
            result.title = QRectF(x, y, inner, title);
            y += title;
        } else if (headerIsRow(inner)) {
            const QSizeF accessory = itemIdealSize(panelAccessory);
            // The title takes all that the accessory leaves, not just its ideal width. At a panel
            // width of 324, inner is 300, and an accessory 80 wide leaves the title 212; the
            // accessory then spans x from 232 to 312.
            const double titleWidth = std::max(inner - accessory.width() - AnalyticsPanel::headerSpacing, 0.0);
            const double title = itemHeight(panelTitle, titleWidth);
            // The taller item sets the row height and the other is centred on it: a title of 20
            // beside an accessory of 28 starts 4 lower.
            const double row = std::max(title, accessory.height());
            result.title = QRectF(x, y + (row - title) / 2, titleWidth, title);
            result.accessory = QRectF(x + inner - accessory.width(), y + (row - accessory.height()) / 2,
                                      accessory.width(), accessory.height());
            y += row;
        } else {
            // Stacked, both items get the full inner width, and their heights are asked for at
            // that width because the title may wrap.
            const double title = itemHeight(panelTitle, inner);
            result.title = QRectF(x, y, inner, title);
            y += title + AnalyticsPanel::headerSpacing;
            const double accessory = itemHeight(panelAccessory, inner);
            result.accessory = QRectF(x, y, inner, accessory);
            y += accessory;
        }
        y += AnalyticsPanel::contentSpacing;
        // The content gets the height it needs at this width, and frames() is not told of any
        // extra height, so that stays empty below it.
        const double content = itemHeight(contentIndex(), inner);
        result.content = QRectF(x, y, inner, content);
        result.height = y + content + AnalyticsPanel::padding;
        return result;
    }

    QSize sizeHint() const override
    {
        // The hint adds up the header as one row, so a panel given its hinted width does not need
        // to stack it.
        double header = itemIdealSize(panelTitle).width();
        if (hasAccessory()) {
            header += AnalyticsPanel::headerSpacing + itemIdealSize(panelAccessory).width();
        }
        const double width = std::max(header, itemIdealSize(contentIndex()).width()) + 2 * AnalyticsPanel::padding;
        return QSize(static_cast<int>(std::ceil(width)), heightForWidth(static_cast<int>(std::ceil(width))));
    }
    bool hasHeightForWidth() const override { return true; }
    // Rounded up, since a height cut down to whole pixels could clip the last one of the content.
    int heightForWidth(int width) const override { return static_cast<int>(std::ceil(frames(width).height)); }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        const Frames placed = frames(rect.width());
        // Since frames() counts from zero, each rectangle is shifted by the corner of the
        // rectangle the layout was given.
        const QPointF origin = rect.topLeft();
        placeItem(panelTitle, placed.title.translated(origin));
        if (hasAccessory()) {
            placeItem(panelAccessory, placed.accessory.translated(origin));
        }
        placeItem(contentIndex(), placed.content.translated(origin));
    }
};

} // namespace

AnalyticsPanel::AnalyticsPanel(std::string_view titleKey, QWidget* accessory, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(localizedText(titleKey), this))
    , m_accessory(accessory)
    , m_content(content)
{
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(AnalyticsFonts::headline());
    setAccessibleRole(*m_title, QAccessible::Heading);
    followBrandTextColor(m_title, &TessavaneColor::textPrimary);
    auto* layout = new AnalyticsPanelLayout(this);
    layout->addWidget(m_title);
    // A null accessory must add no item at all, because the item count is how the layout tells the
    // two cases apart. Adding a widget also makes the panel its parent, and thus its owner.
    if (m_accessory) {
        layout->addWidget(m_accessory);
    }
    layout->addWidget(m_content);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

bool AnalyticsPanel::headerFitsInRow(double titleWidth, double accessoryWidth, double width)
{
    // An exact fit counts: 200 + 8 + 92 fits in 300, and an accessory of 93 goes under the title.
    return titleWidth + headerSpacing + accessoryWidth <= width;
}

bool AnalyticsPanel::headerIsRow() const
{
    // The cast holds because the constructor installs this layout type; giving the panel another
    // layout would break it.
    const auto* panelLayout = static_cast<const AnalyticsPanelLayout*>(layout());
    // Must take off the same padding as frames(), or the answer could differ from the arrangement
    // on screen.
    return panelLayout->headerIsRow(std::max(width() - 2 * padding, 0.0));
}

void AnalyticsPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTessavaneSurface(painter, QRectF(rect()), TessavaneColor::surface(), cornerRadius, false);
}

} // namespace tessavane
