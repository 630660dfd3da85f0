/*
 * Runs an httplib server on a background thread and funnels its requests into handle(), which
 * records each one, looks up a route by method and path, and sends the handler's answer in one of
 * several ways: whole, in timed pieces, chunked or broken off. Routes, recordings, counts and the
 * stop flag are shared between the test's thread and the server's threads, so they are touched
 * only under m_mutex. Call start() before baseURL() or url(), because the port is known only once
 * the socket is bound. stop() raises the flag first, which ends running waits, and then joins the
 * thread.
 */
#include "support/local_http_server.h"

#include "foundation/network/self_signed_certificate.h"
#include "support/test_environment.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace tessavane::testing {
namespace {

// The server's own entries among a request's headers.
constexpr std::string_view connectionDetails[] = {"remote_addr", "remote_port", "local_addr", "local_port"};

std::string lowercased(std::string_view text)
{
    std::string result(text);
    // The unsigned char parameter matters: std::tolower has undefined behaviour for negative
    // values, which a plain char above 0x7F can be.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

void require(bool condition, const char* what)
{
    if (!condition) {
        throw std::runtime_error(std::string("test certificate: ") + what);
    }
}

// A self-signed certificate that is its own authority, made once per process.
struct TestCertificate {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    TemporaryDirectory folder;
    std::filesystem::path pemFile;

    TestCertificate()
    {
        // baseURL() uses the numeric address, so the certificate has to name it as an IP entry.
        // Being an authority lets the same PEM file act as the client's trusted root.
        const auto made = SelfSignedCertificate::make(
            {.commonName = "127.0.0.1", .subjectAltNames = "IP:127.0.0.1,DNS:localhost", .isAuthority = true});
        // A memory BIO reads the text in place without copying it, so `made` must stay alive until
        // parsing is over.
        BIO* keyText = BIO_new_mem_buf(made.privateKeyPEM.data(), static_cast<int>(made.privateKeyPEM.size()));
        key = PEM_read_bio_PrivateKey(keyText, nullptr, nullptr, nullptr);
        BIO_free(keyText);
        BIO* certificateText =
            BIO_new_mem_buf(made.certificatePEM.data(), static_cast<int>(made.certificatePEM.size()));
        certificate = PEM_read_bio_X509(certificateText, nullptr, nullptr, nullptr);
        BIO_free(certificateText);
        // The PEM readers report failure with a null pointer, not an exception, so both results
        // are checked here.
        require(key != nullptr && certificate != nullptr, "PEM");

        pemFile = folder / "local-http-server-ca.pem";
        // Only the certificate is written out; the private key stays in memory.
        writeFile(pemFile, made.certificatePEM);
    }
    ~TestCertificate()
    {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
};

TestCertificate& testCertificate()
{
    // Made on first use, so a process that runs only plain HTTP servers generates no key.
    // Initialisation of a function-local static is thread-safe.
    static TestCertificate certificate;
    return certificate;
}

} // namespace

// Returns the first match, or nothing. handle() stored the names in lower case and the comparison
// is exact, so asking for "Content-Type" finds nothing while "content-type" does.
std::optional<std::string> LocalHTTPRequest::header(std::string_view lowercaseName) const
{
    for (const auto& entry : headers) {
        if (entry.name == lowercaseName) {
            return entry.value;
        }
    }
    return std::nullopt;
}

LocalHTTPResponse LocalHTTPResponse::text(std::string body, int status)
{
    LocalHTTPResponse response;
    response.status = status;
    response.headers = {{"Content-Type", "text/plain"}};
    response.body = std::move(body);
    return response;
}

LocalHTTPResponse LocalHTTPResponse::redirect(std::string location, int status)
{
    LocalHTTPResponse response;
    response.status = status;
    response.headers = {{"Location", std::move(location)}};
    return response;
}

LocalHTTPServer::LocalHTTPServer(Scheme scheme)
    : m_scheme(scheme)
{
    if (scheme == Scheme::https) {
        auto& certificate = testCertificate();
        m_server = std::make_unique<httplib::SSLServer>(certificate.certificate, certificate.key);
    } else {
        m_server = std::make_unique<httplib::Server>();
    }
    // One catch-all handler serves every path, and handle() does the routing. That way routes can
    // change while the server runs, and requests for unknown paths are recorded too. httplib
    // passes HEAD requests to the Get handlers.
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); };
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    m_server->Put(".*", handler);
    m_server->Patch(".*", handler);
    m_server->Delete(".*", handler);
    m_server->Options(".*", handler);
}

