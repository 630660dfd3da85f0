#pragma once

class QVBoxLayout;
class QWidget;

namespace tessavane {

// Frames a pricing detail screen: the page background and one column scrolled like a form, with 20-point margins
// and 16-point spacing. Returns the column's layout; its widget is the parent of the screen's content.
QVBoxLayout* addPricingDetailColumn(QWidget& screen);

} // namespace tessavane
