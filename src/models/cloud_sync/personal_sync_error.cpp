/*
 * Builds the values of the provider's error and the text they show. The factories pass through the
 * one private constructor, which stores the parts and then has describe() turn them into a
 * finished string, so what() only hands out a pointer to text the error owns.
 */
#include "models/cloud_sync/personal_sync_error.h"

#include <fmt/format.h>

namespace tessavane {
namespace {

std::string describe(PersonalSyncError::Kind kind, const std::string& text,
                     std::optional<CloudSyncFailureClass> failureClass, std::optional<double> retryAfter)
{
    using Kind = PersonalSyncError::Kind;
    switch (kind) {
    case Kind::transient:
        return "PersonalSyncError.transient(" + text + ")";
    case Kind::classified:
        // A delay of 2.5 prints as "retryAfter: 2.5" and an absent one as "retryAfter: none"; an
        // absent class is written as unknown.
        return fmt::format("PersonalSyncError.classified({}, retryAfter: {}, {})",
                           CloudSyncFailureClasses::rawValue(failureClass.value_or(CloudSyncFailureClass::unknown)),
                           retryAfter ? fmt::format("{}", *retryAfter) : std::string("none"), text);
    case Kind::accountUnavailable:
        return "PersonalSyncError.accountUnavailable";
    case Kind::restricted:
        return "PersonalSyncError.restricted";
    case Kind::tokenExpired:
        return "PersonalSyncError.tokenExpired";
    case Kind::cancelled:
        return "PersonalSyncError.cancelled";
    }
    return "PersonalSyncError";
}

} // namespace

// Members are initialised in declaration order, so m_description has to stay declared last:
// describe() reads the other four, and text has already been moved into m_text.
PersonalSyncError::PersonalSyncError(Kind kind, std::string text, std::optional<CloudSyncFailureClass> failureClass,
                                     std::optional<double> retryAfter)
    : m_kind(kind)
    , m_text(std::move(text))
    , m_failureClass(failureClass)
    , m_retryAfter(retryAfter)
    , m_description(describe(m_kind, m_text, m_failureClass, m_retryAfter))
{
}

PersonalSyncError PersonalSyncError::transient(std::string message)
{
    return PersonalSyncError(Kind::transient, std::move(message));
}

PersonalSyncError PersonalSyncError::classified(CloudSyncFailureClass failureClass, std::optional<double> retryAfter,
                                                std::string diagnostic)
{
    return PersonalSyncError(Kind::classified, std::move(diagnostic), failureClass, retryAfter);
}

} // namespace tessavane
