#pragma once

namespace tessavane {

// Work that steps aside when the application goes to the background, that is when every window is hidden or
// minimised; the application layer tells it so.
class ApplicationBackgroundListener {
public:
    virtual ~ApplicationBackgroundListener() = default;

    // Called on the main thread; must return at once.
    virtual void applicationDidEnterBackground() = 0;
};

} // namespace tessavane
