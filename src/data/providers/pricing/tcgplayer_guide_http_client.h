#pragma once

#include "data/providers/pricing/tcgplayer_guide_records.h"
#include "foundation/concurrency/cancellation.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class HTTPTransport;

// Where the price-guide export of TCGplayer category 3 lives. Deployment setting "TESSAVANE_TCGPLAYER_GUIDE_URL"
// replaces the public base; only https is taken, or http on a loopback host for tests and local mirrors.
namespace TCGplayerGuideEndpoint {

inline constexpr std::string_view variable = "TESSAVANE_TCGPLAYER_GUIDE_URL";
inline constexpr std::string_view defaultRoot = "https://tcgcsv.com/tcgplayer/3";

using Lookup = std::function<std::optional<std::string>(std::string_view name)>;
// The default root unless `lookup` gives an acceptable one; an unacceptable value is logged and ignored.
std::string resolveRoot(const Lookup& lookup);
bool isAcceptableRoot(std::string_view url);

} // namespace TCGplayerGuideEndpoint

// The price guide's three documents.
class TCGplayerGuideFetching {
public:
    virtual ~TCGplayerGuideFetching() = default;

    virtual std::vector<TCGplayerGuideGroup> groups(const CancellationToken& cancellation = {}) = 0;
    virtual std::vector<TCGplayerGuideProduct> products(std::int64_t groupID,
                                                        const CancellationToken& cancellation = {}) = 0;
    virtual std::vector<TCGplayerGuidePrice> prices(std::int64_t groupID,
                                                    const CancellationToken& cancellation = {}) = 0;
};

// Reads the export's documents below `root` ("<root>/groups", "<root>/<group>/products", "<root>/<group>/prices")
// with up to `maximumAttempts` requests per document. 429 waits its "Retry-After" (2 s when absent, zero or not a
// plain number; at most 120 s) and 5xx waits 0.4 s per attempt made before the next; a transport or decoding
// failure is repeated after the same waits and the last one rethrown unchanged. Any other status ends the fetch at
// once with apiUnavailable("tcgplayer"), as does a 5xx on the last attempt; 429 on the last attempt throws
// `throttled` with its wait. A cancelled token ends it as AppError::cancelled. Keeps no state; logs nothing.
class TCGplayerGuideHTTPClient final : public TCGplayerGuideFetching {
public:
    static constexpr const char* providerName = "tcgplayer";
    static constexpr std::chrono::seconds maximumRetryAfter{120};
    static constexpr std::chrono::seconds defaultRetryAfter{2};

    struct Options {
        std::string root;
        std::shared_ptr<HTTPTransport> transport;
        int maximumAttempts = 3;
        // Where the waits happen; a plain sleep when empty.
        std::function<void(std::chrono::milliseconds)> sleep;
    };

    explicit TCGplayerGuideHTTPClient(Options options);

    std::vector<TCGplayerGuideGroup> groups(const CancellationToken& cancellation = {}) override;
    std::vector<TCGplayerGuideProduct> products(std::int64_t groupID,
                                                const CancellationToken& cancellation = {}) override;
    std::vector<TCGplayerGuidePrice> prices(std::int64_t groupID, const CancellationToken& cancellation = {}) override;

    // The wait a 429 asks for, from its "Retry-After" header.
    static std::chrono::milliseconds retryAfterWait(std::optional<std::string_view> header);

private:
    // The body of the document at `path` below the root, decoded by `decode`.
    template <typename Result>
    Result fetch(const std::string& path, Result (*decode)(std::string_view), const CancellationToken& cancellation);
    void wait(std::chrono::milliseconds duration, const CancellationToken& cancellation) const;

    Options m_options;
};

} // namespace tessavane
