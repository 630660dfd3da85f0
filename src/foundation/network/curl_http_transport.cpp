/*
 * Runs an HTTP request over libcurl on the calling thread and returns the final answer, or throws
 * a URLError or whatever a caller's callback threw. The public calls differ only in what they hand
 * to Impl::run, which loops once per redirect hop: it builds the headers, sets up the reused easy
 * handle through configure, and drives it in short polls so that cancellation and timeouts are
 * noticed between them. libcurl's callbacks report through a Hop, whose recorded failure outranks
 * libcurl's own result code. Calls share connections through a locked cache held by Impl.
 */
#include "foundation/network/curl_http_transport.h"

#include "foundation/text/text_folding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <curl/curl.h>
#include <exception>
#include <mutex>
#include <string_view>
#include <system_error>

namespace tessavane {
namespace {

using Clock = std::chrono::steady_clock;

// Longest wait in one curl_multi_poll, and so roughly how late a cancellation or a passed deadline
// is noticed while the network is quiet. Socket activity ends the wait earlier.
constexpr std::chrono::milliseconds pollInterval{20};

void initializeCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The wanted name must be passed in lower case, since only the stored names are folded here;
// "Accept" as the argument would never match.
bool hasHeader(const std::vector<HTTPHeader>& headers, std::string_view lowercaseName)
{
    return std::any_of(headers.begin(), headers.end(),
                       [&](const HTTPHeader& header) { return Text::asciiLowercased(header.name) == lowercaseName; });
}

struct EasyHandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MultiHandleDeleter {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct URLHandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

struct URLParts {
    std::string scheme;
    std::string host;
    std::string port;
};

// Gives nothing for a URL libcurl cannot parse; a missing part becomes an empty string. Scheme and
// host are lowercased so that == can compare them, and the default port is filled in: an https URL
// without a port and one with :443 both give "443".
std::optional<URLParts> urlParts(const std::string& url)
{
    std::unique_ptr<CURLU, URLHandleDeleter> handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    auto part = [&](CURLUPart which, unsigned int flags) -> std::string {
        char* value = nullptr;
        if (curl_url_get(handle.get(), which, &value, flags) != CURLUE_OK || value == nullptr) {
            return {};
        }
        // curl_url_get allocates the text, so it is copied and then released with curl_free.
        std::string result(value);
        curl_free(value);
        return result;
    };
    return URLParts{Text::asciiLowercased(part(CURLUPART_SCHEME, 0)), Text::asciiLowercased(part(CURLUPART_HOST, 0)),
                    part(CURLUPART_PORT, CURLU_DEFAULT_PORT)};
}

// Other 3xx statuses, such as 300 and 304, go back to the caller as ordinary answers even if they
// carry a Location header.
bool isFollowedRedirectStatus(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The destination of a download: opened on the first byte of a successful body, removed unless kept.
class FileSink {
public:
    explicit FileSink(std::filesystem::path path)
        : m_path(std::move(path))
    {
    }
    // Covers the path where the transfer throws: the partial file is deleted unless keep()
    // succeeded. If the file could not be opened, m_created is false and nothing is removed.
    ~FileSink()
    {
        if (m_file != nullptr) {
            std::fclose(m_file);
        }
        if (m_created && !m_kept) {
            std::error_code ignored;
            std::filesystem::remove(m_path, ignored);
        }
    }
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    // Does nothing when the file is already open, so write() can call it for every chunk. Mode
    // "wb" empties a file already at the path.
    bool open()
    {
        if (m_file == nullptr) {
            m_file = std::fopen(m_path.c_str(), "wb");
            m_created = m_file != nullptr;
        }
        return m_file != nullptr;
    }
    bool write(const char* data, std::size_t size) { return open() && std::fwrite(data, 1, size, m_file) == size; }
    // Opens the file first, so a successful answer without a body still leaves an empty file.
    // fclose flushes buffered bytes, so a full disk may show up only here; m_kept then stays false
    // and the destructor removes the file. Call it last: a later write() would reopen and truncate
    // the file.
    bool keep()
    {
        if (!open()) {
            return false;
        }
        const bool closed = std::fclose(m_file) == 0;
        m_file = nullptr;
        m_kept = closed;
        return closed;
    }
    // Removes what a redirect hop or a failed answer may have left before the final one.
    void discard()
    {
        if (m_file != nullptr) {
            std::fclose(m_file);
            m_file = nullptr;
        }
        if (m_created) {
            std::error_code ignored;
            std::filesystem::remove(m_path, ignored);
            m_created = false;
        }
    }

private:
    std::filesystem::path m_path;
    std::FILE* m_file = nullptr;
    bool m_created = false;
    bool m_kept = false;
};

// The state one hop's callbacks share with the loop that drives it.
struct Hop {
    // These five pointers are borrowed for one transfer. The sink, progress and consumer may be
    // null; the request and cancellation may not.
    const HTTPRequest* request = nullptr;
    FileSink* sink = nullptr;
    const HTTPProgressHandler* progress = nullptr;
    const HTTPBodyConsumer* consumer = nullptr;
    const CancellationToken* cancellation = nullptr;

    long status = 0;
    std::vector<HTTPHeader> headers;
    std::string body;
    // Counted after content decoding, so it can exceed the Content-Length of a compressed answer.
    std::uint64_t received = 0;
    std::optional<std::uint64_t> expected;
    bool writesToFile = false;
    bool streamsBody = false;
    bool bodyStarted = false;

    // Why this code stopped the transfer, as a URLErrorCode. The first reason wins, because a
    // later one may only be a consequence of the stop.
    std::optional<int> failure;
    std::exception_ptr callbackException;
    Clock::time_point lastActivity = Clock::now();
    curl_off_t lastDownloaded = 0;
    curl_off_t lastUploaded = 0;

    bool isHeadRequest() const { return request->method == "HEAD"; }

    void fail(int code)
    {
        if (!failure) {
            failure = code;
        }
    }

    // Runs at the blank line that closes a header block. A 1xx block is interim, so its headers
    // decide nothing.
    void endOfHeaders()
    {
        if (status < 200) {
            return;
        }
        const auto length = contentLength();
        // Content-Length counts compressed bytes while received counts decoded ones, so a decoded
        // body has no known total to report as progress.
        const bool decoded = request->decodeCompressedBodies && hasHeader(headers, "content-encoding");
        expected = decoded ? std::nullopt : length;
        // Refuses an oversized body before its first byte: with a maximum of 1000, a length of
        // 5000 fails here. A HEAD answer may name a length but sends no body, so it is exempt.
        // Bodies without a length, or that grow when decoded, are caught in onBody.
        if (request->maximumBodyBytes && length && !isHeadRequest() && *length > *request->maximumBodyBytes) {
            fail(URLErrorCode::dataLengthExceedsMaximum);
        }
    }

    // Matches the lowercase name because onHeader folds names before storing them. A value stoull
    // cannot read counts as no length, which leaves onBody's running count as the limit.
    std::optional<std::uint64_t> contentLength() const
    {
        for (const auto& header : headers) {
            if (header.name == "content-length") {
                try {
                    return std::stoull(header.value);
                } catch (const std::exception&) {
                    return std::nullopt;
                }
            }
        }
        return std::nullopt;
    }
};

// libcurl passes one complete header line per call, not null-terminated, hence the view with an
// explicit length. Returning anything but that length aborts the transfer.
size_t onHeader(char* data, size_t size, size_t count, void* context)
{
    auto& hop = *static_cast<Hop*>(context);
    const std::size_t length = size * count;
    hop.lastActivity = Clock::now();
    const std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        // A new answer (after an interim 1xx one): only the last one's headers count.
        hop.headers.clear();
        // "HTTP/1.1 204 No Content" has its first space at index 8, so the three characters from
        // index 9 give 204. A status line without a space gives 0.
        const auto space = line.find(' ');
        hop.status = space == std::string_view::npos ? 0 : std::atol(std::string(line.substr(space + 1, 3)).c_str());
        return length;
    }
    if (Text::trimmedView(line).empty()) {
        hop.endOfHeaders();
        return hop.failure ? 0 : length;
    }
    const auto colon = line.find(':');
    if (colon != std::string_view::npos) {
        hop.headers.push_back({Text::asciiLowercased(Text::trimmedView(line.substr(0, colon))),
                               std::string(Text::trimmedView(line.substr(colon + 1)))});
    }
    return length;
}

// Sends each chunk to one place: the consumer, the file or the memory buffer. Returning 0 stops
// the transfer, and the reason must be stored in failure or callbackException first, or run()
// could report only libcurl's generic write error.
size_t onBody(char* data, size_t size, size_t count, void* context)
{
    auto& hop = *static_cast<Hop*>(context);
    const std::size_t length = size * count;
    hop.lastActivity = Clock::now();
    if (hop.failure) {
        return 0;
    }
    if (hop.cancellation->isCancelled()) {
        hop.fail(URLErrorCode::cancelled);
        return 0;
    }
    // Decided once, at the first chunk, when the status is final. Outside 2xx the body is gathered
    // in memory even for stream and download, so the caller can read an error text from the
    // response.
    if (!hop.bodyStarted) {
        hop.bodyStarted = true;
        hop.writesToFile = hop.sink != nullptr && hop.status >= 200 && hop.status < 300;
        hop.streamsBody = hop.consumer != nullptr && hop.status >= 200 && hop.status < 300;
    }
    hop.received += length;
    // Checked before the chunk is passed on: with a maximum of 10 and 8 bytes received, a chunk of
    // 4 makes 12 and none of it is delivered. Exactly 10 is accepted.
    if (hop.request->maximumBodyBytes && hop.received > *hop.request->maximumBodyBytes) {
        hop.fail(URLErrorCode::dataLengthExceedsMaximum);
        return 0;
    }
    if (hop.streamsBody) {
        try {
            (*hop.consumer)(std::string_view(data, length));
        } catch (...) {
            // Exceptions never cross libcurl: the loop rethrows it.
            hop.callbackException = std::current_exception();
            return 0;
        }
        return length;
    }
    if (!hop.writesToFile) {
        hop.body.append(data, length);
        return length;
    }
    if (!hop.sink->write(data, length)) {
        hop.fail(URLErrorCode::cannotWriteToFile);
        return 0;
    }
    if (hop.progress != nullptr && *hop.progress) {
        try {
            (*hop.progress)(hop.received, hop.expected);
        } catch (...) {
            hop.callbackException = std::current_exception();
            return 0;
        }
    }
    return length;
}

// libcurl calls this even when nothing moves, so only a changed counter counts as activity. It
// keeps a long upload from hitting the idle timeout while no header or body arrives. Returning
// zero lets the transfer continue.
int onTransferInfo(void* context, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto& hop = *static_cast<Hop*>(context);
    if (downloaded != hop.lastDownloaded || uploaded != hop.lastUploaded) {
        hop.lastDownloaded = downloaded;
        hop.lastUploaded = uploaded;
        hop.lastActivity = Clock::now();
    }
    return 0;
}

// The detail comes from the transfer's error buffer, which starts empty and stays so when libcurl
// has nothing to add to its general text.
std::string describe(CURLcode code, const char* detail)
{
    std::string description = curl_easy_strerror(code);
    if (detail != nullptr && *detail != '\0') {
        description += ": ";
        description += detail;
    }
    return description;
}

std::string describeFailure(int code)
{
    switch (code) {
    case URLErrorCode::cancelled:
        return "cancelled";
    case URLErrorCode::timedOut:
        return "timed out";
    case URLErrorCode::dataLengthExceedsMaximum:
        return "body larger than allowed";
    case URLErrorCode::cannotWriteToFile:
        return "cannot write the downloaded file";
    default:
        return "request failed";
    }
}

} // namespace

// The connections and TLS sessions every call of one transport shares: a run of calls to one server handshakes once.
// libcurl asks for the lock of each kind of shared data around every use of it.
class SharedConnectionCache {
public:
    // Without a share object calls still work: handle() is null, configure() skips it and each
    // call opens its own connections. The lock callbacks get this object as their context, so it
    // must keep its address, which is why copying is deleted.
    SharedConnectionCache()
        : m_share(curl_share_init())
    {
        if (m_share == nullptr) {
            return;
        }
        curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, lock);
        curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, unlock);
        curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    // The mutexes are members and still exist while this body runs, so lock callbacks made during
    // the cleanup can use them.
    ~SharedConnectionCache()
    {
        if (m_share != nullptr) {
            curl_share_cleanup(m_share);
        }
    }
    SharedConnectionCache(const SharedConnectionCache&) = delete;
    SharedConnectionCache& operator=(const SharedConnectionCache&) = delete;

