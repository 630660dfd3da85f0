#pragma once

#include "foundation/concurrency/cancellation.h"
#include "foundation/network/http_transport.h"

#include <optional>
#include <string>

namespace tessavane {

// What one exchange gave back: the body, and the HTTP response when the answer was one (its body moved out).
struct TCGdexTransportResult {
    std::string body;
    std::optional<HTTPResponse> response;
};

// The client's network interface: one prepared request in, the answer out. Throws URLError for failures without
// an answer; safe to call from several threads at once.
class TCGdexTransport {
public:
    virtual ~TCGdexTransport() = default;

    virtual TCGdexTransportResult data(const HTTPRequest& request, const CancellationToken& cancellation) = 0;
};

} // namespace tessavane
