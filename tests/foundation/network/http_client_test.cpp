#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "support/local_http_server.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;
using namespace std::chrono_literals;

class HTTPClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.route("GET", "/image", LocalHTTPResponse::text("bytes"));
        server.route("GET", "/missing", LocalHTTPResponse::text("gone", 404));
        server.route("GET", "/to-http", LocalHTTPResponse::redirect("http://127.0.0.1:1/image"));
        server.route("GET", "/large", LocalHTTPResponse::text(std::string(HTTPClient::maximumBodyBytes + 1, 'x')));
        server.start();
    }

    LocalHTTPServer server{LocalHTTPServer::Scheme::https};
    std::shared_ptr<HTTPTransport> transport = std::make_shared<CurlHTTPTransport>(
        CurlHTTPTransport::Options{.certificateAuthorityFile = LocalHTTPServer::certificateAuthorityFile()});
};

TEST_F(HTTPClientTest, ReturnsTheBodyOfASuccessfulGet)
{
    HTTPClient client(transport, 0ms);
    const auto body = client.getData(server.url("/image"));
    EXPECT_EQ(std::string(body.begin(), body.end()), "bytes");
}

TEST_F(HTTPClientTest, RefusesWhatIsNotAnHttpsBody)
{
    HTTPClient client(transport, 0ms);
    try {
        client.getData("http://127.0.0.1:" + std::to_string(server.port()) + "/image");
        ADD_FAILURE() << "plain http was fetched";
    } catch (const URLError& error) {
        EXPECT_EQ(error.code(), URLErrorCode::unsupportedURL);
    }
    for (const char* path : {"/missing", "/to-http"}) {
        EXPECT_THROW(client.getData(server.url(path)), HTTPStatusError) << path;
    }
    try {
        client.getData(server.url("/large"));
        ADD_FAILURE() << "an oversized body was accepted";
    } catch (const URLError& error) {
        EXPECT_EQ(error.code(), URLErrorCode::dataLengthExceedsMaximum);
    }
    EXPECT_EQ(server.requestCount("/image"), 0u);
}

TEST(HTTPClientPacingTest, SpacesRequestsByTheMinimumInterval)
{
    class EmptyTransport : public HTTPTransport {
    public:
        HTTPResponse send(const HTTPRequest&, const CancellationToken&) override { return {.status = 200}; }
        HTTPResponse download(const HTTPRequest&, const std::filesystem::path&, const HTTPProgressHandler&,
                              const CancellationToken&) override
        {
            return {};
        }
    };
    auto now = HTTPClient::Clock::time_point{} + 1h;
    std::vector<HTTPClient::Clock::duration> waits;
    HTTPClient client(std::make_shared<EmptyTransport>(), 20ms,
                      {.now = [&] { return now; }, .sleep = [&](auto duration) { waits.push_back(duration); }});
    client.getData("https://example.invalid/a");
    client.getData("https://example.invalid/b");
    now += 5ms;
    client.getData("https://example.invalid/c");
    now += 1s;
    client.getData("https://example.invalid/d");
    EXPECT_EQ(waits, (std::vector<HTTPClient::Clock::duration>{20ms, 35ms}));
}

} // namespace
} // namespace tessavane
