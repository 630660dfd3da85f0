/*
 * Makes the quick-look rail through a replaceable factory, with a built-in rail as the fallback.
 * install() stores the factory in one slot shared by the whole process, and make() reads it on
 * each call, so rails that already exist are unaffected by a later install. The caller's actions
 * go to whichever rail is made.
 */
#include "features/dashboard/home_quick_look_rail.h"

#include "features/dashboard/home_text_label.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

HomeQuickLookRail::Factory& homeQuickLookRailInstalled()
{
    // Created empty on first use, so make() works before any install().
    static HomeQuickLookRail::Factory factory;
    return factory;
}

QToolButton* control(const char* symbol, std::string_view titleKey, std::function<void()> action, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(symbolIcon(symbol));
    button->setAutoRaise(true);
    button->setToolTip(localizedText(titleKey));
    button->setAccessibleName(localizedText(titleKey));
    // With `parent` as the context object, the connection ends when the parent is destroyed.
    QObject::connect(button, &QToolButton::clicked, parent, [action = std::move(action)] {
        // Calling an empty std::function throws, so a button without an action does nothing when
        // clicked.
        if (action) {
            action();
        }
    });
    return button;
}

} // namespace

namespace HomeQuickLookRail {

void install(Factory factory)
{
    homeQuickLookRailInstalled() = std::move(factory);
}

QWidget* make(const CollectionItemID& itemID, Actions actions, QWidget* parent)
{
    // An empty factory tests false, which leads to the fallback below.
    if (const auto& factory = homeQuickLookRailInstalled()) {
        return factory(itemID, std::move(actions), parent);
    }
    return new NoOpCardQuickDetailRail(itemID, std::move(actions), parent);
}

} // namespace HomeQuickLookRail

NoOpCardQuickDetailRail::NoOpCardQuickDetailRail(const CollectionItemID& itemID, HomeQuickLookRail::Actions actions,
                                                 QWidget* parent)
    : QWidget(parent)
    , m_itemID(itemID)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 16, 16, 16);
    auto* header = new QHBoxLayout;
    header->addWidget(new HomeTextLabel(localizedText("desktop.card_quick_look"), TessavaneTypography::headline(),
                                        &TessavaneColor::textPrimary, this));
    header->addStretch(1);
    // `actions` is this constructor's own copy, and each callback is moved out separately, so
    // taking `expand` leaves `close` intact for the next button.
    header->addWidget(
        control("arrow.up.left.and.arrow.down.right", "card.expand_detail", std::move(actions.expand), this));
    header->addWidget(control("xmark", "card.close_quick_look", std::move(actions.close), this));
    stack->addLayout(header);
    stack->addStretch(1);
}

void NoOpCardQuickDetailRail::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // The background colour is asked for at each paint and not stored.
    painter.fillRect(rect(), TessavaneColor::background());
}

} // namespace tessavane
