#pragma once

#include <exception>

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

} // namespace tessavane::testing
