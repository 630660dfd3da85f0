/*
 * Checks how the telemetry client turns each outcome of a request into one reply, and what it puts
 * on the wire. The first tests use a recording service with scripted statuses, where a request can
 * be inspected field by field. The fixture further down repeats the main cases over TLS through
 * the curl transport and a local server, which shows that redirects and refused connections behave
 * the same with real sockets. Both halves share one helper that picks the client call from the
 * method name.
 */
#include "foundation/network/curl_http_transport.h"
#include "services/install/desktop_install_telemetry_client.h"
#include "services/install/recorded_registration_service.h"
#include "support/local_http_server.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Reply = DesktopInstallServerReply;

const std::string desktopInstallTelemetryClientEndpoint = "https://register.example.test/v1/installations";
// Parentheses matter here: this is 43 copies of S, whereas braces would build a two-character
// string.
const std::string secret(43, 'S');
// Written in capitals on purpose of the body checks, which expect the lowercase form. The
// dereference relies on the literal being a valid UUID.
const UUID id = *UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
const DesktopInstallVersionSnapshot versions{"1.4.2", "57", "12.0.0"};

// Picks the client call by method name; anything but POST and PATCH becomes a deletion. The POST
// carries no address and the PATCH carries one.
Reply send(const DesktopInstallTelemetryClient& client, const std::string& method, const std::string& url)
{
    if (method == "POST") {
        return client.registerInstallation(url, id, versions, secret, std::nullopt);
    }
    if (method == "PATCH") {
        return client.updateEmail(url, id, secret, std::string("a@b.c"));
    }
    return client.deleteInstallation(url, id, secret);
}

TEST(DesktopInstallTelemetryClientTest, MapsEachAnswerToItsReply)
{
    struct Case {
        std::string method;
        int status;
        Reply expected;
    };
    // The method matters for success: 2xx reads as registered, emailUpdated or deleted. A 404 is
    // notFound for POST and DELETE alike, and 400 and 409 are rejected. Statuses 1xx, 3xx and 5xx
    // are unavailable. Status 0 makes the recorder throw, so that case also shows the client
    // catching the error instead of passing it on.
    const Case cases[] = {
        {"POST", 201, Reply::registered},    {"POST", 204, Reply::registered},  {"PATCH", 200, Reply::emailUpdated},
        {"DELETE", 200, Reply::deleted},     {"DELETE", 404, Reply::notFound},  {"POST", 404, Reply::notFound},
        {"POST", 409, Reply::rejected},      {"PATCH", 400, Reply::rejected},   {"POST", 301, Reply::unavailable},
        {"DELETE", 302, Reply::unavailable}, {"POST", 500, Reply::unavailable}, {"PATCH", 503, Reply::unavailable},
        {"POST", 101, Reply::unavailable},   {"POST", 0, Reply::unavailable},
    };
    for (const auto& [method, status, expected] : cases) {
        // A new recorder per case keeps the script and the request count separate.
        testing::RecordedRegistrationService desktopInstallTelemetryClientService;
        desktopInstallTelemetryClientService.statuses = {status};
        EXPECT_EQ(send(desktopInstallTelemetryClientService.client(), method, desktopInstallTelemetryClientEndpoint),
                  expected)
            << method << " " << status;
        // One request even after 500 or 503: the client itself does not retry, which leaves
        // retries to its caller.
        ASSERT_EQ(desktopInstallTelemetryClientService.requests.size(), 1u);
        EXPECT_EQ(desktopInstallTelemetryClientService.requests[0].method, method);
    }
}

TEST(DesktopInstallTelemetryClientTest, NeverContactsAURLThatIsNotHTTPS)
{
    // Covers plain HTTP, another scheme and a string with no scheme. The recorder would answer
    // 200, so unavailable together with an empty request list proves that the check runs before
    // the transport.
    for (const std::string url : {"http://register.example.test/v1", "ftp://register.example.test/", "register"}) {
        testing::RecordedRegistrationService desktopInstallTelemetryClientService;
        for (const std::string method : {"POST", "PATCH", "DELETE"}) {
            EXPECT_EQ(send(desktopInstallTelemetryClientService.client(), method, url), Reply::unavailable) << url;
        }
        EXPECT_TRUE(desktopInstallTelemetryClientService.requests.empty()) << url;
    }
    // Schemes are compared without regard to case, so capitals must not be refused.
    testing::RecordedRegistrationService desktopInstallTelemetryClientService;
    EXPECT_EQ(send(desktopInstallTelemetryClientService.client(), "POST", "HTTPS://register.example.test/v1"),
              Reply::registered);
}

TEST(DesktopInstallTelemetryClientTest, SendsOnlyTheContentTypeNeverFollowsRedirectsAndBoundsTheWait)
{
    testing::RecordedRegistrationService desktopInstallTelemetryClientService;
    send(desktopInstallTelemetryClientService.client(), "POST", desktopInstallTelemetryClientEndpoint);
    // The reference points into the recorder's vector and holds only while no further request is
    // recorded.
    const HTTPRequest& request = desktopInstallTelemetryClientService.requests.at(0);
    EXPECT_EQ(request.url, desktopInstallTelemetryClientEndpoint);
    // Compares the whole list, so an added header would fail here.
    EXPECT_EQ(request.headers, (std::vector<HTTPHeader>{{"Content-Type", "application/json"}}));
    EXPECT_EQ(request.redirects, HTTPRedirectPolicy::none);
    // The idle limit ends a stalled transfer after 20 seconds; the total limit ends one that keeps
    // trickling after 30.
    EXPECT_EQ(request.idleTimeout, std::chrono::seconds(20));
    EXPECT_EQ(request.totalTimeout, std::chrono::seconds(30));
}

