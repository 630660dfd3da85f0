#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace tessavane {

// A failure that several threads are handed: the waiters of one call they share, or whoever asks for it later. Each
// throws an exception object of its own, copied from the error kept here. One exception object rethrown on several
// threads is freed by whichever lets go of it last, under a count kept inside libstdc++ where the thread sanitizer
// cannot see it: to the sanitizer another thread's read of the error is unordered with the free.
class SharedFailure {
public:
    // Keeps `failure` as the first of `Errors` it is, so those types reach the waiters as thrown; any other becomes
    // `otherwise(message)`, the message being what() of a std::exception and "unknown error" of anything else.
    template <typename... Errors, typename Otherwise>
    static SharedFailure keep(const std::exception_ptr& failure, Otherwise otherwise);
    // The same, any other exception becoming a std::runtime_error with its message.
    template <typename... Errors> static SharedFailure keep(const std::exception_ptr& failure);

    // Throws a copy of the error that no other thread holds.
    [[noreturn]] void raise() const;
    // The same copy, for code that passes failures on as exception_ptr.
    std::exception_ptr exception() const;

private:
    using Raise = std::function<void()>;

    explicit SharedFailure(std::shared_ptr<const Raise> raise);

    template <typename Error> static SharedFailure kept(const Error& error);
    template <typename Error, typename... Rest, typename Otherwise>
    static SharedFailure firstOf(const std::exception_ptr& failure, Otherwise& otherwise);
    static std::string messageOf(const std::exception_ptr& failure);

    // Shared, never copied: the kept error is read by each raise and freed once, after its last holder.
    std::shared_ptr<const Raise> m_raise;
};

namespace shared_failure_detail {

// A copy that shares no counted storage with `error`: the standard exceptions count their message's holders inside
// libstdc++ too, so the copy gets a message of its own.
template <typename Error> Error ownCopy(const Error& error)
{
    Error copy(error);
    if constexpr (std::is_base_of_v<std::runtime_error, Error>) {
        static_cast<std::runtime_error&>(copy) = std::runtime_error(error.std::runtime_error::what());
    } else if constexpr (std::is_base_of_v<std::logic_error, Error>) {
        static_cast<std::logic_error&>(copy) = std::logic_error(error.std::logic_error::what());
    }
    return copy;
}

} // namespace shared_failure_detail

template <typename... Errors, typename Otherwise>
SharedFailure SharedFailure::keep(const std::exception_ptr& failure, Otherwise otherwise)
{
    if constexpr (sizeof...(Errors) > 0) {
        return firstOf<Errors...>(failure, otherwise);
    } else {
        return kept(otherwise(messageOf(failure)));
    }
}

template <typename... Errors> SharedFailure SharedFailure::keep(const std::exception_ptr& failure)
{
    return keep<Errors...>(failure, [](const std::string& message) { return std::runtime_error(message); });
}

template <typename Error> SharedFailure SharedFailure::kept(const Error& error)
{
    return SharedFailure(std::make_shared<const Raise>(
        [error = shared_failure_detail::ownCopy(error)] { throw shared_failure_detail::ownCopy(error); }));
}

template <typename Error, typename... Rest, typename Otherwise>
SharedFailure SharedFailure::firstOf(const std::exception_ptr& failure, Otherwise& otherwise)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Error& error) {
        return kept(error);
    } catch (...) {
        // Not this type: the next one is tried.
    }
    if constexpr (sizeof...(Rest) > 0) {
        return firstOf<Rest...>(failure, otherwise);
    } else {
        return kept(otherwise(messageOf(failure)));
    }
}

} // namespace tessavane
