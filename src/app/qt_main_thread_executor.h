#pragma once

#include "foundation/concurrency/serial_executor.h"

namespace tessavane {

// The application's main thread as the serial executor of the services below the Qt line that live there.
class QtMainThreadExecutor final : public SerialExecutor {
public:
    // Queued on the application's event loop; dropped once the application object is gone.
    void post(std::function<void()> task) override;
};

} // namespace tessavane