LocalHTTPServer::~LocalHTTPServer()
{
    // Destroying a joinable std::thread terminates the process, and the server's threads still use
    // this object, so both have to end first.
    stop();
}

void LocalHTTPServer::route(std::string method, std::string path, Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_routes[{std::move(method), std::move(path)}] = std::move(handler);
}

void LocalHTTPServer::route(std::string method, std::string path, LocalHTTPResponse response)
{
    // The lambda keeps its own copy of the response and returns a fresh copy for every request.
    route(std::move(method), std::move(path), [response](const LocalHTTPRequest&) { return response; });
}

void LocalHTTPServer::start(int port)
{
    // A second call while the thread exists changes nothing, even when it asks for another port.
    if (m_thread.joinable()) {
        return;
    }
    if (!m_server->is_valid()) {
        throw std::runtime_error("local HTTP server: invalid setup");
    }
    // Both ways of binding are reduced to one result: the port, or -1 on failure. If 8080 is asked
    // for but taken, m_port becomes -1 and the check below throws.
    m_port =
        port == 0 ? m_server->bind_to_any_port("127.0.0.1") : (m_server->bind_to_port("127.0.0.1", port) ? port : -1);
    if (m_port <= 0) {
        throw std::runtime_error("local HTTP server: cannot bind");
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() only takes effect on a running server.
    while (!m_server->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void LocalHTTPServer::stop()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex, so a waiter cannot test the flag, miss the notification and then
        // sleep for its full duration. The waits have to end before the join below, since a
        // request still waiting would hold it up.
        m_stopping = true;
    }
    m_stopped.notify_all();
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}

std::string LocalHTTPServer::baseURL() const
{
    return std::string(m_scheme == Scheme::https ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port);
}

std::string LocalHTTPServer::url(std::string_view path) const
{
    return baseURL() + std::string(path);
}

std::size_t LocalHTTPServer::requestCount(std::string_view path) const
{
    std::lock_guard lock(m_mutex);
    // The map's transparent comparator allows a lookup by string_view without building a string.
    // Counts are kept by path without the query, so "/a?x=1" counts towards "/a".
    const auto found = m_counts.find(path);
    return found == m_counts.end() ? 0 : found->second;
}

std::vector<LocalHTTPRequest> LocalHTTPServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void LocalHTTPServer::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
    m_counts.clear();
}

std::filesystem::path LocalHTTPServer::certificateAuthorityFile()
{
    return testCertificate().pemFile;
}

int LocalHTTPServer::unusedPort()
{
    const int socketHandle = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socketHandle < 0) {
        throw std::runtime_error("unusedPort: socket");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reads back. The socket
    // never listens.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    const bool bound = ::bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                       ::getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(socketHandle);
    if (!bound) {
        throw std::runtime_error("unusedPort: bind");
    }
    return ntohs(address.sin_port);
}

bool LocalHTTPServer::waitFor(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_mutex);
    // Spurious wake-ups do not end the wait, because the predicate is tested again each time. If
    // the server is already stopping, this returns false at once.
    return !m_stopped.wait_for(lock, duration, [this] { return m_stopping; });
}

