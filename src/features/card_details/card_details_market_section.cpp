#include "features/card_details/card_details_market_section.h"

#include "features/card_details/card_details_section_card.h"
#include "features/card_details/card_metadata_row.h"
#include "models/card_details/card_details_section_rows.h"
#include "ui/layout/card_detail_containers.h"
#include "ui/layout/card_detail_wrapping_h_stack.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace tessavane {
namespace {

using Line = CardDetailsMarketRules::Line;

void addLines(QVBoxLayout* layout, QWidget* parent, const std::vector<Line>& lines)
{
    for (const Line& line : lines) {
        if (line.kind == Line::Kind::row) {
            layout->addWidget(new CardMetadataRow(line.row.titleKey, line.row.value, cardDetailsLabelWidth, parent));
            continue;
        }
        if (!line.row.value) {
            continue;
        }
        const bool notice = line.kind == Line::Kind::notice;
        auto* caption = cardDetailsText(QString::fromStdString(*line.row.value), TessavaneTypography::caption(),
                                        notice ? &Theme::text : &Theme::secondary, parent);
        caption->setObjectName(notice ? QStringLiteral("cardDetails.market.notice")
                                      : QStringLiteral("cardDetails.market.caption"));
        layout->addWidget(caption);
    }
}

QPushButton* cardDetailsMarketSectionActionButton(const char* objectName, const std::string& titleKey,
                                                  std::function<void()> action, QWidget* parent)
{
    auto* button = new QPushButton(localizedText(titleKey), parent);
    button->setObjectName(QString::fromLatin1(objectName));
    QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] {
        if (action) {
            action();
        }
    });
    return button;
}

QPushButton* marketplaceLink(const MarketplaceComparison& entry, const ExternalLinkOpener& opener, QWidget* parent)
{
    auto* link = new QPushButton(parent);
    link->setObjectName(QStringLiteral("cardDetails.marketplace.") + QString::fromStdString(entry.marketplace.code));
    link->setFlat(true);
    link->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(link);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(0);
    auto* name = new QLabel(QString::fromStdString(entry.marketplace.name), link);
    name->setTextFormat(Qt::PlainText);
    name->setObjectName(QStringLiteral("cardDetails.marketplace.name"));
    row->addWidget(name, 0, Qt::AlignVCenter);
    row->addSpacing(8);
    row->addStretch(1);
    auto* caption =
        cardDetailsText(localizedText(entry.isExactMatch ? "pricing.view_exact" : "pricing.search_marketplace"),
                        TessavaneTypography::caption(), &Theme::secondary, link);
    caption->setWordWrap(false);
    caption->setObjectName(QStringLiteral("cardDetails.marketplace.caption"));
    row->addWidget(caption, 0, Qt::AlignVCenter);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    link->setMinimumHeight(row->sizeHint().height());
    link->setAccessibleName(name->text() + QStringLiteral(", ") + caption->text());
    const QUrl url(QString::fromStdString(entry.destinationURL));
    QObject::connect(link, &QPushButton::clicked, link, [url, opener] { openExternalLink(url, opener); });
    return link;
}

} // namespace

CardDetailsMarketSection::CardDetailsMarketSection(const CardDetailsSnapshot& snapshot,
                                                   std::vector<MarketplaceComparison> marketplaces,
                                                   bool isRefreshingPrice, const std::string& updatedCaption,
                                                   Actions actions, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cardDetails.marketSection"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* market = new CardDetailMetadataGroup(localizedText("form.market"), this);
    market->setObjectName(QStringLiteral("cardDetails.market"));
    addLines(market->contentLayout(), market, CardDetailsMarketRules::marketLines(snapshot, updatedCaption));
    if (const auto details = CardDetailsMarketRules::priceSourceLines(snapshot)) {
        auto* toggle = new QToolButton(market);
        toggle->setObjectName(QStringLiteral("cardDetails.priceSource"));
        toggle->setText(localizedText("pricing.price_source"));
        toggle->setCheckable(true);
        toggle->setChecked(false);
        toggle->setAutoRaise(true);
        toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toggle->setArrowType(Qt::RightArrow);
        auto* content = new QWidget(market);
        content->setObjectName(QStringLiteral("cardDetails.priceSource.content"));
        auto* contentLayout = new QVBoxLayout(content);
        contentLayout->setContentsMargins(0, 0, 0, 0);
        contentLayout->setSpacing(4);
        addLines(contentLayout, content, *details);
        content->setVisible(false);
        connect(toggle, &QToolButton::toggled, content, [toggle, content](bool expanded) {
            toggle->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
            content->setVisible(expanded);
        });
        market->contentLayout()->addWidget(toggle, 0, Qt::AlignLeft);
        market->contentLayout()->addWidget(content);
        m_priceSourceToggle = toggle;
        m_priceSourceContent = content;
    }
    column->addWidget(market);

    auto* actionRow = new QWidget(this);
    actionRow->setObjectName(QStringLiteral("cardDetails.marketActions"));
    actionRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* wrapping = new CardDetailWrappingHStack({8, 8, HorizontalAlignment::center}, actionRow);
    const CardID cardID = snapshot.catalog.card.id;
    wrapping->addWidget(cardDetailsMarketSectionActionButton(
        "cardDetails.comparePrices", "pricing.compare_prices",
        [open = actions.openComparePrices, cardID] {
            if (open) {
                open(cardID);
            }
        },
        actionRow));
    const std::optional<CardVariantID> variant =
        snapshot.focusedCopy ? snapshot.focusedCopy->item.cardVariantID : std::nullopt;
    wrapping->addWidget(cardDetailsMarketSectionActionButton(
        "cardDetails.priceHistory", "pricing.price_history",
        [open = actions.openPriceHistory, cardID, variant] {
            if (open) {
                open(cardID, variant);
            }
        },
        actionRow));
    if (snapshot.focusedCopy) {
        wrapping->addWidget(cardDetailsMarketSectionActionButton(
            "cardDetails.setManualValue", "pricing.set_manual_value", actions.onSetManual, actionRow));
    }
    auto* refresh = cardDetailsMarketSectionActionButton("cardDetails.refreshPrice", "pricing.refresh_this_card",
                                                         actions.onRefresh, actionRow);
    refresh->setEnabled(!isRefreshingPrice);
    wrapping->addWidget(refresh);
    column->addWidget(actionRow);

    if (!marketplaces.empty()) {
        auto* compare = new CardDetailMetadataGroup(localizedText("card.compare_prices"), this);
        compare->setObjectName(QStringLiteral("cardDetails.marketplaces"));
        for (const MarketplaceComparison& entry : marketplaces) {
            auto* link = marketplaceLink(entry, actions.openLink, compare);
            compare->contentLayout()->addWidget(link);
            m_marketplaceLinks.push_back(link);
        }
        column->addWidget(compare);
    }
}

} // namespace tessavane
