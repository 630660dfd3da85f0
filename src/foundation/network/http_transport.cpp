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

} // namespace tessavane
