/*
 * Builds the inspector's pane for one copy entirely in the constructor, keeping only the copy's
 * identifier afterwards, so the widgets show the record as it was at that moment. The header and
 * divider sit outside the scroll area and stay in place while the picture, names, facts and
 * buttons scroll beneath them. Header controls and body buttons run the same two callbacks, each
 * holding its own copy.
 */
#include "features/collection/desktop_collection_quick_detail_rail.h"

#include "domain/models/collection/collection_quick_metadata.h"
#include "domain/services/collection/desktop_selection_summary.h"
#include "features/artwork/catalog_image_view.h"
#include "features/card_details/card_metadata_row.h"
#include "features/collection/collection_record_row.h"
#include "foundation/money/money_formatter.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// Within the narrowest inspector (260 points) less the body's margins.
constexpr int pictureWidth = 200;
// One width for all fact rows, so that their values start at the same column.
constexpr double metadataLabelWidth = 112;

// Plain text is forced so that a card or set name containing markup characters is shown literally.
// The colour goes in through WindowText, the palette role a label draws its text with, and
// wrapping lets long names grow downwards instead of widening the pane.
QLabel* desktopCollectionQuickDetailRailTextLabel(const QString& text, const QFont& font, const QColor& color,
                                                  const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The button shows only an icon, so its title is given both as tooltip and as accessible name. The
// action is copied into the click handler, and an empty one makes the click do nothing.
QToolButton* headerControl(const char* symbol, const char* titleKey, const char* name,
                           const std::function<void()>& action, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setIcon(symbolIcon(symbol));
    button->setAutoRaise(true);
    button->setToolTip(localizedText(titleKey));
    button->setAccessibleName(localizedText(titleKey));
    QObject::connect(button, &QToolButton::clicked, parent, [action] {
        if (action) {
            action();
        }
    });
    return button;
}

// The copy's value as the multi-selection inspector sums it, so one copy reads the same in both.
std::optional<std::string> valuationText(const CollectionItemRecord& record, const std::string& currency)
{
    // The amount is formatted with the currency the summary reports, not with the argument, so
    // number and unit come from the same result.
    const auto summary = DesktopSelectionSummary::make({record}, currency);
    return MoneyFormatter::display(summary.estimatedValue, summary.currency);
}

CatalogImageViewConfiguration pictureConfiguration(const CollectionItemRecord& record)
{
    // Starts from the list row's configuration and changes nothing but the size cap, so the other
    // image settings stay the same in both places.
    auto configuration = collectionRecordRowImageConfiguration(record);
    // The pane shows the card large enough to read, not the list's thumbnail.
    configuration.previewMaxPixel.reset();
    return configuration;
}

} // namespace

DesktopCollectionQuickDetailRail::DesktopCollectionQuickDetailRail(const CollectionItemRecord& record,
                                                                   const std::string& preferredCurrency,
                                                                   HomeQuickLookRail::Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_itemID(record.id())
{
    setObjectName(QStringLiteral("collection.inspector.rail"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 12, 12);
    auto* title = desktopCollectionQuickDetailRailTextLabel(
        QString::fromStdString(record.cardName), TessavaneTypography::headline(), TessavaneColor::textPrimary(),
        "collection.inspector.rail.title", this);
    // The label helper turns on mouse selection; the header title gives it up, unlike the name in
    // the body.
    title->setTextInteractionFlags(Qt::NoTextInteraction);
    // The stretch gives the title all spare width and keeps the two controls at the right edge.
    header->addWidget(title, 1);
    header->addWidget(headerControl("arrow.up.left.and.arrow.down.right", "card.expand_detail",
                                    "collection.inspector.rail.expandControl", actions.expand, this));
    header->addWidget(
        headerControl("xmark", "card.close_quick_look", "collection.inspector.rail.closeControl", actions.close, this));
    outer->addLayout(header);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    auto* faded = new QGraphicsOpacityEffect(divider);
    faded->setOpacity(0.35);
    divider->setGraphicsEffect(faded);
    outer->addWidget(divider);

    auto* scroll = new QScrollArea(this);
    // The body follows the viewport's width, so labels wrap to it; this matters because the
    // horizontal scroll bar is switched off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the body paints its own background, so the pane's shows through.
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    // Keeps short content packed at the top instead of spreading it over the height of a tall
    // pane.
    column->setAlignment(Qt::AlignTop);

    auto* picture = new CatalogImageView(body);
    picture->setObjectName(QStringLiteral("collection.inspector.rail.picture"));
    // A 5:7 portrait frame: 200 wide gives 200 * 7 / 5 = 280 high. The size is fixed, so the
    // layout doesn't shift when the picture appears.
    picture->setFixedSize(pictureWidth, static_cast<int>(pictureWidth * 7.0 / 5.0));
    picture->setConfiguration(pictureConfiguration(record));
    column->addWidget(picture, 0, Qt::AlignHCenter);

    auto* names = new QVBoxLayout;
    names->setSpacing(4);
    names->addWidget(desktopCollectionQuickDetailRailTextLabel(
        QString::fromStdString(record.cardName), TessavaneTypography::title2(), TessavaneColor::textPrimary(),
        "collection.inspector.rail.name", body));
    names->addWidget(desktopCollectionQuickDetailRailTextLabel(
        QString::fromStdString(record.setName), TessavaneTypography::callout(), TessavaneColor::textSecondary(),
        "collection.inspector.rail.set", body));
    column->addLayout(names);

    auto* facts = new QVBoxLayout;
    facts->setSpacing(4);
    // The value text is worked out here and passed in, so the metadata function needs no currency.
    // The rows appear in the order it returns them.
    for (const auto& row : collectionQuickMetadataRows(record, valuationText(record, preferredCurrency))) {
        facts->addWidget(new CardMetadataRow(row.titleKey, row.value, metadataLabelWidth, body));
    }
    column->addLayout(facts);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* expand = new QPushButton(localizedText("card.expand_detail"), body);
    expand->setObjectName(QStringLiteral("collection.inspector.rail.expand"));
    expand->setDefault(true);
    auto* close = new QPushButton(localizedText("card.close_quick_look"), body);
    close->setObjectName(QStringLiteral("collection.inspector.rail.close"));
    // The callback is copied because the constructor's parameter is gone by the time of a click.
    // Calling an empty std::function would throw, hence the check.
    connect(expand, &QPushButton::clicked, this, [action = actions.expand] {
        if (action) {
            action();
        }
    });
    connect(close, &QPushButton::clicked, this, [action = actions.close] {
        if (action) {
            action();
        }
    });
    buttons->addWidget(expand);
    buttons->addWidget(close);
    // Takes up the remaining width so that both buttons stay together at the leading side.
    buttons->addStretch(1);
    column->addLayout(buttons);

    // The body is handed over after its layout is in place, as a scroll area needs to size and
    // show it; the scroll area then owns it.
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
}

} // namespace tessavane
