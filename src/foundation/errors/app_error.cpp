/*
 * Turns errors into text for two audiences. An AppError gives users a localized sentence chosen by
 * its kind, and gives logs a case line that is built at construction and returned by what(). The
 * free functions accept other exceptions too, falling back to their what() text, or to a fixed
 * phrase when there is no standard exception to ask.
 */
#include "foundation/errors/app_error.h"

#include "foundation/localization/l10n.h"

#include <fmt/format.h>

namespace tessavane {

const char* AppError::localizationKey(Kind kind)
{
    // There is no default label, so compilers that warn about unhandled enumerators can point out
    // a new Kind here.
    switch (kind) {
    case Kind::apiUnavailable:
        return "error.api_unavailable";
    case Kind::throttled:
        return "error.throttled";
    case Kind::malformedProviderResponse:
        return "error.malformed";
    case Kind::database:
        return "error.database";
    case Kind::cache:
        return "error.cache";
    case Kind::notFound:
        return "error.not_found";
    case Kind::syncFailed:
        return "";
    case Kind::offline:
        return "error.offline";
    case Kind::unrecognizedCard:
    case Kind::featureUnavailable:
    case Kind::cancelled:
        return "error.generic";
    case Kind::validation:
        return "error.validation";
    }
    return "error.generic";
}

std::string AppError::errorDescription() const
{
    // Comes before any key lookup, because the message itself is the text to show.
    if (m_kind == Kind::syncFailed) {
        return m_detail;
    }
    if (m_kind == Kind::validation) {
        return L10n::resolved(localizationKey(m_kind), "Invalid input: %@", {m_detail});
    }
    return L10n::text(localizationKey(m_kind));
}

// The constructors call this to fill m_what, so it may read only the members declared before that
// one, which are already initialised.
std::string AppError::debugDescription() const
{
    switch (m_kind) {
    case Kind::apiUnavailable:
        return fmt::format("apiUnavailable(provider: \"{}\")", m_detail);
    case Kind::throttled:
        return m_retryAfter ? fmt::format("throttled(retryAfter: {})", *m_retryAfter)
                            : std::string("throttled(retryAfter: nil)");
    case Kind::malformedProviderResponse:
        return fmt::format("malformedProviderResponse(provider: \"{}\")", m_detail);
    case Kind::database:
        return fmt::format("database(\"{}\")", m_detail);
    case Kind::cache:
        return fmt::format("cache(\"{}\")", m_detail);
    case Kind::notFound:
        return fmt::format("notFound(\"{}\")", m_detail);
    case Kind::syncFailed:
        return fmt::format("syncFailed(\"{}\")", m_detail);
    case Kind::offline:
        return "offline";
    case Kind::unrecognizedCard:
        return "unrecognizedCard";
    case Kind::featureUnavailable:
        return "featureUnavailable";
    case Kind::cancelled:
        return "cancelled";
    case Kind::validation:
        return fmt::format("validation(\"{}\")", m_detail);
    }
    return "unknown";
}

const char* AppError::what() const noexcept
{
    // The pointer refers to this object's own string, so it must not be used after the error is
    // destroyed or assigned to.
    return m_what.c_str();
}

std::string describeError(const std::exception& error)
{
    return error.what();
}

std::string localizedErrorDescription(const std::exception& error)
{
    // The pointer form of dynamic_cast gives null for other types instead of throwing. An AppError
    // is singled out because its what() holds the log line.
    if (const auto* appError = dynamic_cast<const AppError*>(&error)) {
        return appError->errorDescription();
    }
    return error.what();
}

std::string describeError(const std::exception_ptr& failure)
{
    // Rethrowing a null exception_ptr is undefined. describeCurrentException passes null when
    // called outside a handler.
    if (!failure) {
        return "unknown error";
    }
    // An exception_ptr gives no direct access to its exception, so rethrowing is the way to reach
    // its type and text.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return describeError(error);
    } catch (...) {
        return "unknown error";
    }
}

std::string describeCurrentException()
{
    return describeError(std::current_exception());
}

} // namespace tessavane
