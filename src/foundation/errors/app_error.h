#pragma once

#include <exception>
#include <optional>
#include <string>
#include <variant>

namespace tessavane {

// The general error value, thrown where no area-specific error type fits.
class AppError : public std::exception {
public:
    enum class Kind {
        apiUnavailable,
        throttled,
        malformedProviderResponse,
        database,
        cache,
        notFound,
        syncFailed,
        offline,
        unrecognizedCard,
        featureUnavailable,
        cancelled,
        // The user's input broke a rule (a quantity of zero, a location inside itself); nothing failed.
        validation,
    };

    static AppError apiUnavailable(std::string provider) { return {Kind::apiUnavailable, std::move(provider)}; }
    static AppError throttled(std::optional<double> retryAfter) { return AppError{retryAfter}; }
    static AppError malformedProviderResponse(std::string provider)
    {
        return {Kind::malformedProviderResponse, std::move(provider)};
    }
    static AppError database(std::string detail) { return {Kind::database, std::move(detail)}; }
    static AppError cache(std::string detail) { return {Kind::cache, std::move(detail)}; }
    static AppError notFound(std::string detail) { return {Kind::notFound, std::move(detail)}; }
    static AppError syncFailed(std::string message) { return {Kind::syncFailed, std::move(message)}; }
    static AppError offline() { return {Kind::offline, {}}; }
    static AppError unrecognizedCard() { return {Kind::unrecognizedCard, {}}; }
    static AppError featureUnavailable() { return {Kind::featureUnavailable, {}}; }
    static AppError cancelled() { return {Kind::cancelled, {}}; }
    static AppError validation(std::string reason) { return {Kind::validation, std::move(reason)}; }

    Kind kind() const { return m_kind; }
    // Provider name, detail or message; empty for cases without a text payload.
    const std::string& detail() const { return m_detail; }
    std::optional<double> retryAfter() const { return m_retryAfter; }

    // Localized description, looked up when called; syncFailed describes itself with its message, validation
    // with the localized "invalid input" text followed by its reason.
    std::string errorDescription() const;
    // Case name with its payload, for log lines.
    std::string debugDescription() const;
    const char* what() const noexcept override;

    static const char* localizationKey(Kind kind);

    friend bool operator==(const AppError& lhs, const AppError& rhs)
    {
        return lhs.m_kind == rhs.m_kind && lhs.m_detail == rhs.m_detail && lhs.m_retryAfter == rhs.m_retryAfter;
    }

private:
    AppError(Kind kind, std::string detail)
        : m_kind(kind)
        , m_detail(std::move(detail))
        , m_what(debugDescription())
    {
    }
    explicit AppError(std::optional<double> retryAfter)
        : m_kind(Kind::throttled)
        , m_retryAfter(retryAfter)
        , m_what(debugDescription())
    {
    }

    Kind m_kind;
    std::string m_detail;
    std::optional<double> m_retryAfter;
    // Built once, so what() on an error shared between threads (a rethrown exception_ptr) writes nothing.
    std::string m_what;
};

// The description of any thrown value, as log lines and error messages show it.
std::string describeError(const std::exception& error);
// What the user is told of a failure: an AppError's localized description, any other error's own text.
std::string localizedErrorDescription(const std::exception& error);
std::string describeError(const std::exception_ptr& failure);
std::string describeCurrentException();

} // namespace tessavane
