#pragma once

#include "foundation/network/http_transport.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace tessavane {

// The HTTP transport over libcurl. Each call runs its own easy handle; the calls of one transport share a cache of
// open connections, TLS sessions and name look-ups (under locks, so calls from several threads may run at once), so a
// run of requests to one server connects and handshakes once.
//
// What goes on the wire is the caller's headers plus the framing libcurl needs (Host, Content-Length); libcurl's
// own "Accept", "Expect: 100-continue" and form "Content-Type" are suppressed, no user agent is sent, cookies are
// never kept, and "Accept-Encoding" appears only with `decodeCompressedBodies`. Redirects are followed here, not by
// libcurl, so a target outside the policy is never requested; "authorization" and "cookie" headers are dropped when
// a redirect leaves the original host. Proxies: libcurl's default stays, so the http_proxy, https_proxy and no_proxy
// environment variables are honoured.
class CurlHTTPTransport : public HTTPTransport {
public:
    struct Options {
        // A PEM file of certificates trusted in addition to the system's certificate folder (tests trust their own
        // self-signed server with it); none uses the system store alone.
        std::optional<std::filesystem::path> certificateAuthorityFile;
        // Asked when a host cannot be resolved or connected to; false turns the failure into
        // notConnectedToInternet. None leaves those failures as they are.
        std::function<bool()> isNetworkReachable;
    };

    CurlHTTPTransport();
    explicit CurlHTTPTransport(Options options);
    ~CurlHTTPTransport() override;
    CurlHTTPTransport(const CurlHTTPTransport&) = delete;
    CurlHTTPTransport& operator=(const CurlHTTPTransport&) = delete;

    HTTPResponse send(const HTTPRequest& request, const CancellationToken& cancellation = {}) override;
    HTTPResponse download(const HTTPRequest& request, const std::filesystem::path& destination,
                          const HTTPProgressHandler& progress = {},
                          const CancellationToken& cancellation = {}) override;
    HTTPResponse stream(const HTTPRequest& request, const HTTPBodyConsumer& consume,
                        const CancellationToken& cancellation = {}) override;

    // The URL error code for a libcurl result code (CURLcode), for failures that carry no reason of our own.
    static int urlErrorCode(int curlCode);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tessavane
