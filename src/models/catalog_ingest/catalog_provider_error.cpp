/*
 * Creates provider errors and renders them as text. The factories set the kind together with the
 * one payload that belongs to it, and the readers rely on that pairing. The text from what() is
 * built on demand into a mutable cache, which equality leaves out.
 */
#include "models/catalog_ingest/catalog_provider_error.h"

#include <fmt/format.h>

namespace tessavane {

double catalogSeconds(CatalogDuration duration)
{
    // Splits off the whole seconds so that only the remainder is divided: 1,500,000,000 ns gives 1
    // and 500,000,000, hence 1.5. The cast truncates toward zero, so a negative duration has a
    // negative remainder and still adds up.
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(duration);
    const auto fraction = duration - whole;
    return static_cast<double>(whole.count()) + static_cast<double>(fraction.count()) / 1e9;
}

// An empty wait means that the source limited the rate without saying for how long.
CatalogProviderError CatalogProviderError::rateLimited(std::optional<CatalogDuration> retryAfter)
{
    CatalogProviderError error(Kind::rateLimited);
    error.m_retryAfter = retryAfter;
    return error;
}

CatalogProviderError CatalogProviderError::server(int statusCode)
{
    CatalogProviderError error(Kind::server);
    error.m_statusCode = statusCode;
    return error;
}

CatalogProviderError CatalogProviderError::transport(std::string description)
{
    return CatalogProviderError(Kind::transport, std::move(description));
}

CatalogProviderError CatalogProviderError::decoding(std::string description)
{
    return CatalogProviderError(Kind::decoding, std::move(description));
}

CatalogProviderError CatalogProviderError::unsupportedData(std::string description)
{
    return CatalogProviderError(Kind::unsupportedData, std::move(description));
}

CatalogProviderError CatalogProviderError::syncFailed(std::string message)
{
    return CatalogProviderError(Kind::syncFailed, std::move(message));
}

std::optional<double> CatalogProviderError::retryAfterSeconds() const
{
    if (m_kind != Kind::rateLimited || !m_retryAfter) {
        return std::nullopt;
    }
    return catalogSeconds(*m_retryAfter);
}

// Each call rebuilds the cache, so the returned pointer holds only until the next call on this
// object or its destruction.
const char* CatalogProviderError::what() const noexcept
{
    // Building the text can allocate and throw, and an exception leaving a noexcept function would
    // end the program. The fallback is a literal, which needs no allocation.
    try {
        // There is no default branch, so a new kind needs its own case; without one the cache
        // would keep its previous content.
        switch (m_kind) {
        case Kind::rateLimited:
            // A wait of 1.5 seconds reads "rateLimited(retryAfter: 1.5s)".
            m_whatCache = m_retryAfter ? fmt::format("rateLimited(retryAfter: {}s)", catalogSeconds(*m_retryAfter))
                                       : std::string("rateLimited(retryAfter: nil)");
            break;
        case Kind::server:
            m_whatCache = fmt::format("server(statusCode: {})", m_statusCode);
            break;
        case Kind::transport:
            m_whatCache = "transport(" + m_text + ")";
            break;
        case Kind::decoding:
            m_whatCache = "decoding(" + m_text + ")";
            break;
        case Kind::unsupportedData:
            m_whatCache = "unsupportedData(" + m_text + ")";
            break;
        case Kind::syncFailed:
            m_whatCache = "syncFailed(" + m_text + ")";
            break;
        case Kind::invalidRequest:
            m_whatCache = "invalidRequest";
            break;
        case Kind::unauthorized:
            m_whatCache = "unauthorized";
            break;
        case Kind::notFound:
            m_whatCache = "notFound";
            break;
        case Kind::offline:
            m_whatCache = "offline";
            break;
        case Kind::cancelled:
            m_whatCache = "cancelled";
            break;
        }
    } catch (...) {
        return "CatalogProviderError";
    }
    return m_whatCache.c_str();
}

} // namespace tessavane
