/*
 * Raises the kept error by calling the stored closure, and turns that throw into an exception_ptr
 * by catching it at once.
 */
#include "foundation/concurrency/shared_failure.h"

#include "foundation/errors/app_error.h"

namespace tessavane {

SharedFailure::SharedFailure(std::shared_ptr<const Raise> raise)
    : m_raise(std::move(raise))
{
}

void SharedFailure::raise() const
{
    (*m_raise)();
    // The kept raiser always throws.
    std::terminate();
}

std::exception_ptr SharedFailure::exception() const
{
    // Each call throws afresh, so two calls give two exception objects.
    try {
        raise();
    } catch (...) {
        return std::current_exception();
    }
}

std::string SharedFailure::messageOf(const std::exception_ptr& failure)
{
    return describeError(failure);
}

} // namespace tessavane
