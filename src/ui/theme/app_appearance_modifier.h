#pragma once

class QMainWindow;

namespace tessavane {

// Dresses the main window for the stored appearance: the theme controller (palette of the effective scheme, accent
// as the highlight tint) is brought up and the window chrome applied; both follow later changes of the setting.
void applyAppAppearance(QMainWindow* window);

} // namespace tessavane
