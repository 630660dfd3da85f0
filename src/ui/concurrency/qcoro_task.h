#pragma once

// A task dropped on the floor loses whatever it throws. Declared [[nodiscard]] before QCoro defines it, a call whose
// task is neither awaited nor handed to `detached` fails the build (-Werror=unused-result); the precompiled header of
// each application library includes this first. Where QCoro came first (the tests) the task stays plain.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
namespace QCoro {
template <typename T> class [[nodiscard]] Task;
} // namespace QCoro
#pragma GCC diagnostic pop

#include <QCoroTask>
