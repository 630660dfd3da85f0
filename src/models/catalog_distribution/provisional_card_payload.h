#pragma once

#include <optional>
#include <string>

namespace tessavane {

// What a user-created card's stored provider JSON tells about its identity. The writers of user-created cards decide
// what they store, so anything unreadable simply gives absent fields.
struct ProvisionalCardPayload {
    // "seriesName" when it is a text that is not blank; kept untrimmed.
    std::optional<std::string> seriesName;
    // "stableProviderCardID" when it is a text, else "providerCardID" when that is one.
    std::optional<std::string> stableProviderCardID;

    static ProvisionalCardPayload fields(const std::optional<std::string>& providerRawJSON);

    friend bool operator==(const ProvisionalCardPayload&, const ProvisionalCardPayload&) = default;
};

} // namespace tessavane
