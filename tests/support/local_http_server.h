#pragma once

#include "foundation/network/http_transport.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace tessavane::testing {

// One request as the server received it.
struct LocalHTTPRequest {
    std::string method;
    // Without the query.
    std::string path;
    // As sent, with the query.
    std::string target;
    // Lower-case names; what the client sent and nothing of the server's own.
    std::vector<HTTPHeader> headers;
    std::string body;

    std::optional<std::string> header(std::string_view lowercaseName) const;
};

struct LocalHTTPResponse {
    int status = 200;
    std::vector<HTTPHeader> headers;
    std::string body;
    // Waited before answering; cut short when the server stops.
    std::chrono::milliseconds delay{0};
    // When set, the body goes out in pieces of this many bytes with `chunkInterval` between them.
    std::size_t chunkBytes = 0;
    std::chrono::milliseconds chunkInterval{0};
    // Sends the body with chunked transfer encoding, so its length is not announced.
    bool omitContentLength = false;
    // Announces the whole body, sends its first half, then closes the connection.
    bool dropConnection = false;
    // When set, the body is made piece by piece as it is sent (chunked, in place of `body`) until a piece comes back
    // empty: for answers too large to hold.
    std::function<std::string(std::size_t index)> bodyPieces;

    static LocalHTTPResponse text(std::string body, int status = 200);
    static LocalHTTPResponse redirect(std::string location, int status = 302);
};

// An HTTP or HTTPS server on 127.0.0.1 with an ephemeral port, answering the routes a test registers (unknown
// ones get 404) and recording every request. HTTPS uses a self-signed certificate for 127.0.0.1 and "localhost"
// made once per process; give `certificateAuthorityFile()` to the client to trust it.
//
//     LocalHTTPServer server(LocalHTTPServer::Scheme::https);
//     server.route("GET", "/file", LocalHTTPResponse::text("hello"));
//     server.start();
//     CurlHTTPTransport transport({.certificateAuthorityFile = LocalHTTPServer::certificateAuthorityFile()});
//     transport.send({.url = server.url("/file")});
class LocalHTTPServer {
public:
    enum class Scheme { http, https };
    using Handler = std::function<LocalHTTPResponse(const LocalHTTPRequest&)>;

    explicit LocalHTTPServer(Scheme scheme = Scheme::http);
    ~LocalHTTPServer();
    LocalHTTPServer(const LocalHTTPServer&) = delete;
    LocalHTTPServer& operator=(const LocalHTTPServer&) = delete;

    // Routes may be added or replaced at any time. A HEAD request is answered by the GET route.
    void route(std::string method, std::string path, Handler handler);
    void route(std::string method, std::string path, LocalHTTPResponse response);

    // On the given port, or an ephemeral one for 0.
    void start(int port = 0);
    // Also cuts short every waiting delay; called by the destructor.
    void stop();

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
    std::string baseURL() const;
    std::string url(std::string_view path) const;

    std::size_t requestCount(std::string_view path) const;
    std::vector<LocalHTTPRequest> requests() const;
    void clearRequests();

    // A PEM file with the certificate of every HTTPS server of this process.
    static std::filesystem::path certificateAuthorityFile();
    // A port on 127.0.0.1 where nothing listens, so connecting is refused.
    static int unusedPort();

private:
    void handle(const httplib::Request& request, httplib::Response& response);
    // False when the server stopped during the wait.
    bool waitFor(std::chrono::milliseconds duration);

    Scheme m_scheme;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
    std::map<std::pair<std::string, std::string>, Handler> m_routes;
    std::vector<LocalHTTPRequest> m_requests;
    std::map<std::string, std::size_t, std::less<>> m_counts;
};

} // namespace tessavane::testing
