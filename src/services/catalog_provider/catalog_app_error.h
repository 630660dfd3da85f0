#pragma once

#include "foundation/errors/app_error.h"

#include <exception>

namespace tessavane {

// Any failure of a catalog source as the application's error value: an AppError stays as it is, a catalog
// provider error maps by its case (only syncFailed keeps its text), cancellation becomes cancelled, a URL error
// for a missing connection becomes offline, and anything else the catalog API being unavailable.
AppError asAppError(const std::exception_ptr& failure);

} // namespace tessavane
