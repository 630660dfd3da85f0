#pragma once

#include "foundation/errors/app_error.h"

#include <exception>
#include <string>

namespace tessavane::testing {

// The exception `call` throws, none when it returns: each caller keeps the object it caught, to compare.
template <typename Call> std::exception_ptr caughtFailure(Call&& call)
{
    try {
        call();
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

// The detail of the AppError `call` throws, empty when it returns.
template <typename Call> std::string appErrorDetail(Call&& call)
{
    try {
        call();
    } catch (const AppError& error) {
        return error.detail();
    }
    return "";
}

} // namespace tessavane::testing
