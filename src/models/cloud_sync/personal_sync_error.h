#pragma once

#include "models/cloud_sync/cloud_sync_failure_class.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The error the personal (cloud) sync provider throws.
class PersonalSyncError : public std::exception {
public:
    enum class Kind {
        // Described only by a message; treated as a network failure and retried on a later pass.
        transient,
        // A cloud error sorted into a failure class, with the server's retry-after delay and a diagnostic summary.
        classified,
        accountUnavailable,
        restricted,
        tokenExpired,
        cancelled,
    };

    static PersonalSyncError transient(std::string message);
    static PersonalSyncError classified(CloudSyncFailureClass failureClass, std::optional<double> retryAfter,
                                        std::string diagnostic);
    static PersonalSyncError accountUnavailable() { return PersonalSyncError(Kind::accountUnavailable); }
    static PersonalSyncError restricted() { return PersonalSyncError(Kind::restricted); }
    static PersonalSyncError tokenExpired() { return PersonalSyncError(Kind::tokenExpired); }
    static PersonalSyncError cancelled() { return PersonalSyncError(Kind::cancelled); }
    // The diagnostic of a network failure where the server took the request and sent no answer in time: stored as
    // the last error, so the screens tell it from a server out of reach.
    static constexpr std::string_view serverNotAnswering = "server_not_answering";

    Kind kind() const { return m_kind; }
    // The message of transient, the diagnostic of classified; empty otherwise.
    const std::string& text() const { return m_text; }
    // Only classified errors carry a class.
    std::optional<CloudSyncFailureClass> failureClass() const { return m_failureClass; }
    std::optional<double> retryAfter() const { return m_retryAfter; }

    const char* what() const noexcept override { return m_description.c_str(); }

    friend bool operator==(const PersonalSyncError& lhs, const PersonalSyncError& rhs)
    {
        return lhs.m_kind == rhs.m_kind && lhs.m_text == rhs.m_text && lhs.m_failureClass == rhs.m_failureClass &&
               lhs.m_retryAfter == rhs.m_retryAfter;
    }

private:
    explicit PersonalSyncError(Kind kind, std::string text = {},
                               std::optional<CloudSyncFailureClass> failureClass = std::nullopt,
                               std::optional<double> retryAfter = std::nullopt);

    Kind m_kind;
    std::string m_text;
    std::optional<CloudSyncFailureClass> m_failureClass;
    std::optional<double> m_retryAfter;
    // Built once, so what() on an error shared between threads writes nothing.
    std::string m_description;
};

} // namespace tessavane
