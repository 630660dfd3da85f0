#pragma once

class QBoxLayout;
class QLabel;
class QProgressBar;
class QVBoxLayout;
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
// A column without margins, its items `spacing` apart.
QVBoxLayout* stack(int spacing);
// Adds a row aligned on the first baseline: the title, a gap of at least 8, then the value at the trailing edge.
void addLabeledRow(QBoxLayout& layout, QLabel& title, QLabel& value);

} // namespace CatalogSyncViewStyle

} // namespace tessavane