TEST(DesktopInstallTelemetryClientTest, BodiesCarryTheirKeys)
{
    testing::RecordedRegistrationService desktopInstallTelemetryClientService;
    const DesktopInstallTelemetryClient client = desktopInstallTelemetryClientService.client();
    // The order of these four calls gives the body indexes below: 0 and 1 register, 2 updates the
    // address, 3 deletes.
    client.registerInstallation(desktopInstallTelemetryClientEndpoint, id, versions, secret, std::nullopt);
    client.registerInstallation(desktopInstallTelemetryClientEndpoint, id, versions, secret, std::string("a@b.c"));
    client.updateEmail(desktopInstallTelemetryClientEndpoint, id, secret, std::nullopt);
    client.deleteInstallation(desktopInstallTelemetryClientEndpoint, id, secret);

    // A registration without an address has no email key at all, which gives 6 keys; with an
    // address there are 7.
    const nlohmann::json withoutAddress = desktopInstallTelemetryClientService.body(0);
    EXPECT_EQ(withoutAddress, (nlohmann::json{{"installationId", "e621e1f8-c36c-495a-93fc-0c247a3e6e5f"},
                                              {"appVersion", "1.4.2"},
                                              {"buildNumber", "57"},
                                              {"macosVersion", "12.0.0"},
                                              {"schemaVersion", 1},
                                              {"registrationSecret", secret}}));
    EXPECT_EQ(withoutAddress.size(), 6u);
    EXPECT_EQ(desktopInstallTelemetryClientService.body(1).size(), 7u);
    EXPECT_EQ(desktopInstallTelemetryClientService.body(1)["email"], "a@b.c");
    // An update always states the address, so clearing it sends null. Leaving the key out would
    // not tell the service to forget the old one.
    EXPECT_EQ(desktopInstallTelemetryClientService.body(2),
              (nlohmann::json{{"installationId", "e621e1f8-c36c-495a-93fc-0c247a3e6e5f"},
                              {"schemaVersion", 1},
                              {"registrationSecret", secret},
                              {"email", nullptr}}));
    // A deletion identifies itself by installation and secret and carries no version values.
    EXPECT_EQ(desktopInstallTelemetryClientService.body(3),
              (nlohmann::json{{"installationId", "e621e1f8-c36c-495a-93fc-0c247a3e6e5f"},
                              {"schemaVersion", 1},
                              {"registrationSecret", secret}}));
}

// Runs the live client against a local HTTPS server. The transport is given the test certificate
// authority, without which the server's certificate would not verify.
class DesktopInstallTelemetryClientServerTest : public ::testing::Test {
protected:
    // Must run before a test asks for a URL or sets up a connection; the client member does not
    // need the server to be built.
    void SetUp() override { server.start(); }

    testing::LocalHTTPServer server{testing::LocalHTTPServer::Scheme::https};
    DesktopInstallTelemetryClient client = DesktopInstallTelemetryClient::live(std::make_shared<CurlHTTPTransport>(
        CurlHTTPTransport::Options{testing::LocalHTTPServer::certificateAuthorityFile(), {}}));
};

TEST_F(DesktopInstallTelemetryClientServerTest, MapsTheServersAnswers)
{
    struct Case {
        std::string method;
        int status;
        Reply expected;
    };
    const Case cases[] = {
        {"POST", 201, Reply::registered},  {"POST", 204, Reply::registered},   {"PATCH", 200, Reply::emailUpdated},
        {"DELETE", 204, Reply::deleted},   {"DELETE", 404, Reply::notFound},   {"POST", 409, Reply::rejected},
        {"POST", 500, Reply::unavailable}, {"PATCH", 503, Reply::unavailable},
    };
    for (const auto& [method, status, expected] : cases) {
        // Each case replaces the answer for its method and path, so the second POST case gets 204
        // and not the earlier 201.
        server.route(method, "/v1/installations", testing::LocalHTTPResponse::text("{}", status));
        EXPECT_EQ(send(client, method, server.url("/v1/installations")), expected) << method << " " << status;
    }
    const auto requests = server.requests();
    // As many requests as cases: nothing was repeated over the real transport either.
    ASSERT_EQ(requests.size(), std::size(cases));
    EXPECT_EQ(requests[0].header("content-type"), "application/json");
    // No user agent is sent, so the request does not describe the client beyond what the body
    // says.
    EXPECT_EQ(requests[0].header("user-agent"), std::nullopt);
    EXPECT_EQ(nlohmann::json::parse(requests[0].body)["registrationSecret"], secret);
}

TEST_F(DesktopInstallTelemetryClientServerTest, NeverFollowsARedirect)
{
    // The target would answer 201, so a followed redirect could show up as registered. Unavailable
    // and a count of 0 at the target rule that out.
    server.route("POST", "/v1/elsewhere", testing::LocalHTTPResponse::text("{}", 201));
    // 307 and 308 keep the method and body when followed, so they would hand the secret to the
    // target.
    for (const int status : {301, 302, 307, 308}) {
        server.route("POST", "/v1/installations",
                     testing::LocalHTTPResponse::redirect(server.url("/v1/elsewhere"), status));
        EXPECT_EQ(send(client, "POST", server.url("/v1/installations")), Reply::unavailable) << status;
    }
    EXPECT_EQ(server.requestCount("/v1/elsewhere"), 0u);
}

TEST_F(DesktopInstallTelemetryClientServerTest, ARefusedConnectionIsUnavailable)
{
    // Nothing listens on this port, so the connection is refused and the transport error has to
    // come back as a reply.
    const std::string url = "https://127.0.0.1:" + std::to_string(testing::LocalHTTPServer::unusedPort()) + "/v1";
    EXPECT_EQ(send(client, "POST", url), Reply::unavailable);
}

} // namespace
} // namespace tessavane
