#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// What went wrong with one record of an upload.
struct CloudSyncRecordDiagnostic {
    std::string recordName;
    std::string recordType;
    // The cloud error code, or the generic error's code.
    std::int64_t code = 0;
    std::string domain;
    std::string ckCodeName;
    // Redacted; empty when the server gave none.
    std::string serverMessage;
    std::optional<double> retryAfter;
    bool retryable = false;
    // The cloud schema refuses the record: no retry can cure it.
    bool permanentConfiguration = false;

    friend bool operator==(const CloudSyncRecordDiagnostic&, const CloudSyncRecordDiagnostic&) = default;
};

} // namespace tessavane
