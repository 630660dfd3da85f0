#pragma once

class QWidget;

namespace tessavane {

// The search of a page, which the window's Find command (Ctrl+F) focuses while that page is in front.
// Marks `field` (the widget that takes the typing) as its page's search.
void markPageSearchField(QWidget& field);
// Focuses and selects the first shown, enabled search marked under `page`; false when it has none.
bool focusPageSearchField(QWidget& page);

} // namespace tessavane
