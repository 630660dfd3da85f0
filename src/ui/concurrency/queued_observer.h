#pragma once

#include "foundation/notifications/notification_center.h"

#include <functional>
#include <string_view>

class QObject;

namespace tessavane {

// Observes `name` and runs `run` from the receiver's event loop after each posting, while the receiver lives; the
// poster never waits on the work, and a receiver destroyed in between runs nothing.
NotificationCenter::Token addQueuedObserver(NotificationCenter& center, std::string_view name, QObject* receiver,
                                            std::function<void()> run);

} // namespace tessavane
