/*
 * Shows three check boxes with the flags given at construction and reports clicks without taking
 * on the new state. One helper builds each box, and a wrapping stack arranges them as favourite,
 * trade, sale.
 */
#include "features/owned_copies/card_ownership_flag_row.h"

#include "ui/layout/card_detail_wrapping_h_stack.h"
#include "ui/localization/localized_text.h"

#include <QCheckBox>

namespace tessavane {

CardOwnershipFlagRow::CardOwnershipFlagRow(Flags flags, Actions actions, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cardOwnershipFlags"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* stack = new CardDetailWrappingHStack({8, 8, HorizontalAlignment::center}, this);
    m_favorite =
        flag("cardDetails.flag.favorite", "collection.favorite", flags.isFavorite, std::move(actions.onToggleFavorite));
    m_trade =
        flag("cardDetails.flag.trade", "collection.for_trade", flags.isForTrade, std::move(actions.onToggleTrade));
    m_sale = flag("cardDetails.flag.sale", "collection.for_sale", flags.isForSale, std::move(actions.onToggleSale));
    for (QCheckBox* box : {m_favorite, m_trade, m_sale}) {
        stack->addWidget(box);
    }
}

QCheckBox* CardOwnershipFlagRow::flag(const char* name, const char* titleKey, bool isOn, std::function<void()> action)
{
    auto* box = new QCheckBox(localizedText(titleKey), this);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(box->text());
    box->setChecked(isOn);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    box->setEnabled(static_cast<bool>(action));
    // Qt has already flipped the box when this runs: one shown as on reads off here and is set on
    // again. Listening to clicked matters, because setChecked does not emit it, while toggled
    // would fire again. The state is restored before the action, which may lead the caller to
    // replace the row.
    connect(box, &QCheckBox::clicked, this, [box, isOn, action = std::move(action)] {
        // The caller's value stays shown until it builds the row again.
        box->setChecked(isOn);
        if (action) {
            action();
        }
    });
    return box;
}

} // namespace tessavane