    CURLSH* handle() const { return m_share; }

private:
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* context)
    {
        static_cast<SharedConnectionCache*>(context)->mutexFor(data).lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* context)
    {
        static_cast<SharedConnectionCache*>(context)->mutexFor(data).unlock();
    }
    // One mutex per kind of data, so work on cached names need not wait for the connection pool.
    // Locking and unlocking must find the same mutex, so both use this mapping; a kind beyond the
    // array falls back to the first.
    std::mutex& mutexFor(curl_lock_data data)
    {
        const auto index = static_cast<std::size_t>(data);
        return m_mutexes[index < m_mutexes.size() ? index : 0];
    }

    CURLSH* m_share;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> m_mutexes;
};

struct CurlHTTPTransport::Impl {
    Options options;
    // Made before and destroyed after every handle that uses it: the transport outlives its calls.
    std::unique_ptr<SharedConnectionCache> connections = std::make_unique<SharedConnectionCache>();

    // Const because what changes during a transfer is local to the call or sits in the locked
    // cache, which lets several threads use one Impl.
    HTTPResponse run(const HTTPRequest& request, FileSink* sink, const HTTPProgressHandler* progress,
                     const HTTPBodyConsumer* consumer, const CancellationToken& cancellation) const;

    void configure(CURL* easy, Hop& hop, const std::string& url, const std::string& method, const std::string& body,
                   curl_slist* headers, char* errorBuffer, std::optional<std::chrono::milliseconds> remaining) const;

