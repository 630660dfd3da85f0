#pragma once

class QWidget;

namespace tessavane {

// Gives a page its standard frame: it fills the offered area, sits at the top-leading corner and has the window
// background behind it. Returns the frame, which owns the page.
QWidget* desktopPageLayout(QWidget* page);

} // namespace tessavane
