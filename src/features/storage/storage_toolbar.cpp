/*
 * Draws the controls above the storage locations: action buttons, count figures and the grid or
 * list switch. These widgets change no storage data themselves; presses leave as signals, while
 * counts and the current style come in through setCounts and setViewStyle. The style switch
 * therefore moves its check only once its owner answers styleSelected with setViewStyle. Action
 * buttons paint themselves, and their size hint and painting use the same paddings, so the two
 * have to change together.
 */
#include "features/storage/storage_toolbar.h"

#include "foundation/localization/l10n.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/components/tz_section_header.h"
#include "ui/layout/card_detail_wrapping_h_stack.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

constexpr int storageActionIconSide = 14;

QFont storageActionFont()
{
    QFont font = TessavaneTypography::caption();
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

StorageActionLabel::StorageActionLabel(const std::string& titleKey, const std::string& systemImage,
                                       StorageActionRank rank, QWidget* parent)
    : QAbstractButton(parent)
    , m_systemImage(systemImage)
    , m_rank(rank)
{
    setText(localizedText(titleKey));
    setAccessibleName(text());
    // sizeHint measures with this font and paintEvent draws with it, so the title fits the width
    // the button asks for.
    setFont(storageActionFont());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor StorageActionLabel::fillColor() const
{
    return m_rank == StorageActionRank::primary ? TessavaneColor::accent() : TessavaneColor::surfaceElevated();
}

QColor StorageActionLabel::contentColor() const
{
    return m_rank == StorageActionRank::primary ? TessavaneColor::onAccent() : TessavaneColor::textPrimary();
}

QColor StorageActionLabel::borderColor() const
{
    switch (m_rank) {
    case StorageActionRank::primary:
        // A transparent pen leaves primary without a visible outline, though the border's width
        // still insets its fill.
        return Qt::transparent;
    case StorageActionRank::prominent:
        return TessavaneColor::accent();
    case StorageActionRank::secondary:
        return TessavaneColor::border();
    case StorageActionRank::warning:
        // Leaves the switch for the return below, which gives the warning colour.
        break;
    }
    return TessavaneColor::warning();
}

qreal StorageActionLabel::borderWidth() const
{
    return m_rank == StorageActionRank::prominent || m_rank == StorageActionRank::warning ? 1.5 : 1.0;
}

QSize StorageActionLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The taller of title and symbol sets the height: a font height of 17 gives 8 + 17 + 8 = 33,
    // while one of 12 yields to the symbol's 14 and gives 30.
    const int contentHeight = std::max(metrics.height(), storageActionIconSide);
    // Padding, symbol, gap, title, padding: a title 80 wide makes 12 + 14 + 8 + 80 + 12 = 126.
    return QSize(12 + storageActionIconSide + 8 + metrics.horizontalAdvance(text()) + 12, 8 + contentHeight + 8);
}

void StorageActionLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so without the inset half the border would fall outside the
    // widget and be cut off; a 1.5 border moves the shape in by 0.75.
    const qreal inset = borderWidth() / 2;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 8, 8);
    painter.fillPath(shape, isDown() ? fillColor().darker(110) : fillColor());
    painter.setPen(QPen(borderColor(), borderWidth()));
    painter.drawPath(shape);
    const QColor content = contentColor();
    const QRect icon(12, (height() - storageActionIconSide) / 2, storageActionIconSide, storageActionIconSide);
    painter.drawPixmap(icon, symbolPixmap(m_systemImage, storageActionIconSide, content));
    painter.setPen(content);
    painter.setFont(font());
    // QRect::right() is left + width - 1, here 25, so the title starts at 25 + 1 + 8 = 34. At the
    // hinted width of 126 it gets 126 - 25 - 9 - 12 = 80, exactly the title measured in sizeHint.
    painter.drawText(QRect(icon.right() + 1 + 8, 0, width() - icon.right() - 9 - 12, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

StorageActionRow::StorageActionRow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("storage.actions"));
    auto* layout = new CardDetailWrappingHStack({8, 8, HorizontalAlignment::trailing}, this);
    layout->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char* identifier;
        const char* titleKey;
        const char* symbol;
        StorageActionRank rank;
    } actions[] = {
        {"storage.action.looseCards", "audit.loose_cards", "viewfinder", StorageActionRank::prominent},
        {"storage.action.reconcile", "audit.reconcile", "arrow.triangle.2.circlepath", StorageActionRank::secondary},
        {"storage.action.inventoryIssues", "audit.inventory_issues", "exclamationmark.triangle",
         StorageActionRank::warning},
        {"storage.action.addLocation", "collection.add_location", "plus", StorageActionRank::primary},
    };
    for (const auto& action : actions) {
        auto* button = new StorageActionLabel(action.titleKey, action.symbol, action.rank, this);
        button->setObjectName(QString::fromLatin1(action.identifier));
        layout->addWidget(button);
        // The rank picks the signal as well as the colours: ranks other than primary share
        // inventoryIssuesRequested, so giving a button another rank can change what it opens.
        if (action.rank == StorageActionRank::primary) {
            connect(button, &QAbstractButton::clicked, this, &StorageActionRow::addLocationRequested);
        } else {
            connect(button, &QAbstractButton::clicked, this, &StorageActionRow::inventoryIssuesRequested);
        }
    }
}

