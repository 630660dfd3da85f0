#pragma once

#include <functional>

class QAbstractScrollArea;
class QLineEdit;
class QWidget;

namespace tessavane {

// Sheets: the brand background in the dark scheme (the platform's in light), then the feedback banner overlay
// installed through the hook below, in both schemes.
void applyTessavaneSheetChrome(QWidget* sheet);

// Installs the feedback banner overlay on a sheet. The notices screens set it; until then sheets get no overlay.
using SheetFeedbackOverlayInstaller = std::function<void(QWidget* sheet)>;
void setSheetFeedbackOverlayInstaller(SheetFeedbackOverlayInstaller installer);

// Forms: in the dark scheme the scroll area's own background is hidden and the brand background drawn behind it.
void applyTessavaneFormChrome(QAbstractScrollArea* form);

// Text fields: in the dark scheme a plain field padded 8 by 5 pt in a surfaceElevated box of radius 6 with a 1 pt
// border inside it; in light the platform's framed field. Follows appearance switches.
void applyTessavaneTextFieldChrome(QLineEdit* field);

} // namespace tessavane