void LocalHTTPServer::handle(const httplib::Request& request, httplib::Response& response)
{
    LocalHTTPRequest recorded{request.method, request.path, request.target, {}, request.body};
    for (const auto& [name, value] : request.headers) {
        auto lowercaseName = lowercased(name);
        if (std::find(std::begin(connectionDetails), std::end(connectionDetails), lowercaseName) ==
            std::end(connectionDetails)) {
            recorded.headers.push_back({std::move(lowercaseName), value});
        }
    }

    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        // Recorded before the answer is made, so a client that has its response also finds its
        // request in requests(). Requests that end in 404 are recorded as well.
        m_requests.push_back(recorded);
        ++m_counts[request.path];
        auto found = m_routes.find({request.method, request.path});
        // A route registered for HEAD itself comes first; the GET route is only the fallback.
        if (found == m_routes.end() && request.method == "HEAD") {
            found = m_routes.find({"GET", request.path});
        }
        if (found != m_routes.end()) {
            // Copied out so that it runs without the lock: a handler may call route() or
            // requests() without deadlock, a slow one does not block other requests, and replacing
            // the route meanwhile does not destroy it.
            handler = found->second;
        }
    }
    const LocalHTTPResponse answer = handler ? handler(recorded) : LocalHTTPResponse::text("not found", 404);
    if (answer.delay.count() > 0) {
        waitFor(answer.delay);
    }

    response.status = answer.status;
    std::string contentType = "application/octet-stream";
    for (const auto& header : answer.headers) {
        // The content type is kept apart because the provider calls below take it as an argument.
        // If it is given more than once, the last value wins.
        if (lowercased(header.name) == "content-type") {
            contentType = header.value;
        } else {
            response.set_header(header.name, header.value);
        }
    }
    // The first matching mode wins: bodyPieces, then dropConnection, then omitContentLength, then
    // chunkBytes with a non-empty body.
    if (answer.bodyPieces) {
        auto pieces = answer.bodyPieces;
        // The index lives on the heap because the provider is called repeatedly after handle() has
        // returned. Pieces are asked for as 0, 1, 2 and so on.
        auto next = std::make_shared<std::size_t>(0);
        response.set_chunked_content_provider(contentType, [pieces, next](size_t, httplib::DataSink& sink) {
            const auto piece = pieces((*next)++);
            if (piece.empty()) {
                sink.done();
                return true;
            }
            return sink.write(piece.data(), piece.size());
        });
    } else if (answer.dropConnection) {
        // `answer` is gone by the time the provider runs, so the provider shares ownership of a
        // copy of the body.
        auto body = std::make_shared<std::string>(answer.body);
        response.set_content_provider(body->size(), contentType,
                                      [body](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset == 0) {
                                              // For a 10-byte body, 10 bytes are announced and 5
                                              // are sent; returning false then makes httplib give
                                              // up the connection.
                                              sink.write(body->data(), body->size() / 2);
                                          }
                                          return false;
                                      });
    } else if (answer.omitContentLength) {
        auto body = std::make_shared<std::string>(answer.body);
        // Without chunkBytes the whole body is one chunk. With 10 bytes and chunkBytes 4, the
        // calls come at offsets 0, 4 and 8 and send 4, 4 and 2 bytes; the call at offset 10 ends
        // the body.
        const auto chunkBytes = answer.chunkBytes > 0 ? answer.chunkBytes : std::max<std::size_t>(body->size(), 1);
        const auto interval = answer.chunkInterval;
        response.set_chunked_content_provider(
            contentType, [this, body, chunkBytes, interval](size_t offset, httplib::DataSink& sink) {
                if (offset >= body->size()) {
                    sink.done();
                    return true;
                }
                if (offset > 0 && !waitFor(interval)) {
                    return false;
                }
                return sink.write(body->data() + offset, std::min(chunkBytes, body->size() - offset));
            });
    } else if (answer.chunkBytes > 0 && !answer.body.empty()) {
        auto body = std::make_shared<std::string>(answer.body);
        const auto chunkBytes = answer.chunkBytes;
        const auto interval = answer.chunkInterval;
        response.set_content_provider(
            body->size(), contentType,
            [this, body, chunkBytes, interval](size_t offset, size_t, httplib::DataSink& sink) {
                // The first piece goes out at once and each later one waits first. A stop during
                // the wait aborts the transfer. No end test is needed here, because httplib stops
                // asking once the announced length is sent.
                if (offset > 0 && !waitFor(interval)) {
                    return false;
                }
                return sink.write(body->data() + offset, std::min(chunkBytes, body->size() - offset));
            });
    } else if (answer.status == 204 || answer.status == 304) {
        // These answers carry no body: bytes after them would be read as the start of the next answer on the same
        // connection.
        response.set_header("Content-Type", contentType);
    } else {
        response.set_header("Content-Type", contentType);
        response.body = answer.body;
    }
}

} // namespace tessavane::testing