StorageSummaryMetric::StorageSummaryMetric(const char* identifier, const std::string& labelKey, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(identifier));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* surface = new TessavaneSurface(&TessavaneColor::surfaceElevated, 8, false, this);
    outer->addWidget(surface);
    auto* stack = new QVBoxLayout(surface);
    stack->setContentsMargins(10, 8, 10, 8);
    stack->setSpacing(2);
    QFont valueFont = TessavaneTypography::headline();
    // Shows 0 until setValue runs; the accessible name is set there too, so the figure has none
    // before the first call.
    m_value = desktopBrandLabel(QStringLiteral("0"), valueFont, &TessavaneColor::textPrimary, surface);
    m_value->setObjectName(QStringLiteral("storage.summary.value"));
    m_value->setWordWrap(false);
    stack->addWidget(m_value);
    QLabel* label = desktopBrandLabel(localizedText(labelKey), TessavaneTypography::caption2(),
                                      &TessavaneColor::textMuted, surface);
    label->setWordWrap(false);
    stack->addWidget(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void StorageSummaryMetric::setValue(std::int64_t value)
{
    // Plain digits without grouping, so 12345 reads "12345"; the accessible name repeats the
    // number alone, without the label.
    m_value->setText(QString::number(value));
    setAccessibleName(m_value->text());
}

QString StorageSummaryMetric::valueText() const
{
    return m_value->text();
}

StorageSummaryStrip::StorageSummaryStrip(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("storage.summary"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_locations = new StorageSummaryMetric("storage.summary.locations", "collection.locations_label", this);
    m_stored = new StorageSummaryMetric("storage.summary.stored", "collection.total_cards", this);
    m_unassigned = new StorageSummaryMetric("storage.summary.unassigned", "collection.unassigned", this);
    for (StorageSummaryMetric* metric : {m_locations, m_stored, m_unassigned}) {
        row->addWidget(metric, 1);
    }
    // Gives the strip and its three figures their accessible names before any data arrives.
    setCounts(0, 0, 0);
}

std::string StorageSummaryStrip::accessibilityText(std::int64_t locations, std::int64_t stored, std::int64_t unassigned)
{
    // Each part is resolved separately and joined with commas, so 3, 120 and 7 read "3 Locations,
    // 120 Cards, 7 Unassigned" with the texts given here.
    return L10n::resolved("collection.location_count", "%lld Locations", {locations}) + ", " +
           L10n::resolved("sets.card_count", "%lld Cards", {stored}) + ", " +
           L10n::resolved("collection.unassigned_count", "%lld Unassigned", {unassigned});
}

void StorageSummaryStrip::setCounts(std::int64_t locations, std::int64_t stored, std::int64_t unassigned)
{
    m_locations->setValue(locations);
    m_stored->setValue(stored);
    m_unassigned->setValue(unassigned);
    // Built from the same arguments as the figures, so the spoken and drawn counts agree after
    // each call.
    setAccessibleName(QString::fromStdString(accessibilityText(locations, stored, unassigned)));
}

StorageViewStyleToggle::StorageViewStyleToggle(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("storage.viewStyle"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    const auto make = [this, row](const char* identifier, const char* symbol, const char* labelKey,
                                  CollectionViewStyle style) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(identifier));
        button->setIcon(symbolIcon(symbol));
        button->setAccessibleName(localizedText(labelKey));
        button->setToolTip(localizedText(labelKey));
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setFixedSize(32, 28);
        // Qt flips a checkable button before it emits clicked, so the handler flips it back and
        // then reports the style. With grid shown, a press on list checks list, the handler
        // unchecks it, and it is checked again only by setViewStyle(list). setChecked does not
        // emit clicked, so none of this calls the handler again.
        connect(button, &QToolButton::clicked, this, [this, button, style] {
            // The button shows the caller's style, not its own click.
            button->setChecked(!button->isChecked());
            emit styleSelected(style);
        });
        row->addWidget(button);
        return button;
    };
    m_grid = make("storage.viewStyle.grid", "square.grid.2x2", "sets.view_grid", CollectionViewStyle::grid);
    m_list = make("storage.viewStyle.list", "list.bullet", "sets.view_list", CollectionViewStyle::list);
    // One button is checked from the start, as grid, until the owner sets a style.
    setViewStyle(CollectionViewStyle::grid);
}

void StorageViewStyleToggle::setViewStyle(CollectionViewStyle style)
{
    // The buttons are in no exclusive group, so both are set on each call; that keeps one checked
    // and the other not.
    m_grid->setChecked(style == CollectionViewStyle::grid);
    m_list->setChecked(style == CollectionViewStyle::list);
}

QToolButton* StorageViewStyleToggle::button(CollectionViewStyle style) const
{
    return style == CollectionViewStyle::grid ? m_grid : m_list;
}

StorageSectionToolbar::StorageSectionToolbar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("storage.toolbar"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    m_summary = new StorageSummaryStrip(this);
    stack->addWidget(m_summary);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    // The header takes the spare width, which keeps the toggle at the far end of the line.
    header->addWidget(TzSectionHeader::localized({"collection.storage_locations"}, std::nullopt, this), 1);
    m_toggle = new StorageViewStyleToggle(this);
    header->addWidget(m_toggle);
    stack->addLayout(header);
}

} // namespace tessavane