    int failureCode(CURLcode code) const;
};

CurlHTTPTransport::CurlHTTPTransport()
    : CurlHTTPTransport(Options{})
{
}

CurlHTTPTransport::CurlHTTPTransport(Options options)
    : m_impl(std::make_unique<Impl>(Impl{std::move(options)}))
{
    initializeCurlOnce();
}

CurlHTTPTransport::~CurlHTTPTransport() = default;

HTTPResponse CurlHTTPTransport::send(const HTTPRequest& request, const CancellationToken& cancellation)
{
    return m_impl->run(request, nullptr, nullptr, nullptr, cancellation);
}

HTTPResponse CurlHTTPTransport::stream(const HTTPRequest& request, const HTTPBodyConsumer& consume,
                                       const CancellationToken& cancellation)
{
    return m_impl->run(request, nullptr, nullptr, &consume, cancellation);
}

// Only a 2xx answer is kept as the file. If run() throws, the sink goes out of scope unkept and
// deletes the partial file; any other status is returned normally, with its body in memory.
HTTPResponse CurlHTTPTransport::download(const HTTPRequest& request, const std::filesystem::path& destination,
                                         const HTTPProgressHandler& progress, const CancellationToken& cancellation)
{
    FileSink sink(destination);
    auto response = m_impl->run(request, &sink, &progress, nullptr, cancellation);
    if (response.status >= 200 && response.status < 300) {
        if (!sink.keep()) {
            throw URLError(URLErrorCode::cannotWriteToFile, "cannot write the downloaded file");
        }
    } else {
        sink.discard();
    }
    return response;
}

// Codes not listed become badServerResponse. In run(), CURLE_WRITE_ERROR gets here only when no
// callback recorded a reason of its own, because those are thrown first.
int CurlHTTPTransport::urlErrorCode(int curlCode)
{
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OPERATION_TIMEDOUT:
        return URLErrorCode::timedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return URLErrorCode::cannotFindHost;
    case CURLE_COULDNT_CONNECT:
        return URLErrorCode::cannotConnectToHost;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
        return URLErrorCode::networkConnectionLost;
    case CURLE_ABORTED_BY_CALLBACK:
        return URLErrorCode::cancelled;
    case CURLE_URL_MALFORMAT:
        return URLErrorCode::badURL;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return URLErrorCode::unsupportedURL;
    case CURLE_FILESIZE_EXCEEDED:
        return URLErrorCode::dataLengthExceedsMaximum;
    case CURLE_WRITE_ERROR:
        return URLErrorCode::cannotWriteToFile;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return URLErrorCode::serverCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
        return URLErrorCode::secureConnectionFailed;
    default:
        return URLErrorCode::badServerResponse;
    }
}

// Asks about reachability only after a failed look-up or connect. If isNetworkReachable returns
// false, CURLE_COULDNT_CONNECT becomes notConnectedToInternet, while a timeout stays timedOut.
int CurlHTTPTransport::Impl::failureCode(CURLcode code) const
{
    const int mapped = urlErrorCode(code);
    const bool unreachable = mapped == URLErrorCode::cannotFindHost || mapped == URLErrorCode::cannotConnectToHost;
    if (unreachable && options.isNetworkReachable && !options.isNetworkReachable()) {
        return URLErrorCode::notConnectedToInternet;
    }
    return mapped;
}

// Expects a freshly reset handle, since it sets only what this hop needs. libcurl keeps the
// pointers to hop, body, headers and errorBuffer without copying what they point to, so all four
// must outlive the transfer.
void CurlHTTPTransport::Impl::configure(CURL* easy, Hop& hop, const std::string& url, const std::string& method,
                                        const std::string& body, curl_slist* headers, char* errorBuffer,
                                        std::optional<std::chrono::milliseconds> remaining) const
{
    const HTTPRequest& request = *hop.request;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    if (connections->handle() != nullptr) {
        curl_easy_setopt(easy, CURLOPT_SHARE, connections->handle());
    }
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for timeouts; signals are process-wide and do not suit
    // transfers on several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &hop);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &hop);
    // Progress callbacks are off by default; without this line onTransferInfo would never run.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onTransferInfo);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &hop);
    // libcurl reads 0 as its own default connect timeout, so the value is raised to at least 1 ms.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::max<long long>(1, request.connectTimeout.count())));
    if (remaining) {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(1, remaining->count())));
    }
    // This is the lowest version accepted; a newer TLS can still be negotiated.
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (options.certificateAuthorityFile) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, options.certificateAuthorityFile->c_str());
    }
    if (request.decodeCompressedBodies) {
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    }

    if (method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        // Tells libcurl not to wait for a body, which a HEAD answer never sends even when it names
        // a length.
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        if (method != "POST") {
            // Replaces only the verb in the request line; whether a body goes out depends on the
            // POST options below.
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
        // An empty POST, PUT or PATCH still sends a body of length 0, while an empty DELETE sends
        // none. The size is given explicitly because the body may contain zero bytes, where
        // libcurl would otherwise stop counting.
        if (!body.empty() || method == "POST" || method == "PUT" || method == "PATCH") {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
        }
    }
}

namespace {

// libcurl's step times of the finished transfer; a step it did not take (name look-up and connect on a reused
// connection, TLS over plain HTTP) reads zero and is left out.
HTTPTiming timingOf(CURL* easy)
{
    // Turns microseconds into seconds: 250000 gives 0.25. libcurl counts each time from the start
    // of the transfer, so the values are points in time, not the lengths of steps.
    const auto seconds = [easy](CURLINFO info) -> std::optional<double> {
        curl_off_t microseconds = 0;
        if (curl_easy_getinfo(easy, info, &microseconds) != CURLE_OK || microseconds <= 0) {
            return std::nullopt;
        }
        return static_cast<double>(microseconds) / 1e6;
    };
    HTTPTiming timing;
    timing.nameLookupDone = seconds(CURLINFO_NAMELOOKUP_TIME_T);
    timing.connectDone = seconds(CURLINFO_CONNECT_TIME_T);
    timing.tlsDone = seconds(CURLINFO_APPCONNECT_TIME_T);
    timing.requestStart = seconds(CURLINFO_PRETRANSFER_TIME_T);
    timing.responseStart = seconds(CURLINFO_STARTTRANSFER_TIME_T);
    char* address = nullptr;
    long port = 0;
    if (curl_easy_getinfo(easy, CURLINFO_PRIMARY_IP, &address) == CURLE_OK && address != nullptr && *address != 0) {
        timing.remoteAddress = address;
        if (curl_easy_getinfo(easy, CURLINFO_PRIMARY_PORT, &port) == CURLE_OK && port > 0) {
            timing.remoteAddress += ":" + std::to_string(port);
        }
    }
    long version = 0;
    if (curl_easy_getinfo(easy, CURLINFO_HTTP_VERSION, &version) == CURLE_OK) {
        switch (version) {
        case CURL_HTTP_VERSION_1_0:
            timing.protocolName = "http/1.0";
            break;
        case CURL_HTTP_VERSION_1_1:
            timing.protocolName = "http/1.1";
            break;
        case CURL_HTTP_VERSION_2_0:
            timing.protocolName = "h2";
            break;
        case CURL_HTTP_VERSION_3:
            timing.protocolName = "h3";
            break;
        default:
            break;
        }
    }
    return timing;
}

} // namespace

// Each pass of the outer loop is one request. It ends by returning an answer, by throwing, or by
// setting url, method and body for the next hop.
HTTPResponse CurlHTTPTransport::Impl::run(const HTTPRequest& request, FileSink* sink,
                                          const HTTPProgressHandler* progress, const HTTPBodyConsumer* consumer,
                                          const CancellationToken& cancellation) const
{
    std::unique_ptr<CURL, EasyHandleDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiHandleDeleter> multi(curl_multi_init());
    if (!easy || !multi) {
        throw URLError(URLErrorCode::badServerResponse, "cannot start a transfer");
    }

    const auto start = Clock::now();
    const bool hasDeadline = request.totalTimeout.count() > 0;
    // A total timeout of zero or less means no deadline; the maximum time point lets the poll loop
    // compare without a special case.
    const Clock::time_point deadline = hasDeadline ? start + request.totalTimeout : Clock::time_point::max();
    const auto original = urlParts(request.url);

    std::string url = request.url;
    std::string method = request.method;
    std::string body = request.body;
    bool leftOriginalHost = false;
    bool bodyDropped = false;
    int redirectCount = 0;

    while (true) {
        if (cancellation.isCancelled()) {
            throw URLError(URLErrorCode::cancelled, "cancelled");
        }

        std::vector<HTTPHeader> sent;
        for (const auto& header : request.headers) {
            const auto name = Text::asciiLowercased(header.name);
            if ((leftOriginalHost && (name == "authorization" || name == "cookie")) ||
                (bodyDropped && name == "content-type")) {
                continue;
            }
            sent.push_back(header);
        }
        std::unique_ptr<curl_slist, HeaderListDeleter> headerList;
        // Appending to an empty list creates the head; later calls return the same pointer. Hence
        // release() before reset(), which would otherwise free the list it is about to hold. If
        // appending fails, the old list is still owned and gets freed.
        auto append = [&](const std::string& line) {
            curl_slist* extended = curl_slist_append(headerList.get(), line.c_str());
            if (extended == nullptr) {
                throw URLError(URLErrorCode::badServerResponse, "cannot build the request headers");
            }
            headerList.release();
            headerList.reset(extended);
        };
        for (const auto& header : sent) {
            // "Name;" is libcurl's way of sending a header with an empty value.
            append(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
        }
        // A name followed by a bare colon tells libcurl to leave out a header it would add itself.
        // One the caller supplied is kept.
        for (const char* name : {"accept", "expect", "content-type"}) {
            if (!hasHeader(sent, name)) {
                append(std::string(name) + ":");
            }
        }

        Hop hop;
        hop.request = &request;
        hop.sink = sink;
        hop.progress = progress;
        hop.consumer = consumer;
        hop.cancellation = &cancellation;
        char errorBuffer[CURL_ERROR_SIZE] = {};

        std::optional<std::chrono::milliseconds> remaining;
        // The total timeout spans all hops: with 30 s allowed and 12 s spent on the first, the
        // second gets 18 s. Less than a whole millisecond is cut to 0 and counts as timed out.
        if (hasDeadline) {
            remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (remaining->count() <= 0) {
                throw URLError(URLErrorCode::timedOut, "timed out");
            }
        }
        // Clears the last hop's options, including pointers to its destroyed Hop, but keeps live
        // connections for reuse.
        curl_easy_reset(easy.get());
        configure(easy.get(), hop, url, method, body, headerList.get(), errorBuffer, remaining);

        curl_multi_add_handle(multi.get(), easy.get());
        std::optional<CURLcode> result;
        while (true) {
            int running = 0;
            if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
                break;
            }
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
                if (message->msg == CURLMSG_DONE) {
                    result = message->data.result;
                }
            }
            if (result || running == 0) {
                break;
            }
            if (cancellation.isCancelled()) {
                hop.fail(URLErrorCode::cancelled);
                break;
            }
            const auto now = Clock::now();
            // The idle clock starts when the Hop is made, so a silent connect is limited by
            // idleTimeout as well.
            if (now >= deadline || now - hop.lastActivity >= request.idleTimeout) {
                hop.fail(URLErrorCode::timedOut);
                break;
            }
            curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(pollInterval.count()), nullptr);
        }
        curl_multi_remove_handle(multi.get(), easy.get());

        // The order of these checks matters. A callback that returned 0 makes libcurl report a
        // write error, which would hide the consumer's exception or an exceeded size limit behind
        // cannotWriteToFile.
        if (hop.callbackException) {
            std::rethrow_exception(hop.callbackException);
        }
        if (hop.failure) {
            throw URLError(*hop.failure, describeFailure(*hop.failure));
        }
        if (!result) {
            throw URLError(URLErrorCode::badServerResponse, "the transfer ended without a result");
        }
        if (*result != CURLE_OK) {
            throw URLError(failureCode(*result), describe(*result, errorBuffer));
        }

        long status = 0;
        curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
        HTTPResponse response;
        response.status = static_cast<int>(status);
        response.finalURL = url;
        response.headers = std::move(hop.headers);
        response.body = hop.writesToFile ? std::string() : std::move(hop.body);
        // Covers this hop alone; time spent on earlier redirects is not included.
        response.timing = timingOf(easy.get());

        char* target = nullptr;
        if (request.redirects == HTTPRedirectPolicy::none || !isFollowedRedirectStatus(status) ||
            curl_easy_getinfo(easy.get(), CURLINFO_REDIRECT_URL, &target) != CURLE_OK || target == nullptr) {
            return response;
        }
        // Copied because the text belongs to the easy handle, which the next hop resets.
        const std::string next(target);
        const auto nextParts = urlParts(next);
        const bool allowed =
            nextParts && (nextParts->scheme == "https" ||
                          (nextParts->scheme == "http" && request.redirects == HTTPRedirectPolicy::any));
        if (!allowed) {
            // Names the refused target although it was never requested; status, headers and body
            // are still those of the redirect answer.
            response.finalURL = next;
            return response;
        }
        // With a maximum of 3, the fourth redirect throws. A target the policy refuses has already
        // returned above and does not count.
        if (redirectCount >= request.maximumRedirects) {
            throw URLError(URLErrorCode::httpTooManyRedirects, "too many redirects");
        }
        ++redirectCount;
        if (sink != nullptr) {
            sink->discard();
        }
        // A changed port counts as leaving too, so going from https to http on default ports (443
        // to 80) does. The flag is never cleared: a redirect back to the first host does not
        // restore the withheld headers.
        if (!original || nextParts->host != original->host || nextParts->port != original->port) {
            leftOriginalHost = true;
        }
        // Browsers' rule: 303 always, and 301/302 after a POST, continue as a GET without the body.
        if ((status == 303 && method != "HEAD") || ((status == 301 || status == 302) && method == "POST")) {
            method = "GET";
            body.clear();
            // Makes the next hop omit the caller's Content-Type, which would describe a body no
            // longer sent. A 307 or 308 skips this block and repeats the method and body.
            bodyDropped = true;
        }
        url = next;
    }
}

} // namespace tessavane
