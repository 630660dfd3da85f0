#pragma once

#include <chrono>
#include <exception>
#include <optional>
#include <string>

namespace tessavane {

// A wait a source asks for; nanosecond resolution is ample for retry delays.
using CatalogDuration = std::chrono::nanoseconds;

// Whole and fractional seconds of a duration.
double catalogSeconds(CatalogDuration duration);

// The error value a catalog source throws; the adapter turns it into AppError.
class CatalogProviderError : public std::exception {
public:
    enum class Kind {
        rateLimited,
        server,
        transport,
        decoding,
        unsupportedData,
        syncFailed,
        invalidRequest,
        unauthorized,
        notFound,
        offline,
        cancelled,
    };

    static CatalogProviderError rateLimited(std::optional<CatalogDuration> retryAfter);
    static CatalogProviderError server(int statusCode);
    static CatalogProviderError transport(std::string description);
    static CatalogProviderError decoding(std::string description);
    static CatalogProviderError unsupportedData(std::string description);
    static CatalogProviderError syncFailed(std::string message);
    static CatalogProviderError invalidRequest() { return CatalogProviderError(Kind::invalidRequest); }
    static CatalogProviderError unauthorized() { return CatalogProviderError(Kind::unauthorized); }
    static CatalogProviderError notFound() { return CatalogProviderError(Kind::notFound); }
    static CatalogProviderError offline() { return CatalogProviderError(Kind::offline); }
    static CatalogProviderError cancelled() { return CatalogProviderError(Kind::cancelled); }

    Kind kind() const { return m_kind; }
    std::optional<CatalogDuration> retryAfter() const { return m_retryAfter; }
    // Zero for every case but server.
    int statusCode() const { return m_statusCode; }
    // The text of transport, decoding, unsupportedData and syncFailed; empty otherwise.
    const std::string& text() const { return m_text; }

    // The wait of a rateLimited error in seconds; no value without a wait and for every other case.
    std::optional<double> retryAfterSeconds() const;

    // The case name with its payload, for log lines; not a user-facing text.
    const char* what() const noexcept override;

    friend bool operator==(const CatalogProviderError& lhs, const CatalogProviderError& rhs)
    {
        return lhs.m_kind == rhs.m_kind && lhs.m_retryAfter == rhs.m_retryAfter &&
               lhs.m_statusCode == rhs.m_statusCode && lhs.m_text == rhs.m_text;
    }

private:
    explicit CatalogProviderError(Kind kind, std::string text = {})
        : m_kind(kind)
        , m_text(std::move(text))
    {
    }

    Kind m_kind;
    std::optional<CatalogDuration> m_retryAfter;
    int m_statusCode = 0;
    std::string m_text;
    mutable std::string m_whatCache;
};

} // namespace tessavane
