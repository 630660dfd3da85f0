/*
 * Logs what ended a detached task as one error line, such as "reload the set page failed: " and
 * the error's description.
 */
#include "ui/concurrency/detached.h"

#include "foundation/errors/app_error.h"
#include "foundation/logging/app_logger.h"

namespace tessavane::detail {

void logDetachedFailure(std::string_view context, const std::exception_ptr& failure)
{
    AppLogger(AppLogCategory::ui).error(std::string(context) + " failed: " + describeError(failure));
}

} // namespace tessavane::detail
