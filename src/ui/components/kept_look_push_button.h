#pragma once

#include <QPushButton>

namespace tessavane {

// A push button that its style draws once per look: the drawing is kept under everything it depends on (the state,
// the features, the text, the colours, the font, the style, the direction and the size), so a page that shows the
// same buttons again, or a button that returns to a text it had, copies the drawing instead of drawing it anew. A
// button with an icon, or under a style sheet, is drawn directly.
class KeptLookPushButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessavane
