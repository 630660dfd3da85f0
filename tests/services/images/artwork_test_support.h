/*
 * Lets an artwork test make a picture, serve it from a local server, point a card's row at its
 * address and have an image cache fetch it. The asset client and the cache's plain HTTP client
 * share one transport, set up with the local server's certificate authority. The asset client's
 * requests go through a scheduler whose clock the test can reach as a member.
 */
#pragma once

#include "data/database/statement_values.h"
#include "data/providers/tcgdex/client/tcgdex_asset_client.h"
#include "data/providers/tcgdex/scheduling/http_tcgdex_transport.h"
#include "data/providers/tcgdex/tcgdex_test_support.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "services/images/image_cache_manager.h"
#include "support/local_http_server.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <webp/encode.h>

namespace tessavane::testing {

// A lossless WebP of one colour.
inline std::vector<std::uint8_t> artworkWebP(int width, int height, std::uint8_t shade = 90)
{
    // Each byte starts as the shade, then every fourth one, the alpha, becomes 255. With the
    // default a pixel is 90, 90, 90, 255: an opaque grey.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), shade);
    for (std::size_t index = 3; index < pixels.size(); index += 4) {
        pixels[index] = 255;
    }
    std::uint8_t* output = nullptr;
    // The rows are packed, so the stride is width * 4. The encoder allocates the output, which is
    // why it is copied and then given back with WebPFree. A failed encoding returns 0 and ends as
    // an empty vector.
    const auto size = WebPEncodeLosslessRGBA(pixels.data(), width, height, width * 4, &output);
    std::vector<std::uint8_t> bytes(output, output + size);
    WebPFree(output);
    return bytes;
}

inline std::string asText(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// The TCGdex asset client, serving the test's own server as its picture host.
class LoopbackAssetClient final : public TCGdexAssetClient {
public:
    // The base class is initialized before the member, so the root is parsed from baseURL before
    // the string is moved away.
    LoopbackAssetClient(std::shared_ptr<TCGdexRequestScheduler> scheduler, std::shared_ptr<TCGdexTransport> transport,
                        std::string baseURL)
        : TCGdexAssetClient(std::move(scheduler), std::move(transport), TCGdexAssetRoot::parse(baseURL))
        , m_baseURL(std::move(baseURL))
    {
    }
    // The added slash ends the match at the base: without it, a base ending in :443 would also
    // accept an address with :4430.
    bool canFetch(const std::string& url) const override { return url.starts_with(m_baseURL + "/"); }

private:
    std::string m_baseURL;
};

// An HTTPS picture host on 127.0.0.1 behind the TCGdex scheduler on a test clock, and an image cache over the
// fixture's storage root that downloads from it.
class ArtworkHost {
public:
    explicit ArtworkHost(const std::filesystem::path& root)
    {
        // Started before its address is read for the asset client below.
        server.start();
        auto transport = std::make_shared<CurlHTTPTransport>(
            CurlHTTPTransport::Options{.certificateAuthorityFile = LocalHTTPServer::certificateAuthorityFile()});
        assets = std::make_shared<LoopbackAssetClient>(scheduler, std::make_shared<HTTPTCGdexTransport>(transport, 20),
                                                       server.baseURL());
        cache =
            ImageCacheManager::create({.rootURL = root,
                                       .client = std::make_shared<HTTPClient>(transport, std::chrono::milliseconds(0)),
                                       .assetClient = assets});
    }

    void serve(const std::string& path, const std::vector<std::uint8_t>& body, int status = 200)
    {
        server.route("GET", path, LocalHTTPResponse::text(asText(body), status));
    }

    LocalHTTPServer server{LocalHTTPServer::Scheme::https};
    // The clock stands before the scheduler that takes it, as members are built in this order. The
    // assets and the cache stay null until the constructor body fills them.
    std::shared_ptr<TestTCGdexClock> clock = std::make_shared<TestTCGdexClock>();
    std::shared_ptr<TCGdexRequestScheduler> scheduler =
        std::make_shared<TCGdexRequestScheduler>(TCGdexThrottlePolicy::production(), clock);
    std::shared_ptr<LoopbackAssetClient> assets;
    std::shared_ptr<ImageCacheManager> cache;
};

// Points a card's image row of that kind at a remote address.
inline void setRemoteURL(SQLiteDatabase& database, const std::string& cardID, ImageKind kind, const std::string& url)
{
    // The row id is the card id, .image. and the name of the kind. An UPDATE that matches no row
    // changes nothing, so the row has to exist already.
    database.run("UPDATE card_images SET remote_url = ? WHERE id = ?;",
                 bindValues(url, cardID + ".image." + std::string(toString(kind))));
}

} // namespace tessavane::testing
