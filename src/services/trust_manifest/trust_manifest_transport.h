#pragma once

#include "foundation/concurrency/cancellation.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessavane {

class HTTPTransport;

struct TrustManifestFetchResult {
    int statusCode = 0;
    // The URL of the final response after any redirects; none when the response carries none.
    std::optional<std::string> finalURL;
    std::string body;
};

// The only failure the live fetch reports; its text names it in the refresh state and the log.
class TrustManifestTransportError : public std::exception {
public:
    enum class Kind { offline, timeout, network };

    explicit TrustManifestTransportError(Kind kind)
        : m_kind(kind)
    {
    }

    Kind kind() const { return m_kind; }
    const char* what() const noexcept override;

private:
    Kind m_kind;
};

// A fetched result, or the error the fetch threw.
struct TrustManifestFetchOutcome {
    std::optional<TrustManifestFetchResult> result;
    std::exception_ptr error;
};

// The network access of the trust manifest coordinator. `fetch` hands its outcome to the completion exactly
// once, on the coordinator's (main) thread, possibly before it returns; never once its dispatch has closed, as the
// application goes.
struct TrustManifestTransport {
    using Completion = std::function<void(TrustManifestFetchOutcome)>;
    // Runs `work` away from the calling thread, then `completion` back on it; neither after it closed.
    using Dispatch = std::function<void(std::function<void()> work, std::function<void()> completion)>;

    std::function<void(const std::string& url, Completion completion)> fetch;

    // One GET with no header, https-only redirects (at most 5), an idle time-out of 20 s and a total of 30 s.
    // Throws TrustManifestTransportError: timeout for a time-out, offline when not connected, network otherwise.
    // A cancelled `cancellation` ends the request at once, as a network failure.
    static TrustManifestFetchResult fetchOnce(HTTPTransport& http, const std::string& url,
                                              const CancellationToken& cancellation = {});
    // fetchOnce on a worker through `dispatch`, ended early by `cancellation`.
    static TrustManifestTransport live(std::shared_ptr<HTTPTransport> http, Dispatch dispatch,
                                       CancellationToken cancellation = {});
};

} // namespace tessavane
