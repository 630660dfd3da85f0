#pragma once

class QLayout;
class QVBoxLayout;
class QWidget;

namespace tessavane {

// Empties a layout; its widgets go on a later turn of the event loop, so one of them may be the sender of the
// signal that asked for this.
void clearDeckPageLayout(QLayout& layout);
// A widget holding a vertical stack of the given spacing, with no margins.
QWidget* deckPageStack(int spacing, QWidget* parent);
QVBoxLayout& deckPageStackLayout(QWidget& stack);

} // namespace tessavane
