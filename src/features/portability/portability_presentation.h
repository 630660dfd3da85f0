#pragma once

class QPushButton;

namespace tessavane {

class UserActionFeedbackCenter;
struct PortabilityScreenEnvironment;

// How the export and import screens lay themselves out: a plain list with a title of its own, or a leading-aligned
// column inside a page's section (the import and export page).
enum class PortabilityPresentation { form, embedded };

// The look of an action button of those screens: unchanged outside the embedded presentation; embedded, a bordered
// button, filled with the accent when it is the screen's main action.
void applyPortabilityActionButtonStyle(QPushButton& button, bool embedded, bool prominent);

// The style name a button was given: "default", "bordered" or "borderedProminent".
inline constexpr const char* portabilityButtonStyleProperty = "portabilityButtonStyle";

// Where a screen shows its outcomes: the environment's center, else the shared fallback.
UserActionFeedbackCenter& portabilityFeedback(const PortabilityScreenEnvironment& environment);

} // namespace tessavane
