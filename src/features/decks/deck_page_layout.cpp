/*
 * Builds and empties the plain vertical stacks that deck pages fill.
 */
#include "features/decks/deck_page_layout.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace tessavane {

void clearDeckPageLayout(QLayout& layout)
{
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Deletion is deferred, so without hiding, the widget would stay visible until then.
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearDeckPageLayout(*inner);
        }
        // For a nested layout the item is the layout itself, hence the emptying before this.
        delete item;
    }
}

QWidget* deckPageStack(int spacing, QWidget* parent)
{
    auto* stack = new QWidget(parent);
    auto* layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return stack;
}

QVBoxLayout& deckPageStackLayout(QWidget& stack)
{
    return *static_cast<QVBoxLayout*>(stack.layout());
}

} // namespace tessavane
