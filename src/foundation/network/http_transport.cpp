#include "foundation/network/http_transport.h"

namespace tessavane {

std::optional<std::string> HTTPResponse::header(std::string_view lowercaseName) const
{
    for (const auto& entry : headers) {
        if (entry.name == lowercaseName) {
            return entry.value;
        }
    }
    return std::nullopt;
}

HTTPResponse HTTPTransport::stream(const HTTPRequest& request, const HTTPBodyConsumer& consume,
                                   const CancellationToken& cancellation)
{
    auto response = send(request, cancellation);
    if (response.status >= 200 && response.status <= 299) {
        consume(response.body);
        response.body.clear();
    }
    return response;
}

} // namespace tessavane
