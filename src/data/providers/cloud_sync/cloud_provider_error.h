#pragma once

#include "models/cloud_sync/personal_sync_record.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// An error of the cloud database as the sync provider reports it: the CouchDB server's answers mapped once onto the
// cloud error codes (partialFailure 2, networkFailure 4, serverRecordChanged 14, ...), with what the failure mapping
// reads of them. An error of another domain stands for a generic one (a URL-loading failure, for instance).
class CloudProviderError : public std::exception {
public:
    static constexpr std::string_view cloudDomain = "CKErrorDomain";
    static constexpr std::string_view urlLoadingDomain = "URLErrorDomain";

    // The failure of one record inside a partial failure; the name is empty when the item is no record.
    struct PartialError {
        std::string recordName;
        std::shared_ptr<const CloudProviderError> error;
    };

    CloudProviderError(std::int64_t code, std::string description, std::string domain = std::string(cloudDomain));

    bool isCloudError() const { return m_domain == cloudDomain; }
    const std::string& domain() const { return m_domain; }
    std::int64_t code() const { return m_code; }
    const std::string& localizedDescription() const { return m_description; }

    // The server's retry-after delay in seconds.
    std::optional<double> retryAfter;
    // The server's own message ("ServerErrorDescription"), unredacted.
    std::string serverErrorDescription;
    // The server's copy of a record the write found changed there.
    std::optional<PersonalSyncRecord> serverRecord;
    std::vector<PartialError> partialErrors;
    std::shared_ptr<const CloudProviderError> underlying;

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_domain;
    std::int64_t m_code;
    std::string m_description;
    std::string m_what;
};

} // namespace tessavane
