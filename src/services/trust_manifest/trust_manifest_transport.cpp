#include "services/trust_manifest/trust_manifest_transport.h"

#include "foundation/network/http_transport.h"

namespace tessavane {

const char* TrustManifestTransportError::what() const noexcept
{
    switch (m_kind) {
    case Kind::offline:
        return "offline";
    case Kind::timeout:
        return "timeout";
    case Kind::network:
        return "network";
    }
    return "network";
}

TrustManifestFetchResult TrustManifestTransport::fetchOnce(HTTPTransport& http, const std::string& url,
                                                           const CancellationToken& cancellation)
{
    HTTPRequest request;
    request.method = "GET";
    request.url = url;
    request.redirects = HTTPRedirectPolicy::httpsOnly;
    request.maximumRedirects = 5;
    request.idleTimeout = std::chrono::seconds(20);
    request.totalTimeout = std::chrono::seconds(30);
    try {
        HTTPResponse response = http.send(request, cancellation);
        TrustManifestFetchResult result;
        result.statusCode = response.status;
        if (!response.finalURL.empty()) {
            result.finalURL = std::move(response.finalURL);
        }
        result.body = std::move(response.body);
        return result;
    } catch (const URLError& error) {
        using Kind = TrustManifestTransportError::Kind;
        switch (error.code()) {
        case URLErrorCode::timedOut:
            throw TrustManifestTransportError(Kind::timeout);
        case URLErrorCode::notConnectedToInternet:
            throw TrustManifestTransportError(Kind::offline);
        default:
            throw TrustManifestTransportError(Kind::network);
        }
    } catch (const std::exception&) {
        throw TrustManifestTransportError(TrustManifestTransportError::Kind::network);
    }
}

TrustManifestTransport TrustManifestTransport::live(std::shared_ptr<HTTPTransport> http, Dispatch dispatch,
                                                    CancellationToken cancellation)
{
    TrustManifestTransport transport;
    transport.fetch = [http = std::move(http), dispatch = std::move(dispatch),
                       cancellation = std::move(cancellation)](const std::string& url, Completion completion) {
        auto outcome = std::make_shared<TrustManifestFetchOutcome>();
        dispatch(
            [http, url, outcome, cancellation] {
                try {
                    outcome->result = fetchOnce(*http, url, cancellation);
                } catch (...) {
                    outcome->error = std::current_exception();
                }
            },
            [outcome, completion = std::move(completion)] { completion(std::move(*outcome)); });
    };
    return transport;
}

} // namespace tessavane
