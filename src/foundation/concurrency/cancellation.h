#pragma once

#include <exception>
#include <functional>
#include <stop_token>

namespace tessavane {

// Thrown by long work that stops because its caller cancelled it; callers treat it as "nothing to report".
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// Shared by the caller who may cancel and the work that checks between its steps. Copies share one flag. Waits that
// take the token wake as soon as it is cancelled (see CancellableWait).
class CancellationToken {
public:
    CancellationToken() = default;

    // Runs every callback linked to the token, on the cancelling thread, before it returns.
    void cancel() const { m_source.request_stop(); }
    bool isCancelled() const { return m_source.stop_requested(); }
    void throwIfCancelled() const
    {
        if (isCancelled()) {
            throw CancellationError();
        }
    }
    // For the standard library's waits that end on a stop request.
    std::stop_token stopToken() const { return m_source.get_token(); }

private:
    // Mutable: cancelling through a shared const reference is the point of the token.
    mutable std::stop_source m_source;
};

// Runs `onCancel` once when the token is cancelled while the link exists (at once when it already is): to pass a
// cancellation on to another token, or to wake a wait of one's own. The callback must not take locks that the
// cancelling thread may hold. Destroying the link waits for a callback that is running on another thread.
class CancellationLink {
public:
    CancellationLink(const CancellationToken& token, std::function<void()> onCancel)
        : m_callback(token.stopToken(), std::move(onCancel))
    {
    }
    CancellationLink(const CancellationLink&) = delete;
    CancellationLink& operator=(const CancellationLink&) = delete;

private:
    std::stop_callback<std::function<void()>> m_callback;
};

} // namespace tessavane
