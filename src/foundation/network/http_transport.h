#pragma once

#include "foundation/concurrency/cancellation.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavane {

// The URL error codes every network client reports, whatever the library underneath.
namespace URLErrorCode {
inline constexpr int cancelled = -999;
inline constexpr int badURL = -1000;
inline constexpr int timedOut = -1001;
inline constexpr int unsupportedURL = -1002;
inline constexpr int cannotFindHost = -1003;
inline constexpr int cannotConnectToHost = -1004;
inline constexpr int networkConnectionLost = -1005;
inline constexpr int dnsLookupFailed = -1006;
inline constexpr int httpTooManyRedirects = -1007;
inline constexpr int notConnectedToInternet = -1009;
inline constexpr int badServerResponse = -1011;
inline constexpr int fileDoesNotExist = -1100;
inline constexpr int dataLengthExceedsMaximum = -1103;
inline constexpr int secureConnectionFailed = -1200;
inline constexpr int serverCertificateUntrusted = -1202;
inline constexpr int cannotWriteToFile = -3003;
} // namespace URLErrorCode

// A request that never produced an HTTP answer. Any status, 4xx and 5xx included, is a response, not this.
class URLError : public std::runtime_error {
public:
    URLError(int code, const std::string& description)
        : std::runtime_error(description)
        , m_code(code)
    {
    }

    int code() const { return m_code; }

private:
    int m_code;
};

enum class HTTPRedirectPolicy {
    // The 3xx answer itself is returned.
    none,
    // Followed up to the request's cap while every target is https; a target with another scheme is not
    // requested: the 3xx answer is returned with that target as the final URL.
    httpsOnly,
    // Followed up to the request's cap, http and https.
    any,
};

struct HTTPHeader {
    std::string name;
    std::string value;

    friend bool operator==(const HTTPHeader&, const HTTPHeader&) = default;
};

struct HTTPRequest {
    std::string method = "GET";
    std::string url;
    // Sent as given, and nothing else: no user agent, no accepted encodings beyond what the caller names.
    std::vector<HTTPHeader> headers;
    std::string body;
    HTTPRedirectPolicy redirects = HTTPRedirectPolicy::httpsOnly;
    int maximumRedirects = 5;
    std::chrono::milliseconds connectTimeout{15'000};
    // Longest wait without any byte moving.
    std::chrono::milliseconds idleTimeout{60'000};
    // Longest time for the whole exchange; zero means no limit.
    std::chrono::milliseconds totalTimeout{0};
    // A longer body fails with dataLengthExceedsMaximum; none means no limit.
    std::optional<std::uint64_t> maximumBodyBytes;
    // Offers gzip and deflate and decodes what comes back; off, no encoding is asked for and bodies stay as sent.
    bool decodeCompressedBodies = false;
};

// When each step of the final exchange ended, in seconds from its start, as the library reports it; a step that
// did not happen is absent (a reused connection has no name look-up, connect or TLS step).
struct HTTPTiming {
    std::optional<double> nameLookupDone;
    std::optional<double> connectDone;
    std::optional<double> tlsDone;
    // The request was about to be sent.
    std::optional<double> requestStart;
    // The first byte of the answer arrived.
    std::optional<double> responseStart;
    // Empty when unknown.
    std::string remoteAddress;
    // "http/1.1", "h2"...; empty when unknown.
    std::string protocolName;

    friend bool operator==(const HTTPTiming&, const HTTPTiming&) = default;
};

struct HTTPResponse {
    int status = 0;
    // The URL of the last answer; after a refused redirect, the target that was not followed.
    std::string finalURL;
    // Header names in lower case, in the order received (of the last answer).
    std::vector<HTTPHeader> headers;
    // Empty when a successful body was streamed to a file.
    std::string body;
    // Filled by transports that can tell.
    std::optional<HTTPTiming> timing;

    std::optional<std::string> header(std::string_view lowercaseName) const;
};

// Bytes received so far and the expected total when the server announced one.
using HTTPProgressHandler = std::function<void(std::uint64_t received, std::optional<std::uint64_t> expected)>;
// Takes a successful body piece by piece as it arrives.
using HTTPBodyConsumer = std::function<void(std::string_view piece)>;

// One exchange at a time per call; an implementation is safe to call from several threads at once. Every failure
// without an HTTP answer throws URLError; a cancellation through the token throws URLError(cancelled).
class HTTPTransport {
public:
    virtual ~HTTPTransport() = default;

    virtual HTTPResponse send(const HTTPRequest& request, const CancellationToken& cancellation = {}) = 0;
    // The body goes to `destination` (created or truncated) as it arrives; on any failure the partial file is
    // removed. A status outside 200-299 leaves no file and returns its body in the response instead.
    virtual HTTPResponse download(const HTTPRequest& request, const std::filesystem::path& destination,
                                  const HTTPProgressHandler& progress = {},
                                  const CancellationToken& cancellation = {}) = 0;
    // The body of a 2xx answer goes to `consume` as it arrives, never held whole (the response's body stays empty);
    // any other answer keeps its body. A consumer that throws ends the exchange, and its exception comes out of the
    // call. The request's body cap counts the streamed bytes too. This default sends and then hands over the body
    // in one piece, for transports that cannot stream.
    virtual HTTPResponse stream(const HTTPRequest& request, const HTTPBodyConsumer& consume,
                                const CancellationToken& cancellation = {});
};

} // namespace tessavane
