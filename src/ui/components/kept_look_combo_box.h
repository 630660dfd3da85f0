#pragma once

#include <QComboBox>

namespace tessavane {

// A combo box that its style draws once per look: the frame, the arrow and the current text are kept under everything
// they depend on (the state, the text, the colours, the font, the style, the direction and the size), so each page that
// shows the same menu copies the drawing instead of drawing it anew. An editable box, a current item with an icon and
// a placeholder are drawn directly, as is a box under a style sheet.
class KeptLookComboBox : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessavane
