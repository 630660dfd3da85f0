/*
 * Sends a catalogue request through the wrapped HTTP transport and hands back the decoded body
 * separately from the response that carried it. The entry point copies the request, overrides the
 * parts that set method, limits and redirects, sends it, then unpacks the body according to its
 * content-encoding header. The offline check, the send and the decoding share one try block, so a
 * standard exception from any of them is logged with its duration and rethrown.
 */
#include "packages/tcgdex_provider/scheduling/http_tcgdex_transport.h"

#include "domain/models/catalog_ingest/catalog_provider_error.h"
#include "packages/tcgdex_provider/client/tcgdex_log.h"

#include <chrono>
#include <fmt/format.h>
#include <utility>
#include <zlib.h>

namespace tessavane {
namespace {

// Decoded with zlib: gzip and zlib-wrapped or raw deflate; a body already decoded below passes unchanged.
std::string decodedBody(std::string body, const std::optional<std::string>& encoding)
{
    if (!encoding || body.empty()) {
        return body;
    }
    const bool gzip = *encoding == "gzip" || *encoding == "x-gzip";
    const bool deflate = *encoding == "deflate";
    if (!gzip && !deflate) {
        return body;
    }
    const auto first = static_cast<unsigned char>(body[0]);
    const bool looksGzip = body.size() >= 2 && first == 0x1F && static_cast<unsigned char>(body[1]) == 0x8B;
    // A zlib stream starts with a low nibble of 8 and a two-byte header divisible by 31: 0x78 0x9C
    // is 30876, which is 31 times 996. Servers send "deflate" both with and without this wrapper,
    // hence the test.
    const bool looksZlib = body.size() >= 2 && (first & 0x0F) == 8 &&
                           ((first << 8) | static_cast<unsigned char>(body[1])) % 31 == 0;
    int windowBits = 0;
    if (gzip) {
        if (!looksGzip) {
            return body;
        }
        // Adding 16 makes zlib expect a gzip header and trailer; below, a negative value means raw
        // deflate with no header at all.
        windowBits = 16 + MAX_WBITS;
    } else {
        windowBits = looksZlib ? MAX_WBITS : -MAX_WBITS;
    }
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        throw URLError(-1016, "The content could not be decoded.");
    }
    std::string output;
    char buffer[64 * 1024];
    stream.next_in = reinterpret_cast<Bytef*>(body.data());
    stream.avail_in = static_cast<uInt>(body.size());
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            inflateEnd(&stream);
            throw URLError(-1016, "The content could not be decoded.");
        }
        // Only the filled part of the buffer is appended, since the last round seldom fills all 64
        // KiB.
        output.append(buffer, sizeof buffer - stream.avail_out);
        // Checked after every chunk, so a small body that expands enormously is stopped at most
        // one buffer past the limit.
        if (output.size() > HTTPTCGdexTransport::maximumBodyBytes) {
            inflateEnd(&stream);
            throw URLError(URLErrorCode::dataLengthExceedsMaximum, "The decoded body is too large.");
        }
        // Input used up with output space to spare and no end marker means the stream was cut
        // short. A full buffer is different: inflate may still hold output, so the loop goes round
        // again.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            inflateEnd(&stream);
            throw URLError(-1016, "The content could not be decoded.");
        }
    }
    inflateEnd(&stream);
    return output;
}

std::chrono::milliseconds milliseconds(double seconds)
{
    // Fractions of a millisecond are cut off: 2.5 seconds gives 2500, 0.0004 gives 0.
    return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
}

} // namespace

HTTPTCGdexTransport::HTTPTCGdexTransport(std::shared_ptr<HTTPTransport> transport, double timeoutSeconds,
                                         std::function<bool()> isConnected)
    : m_transport(std::move(transport))
    , m_timeoutSeconds(timeoutSeconds)
    , m_isConnected(std::move(isConnected))
{
}

TCGdexTransportResult HTTPTCGdexTransport::data(const HTTPRequest& request, const CancellationToken& cancellation)
{
    const auto start = std::chrono::steady_clock::now();
    try {
        if (m_isConnected && !m_isConnected()) {
            throw URLError(URLErrorCode::notConnectedToInternet, "The Internet connection appears to be offline.");
        }
        // The overrides go onto a copy, so the caller's request stays as it was and the catch
        // block can still log its URL.
        auto sent = request;
        sent.method = "GET";
        sent.body.clear();
        sent.redirects = HTTPRedirectPolicy::httpsOnly;
        sent.maximumRedirects = maximumRedirects;
        sent.idleTimeout = milliseconds(m_timeoutSeconds);
        sent.totalTimeout = milliseconds(m_timeoutSeconds);
        // Connecting may not be allowed longer than the whole exchange.
        sent.connectTimeout = std::min(sent.connectTimeout, sent.totalTimeout);
        sent.maximumBodyBytes = maximumBodyBytes;
        auto response = m_transport->send(sent, cancellation);
        TCGdexTransportResult result;
        result.body = decodedBody(std::move(response.body), response.header("content-encoding"));
        // The moved-from string has an unspecified value, so it is emptied before the response is
        // stored; the body is found only in result.body.
        response.body.clear();
        result.response = std::move(response);
        return result;
    } catch (const std::exception& error) {
        const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        TCGdexLog::error("[TCGdexNetwork] transport-failure url=" + (request.url.empty() ? "?" : request.url) + " " +
                         describe(error) + " duration=" + TCGdexLog::elapsedText(elapsed));
        // A bare throw passes on the same exception object, so callers can still tell a URLError
        // from a cancellation.
        throw;
    }
}

std::string HTTPTCGdexTransport::describe(const std::exception& error)
{
    // The specific types are tried first; whatever matches neither is reported as a plain Error
    // with code 0.
    if (const auto* urlError = dynamic_cast<const URLError*>(&error)) {
        return fmt::format("domain=URLError code={} description={} urlCode={}", urlError->code(), urlError->what(),
                           urlError->code());
    }
    if (dynamic_cast<const CancellationError*>(&error) != nullptr) {
        return fmt::format("domain=Cancellation code=0 description={}", error.what());
    }
    return fmt::format("domain=Error code=0 description={}", error.what());
}

} // namespace tessavane
