#pragma once

class QLabel;
class QProgressBar;
class QWidget;

namespace tessavane {

// The text styles the catalog sharing views share.
namespace CatalogSyncViewStyle {

// Caption style, secondary colour, wrapping.
QLabel* caption(QWidget* parent);
// Caption style for counts, secondary colour, one line.
QLabel* digits(QWidget* parent);
// Body style, primary colour.
QLabel* body(QWidget* parent);
// Headline style, primary colour, wrapping.
QLabel* headline(QWidget* parent);
void setTextColor(QLabel& label, bool muted);
void setWarningColor(QLabel& label);
void tintAccent(QProgressBar& bar);

} // namespace CatalogSyncViewStyle

} // namespace tessavane
