/*
 * Relays each `announce` call as one `becameActive` signal, keeping no state.
 */
#include "ui/platform/window_activation.h"

namespace tessavane {

WindowActivation::WindowActivation(QObject* parent)
    : QObject(parent)
{
}

void WindowActivation::announce()
{
    emit becameActive();
}

} // namespace tessavane
