/*
 * Checks how sync errors become failure classes, per-record diagnostics and the texts kept for the
 * outbox. Small builders make single and nested partial errors; the mapping turns them into
 * diagnostics, which are then grouped into a report or prefixed with a hold marker. The expected
 * texts are compared literally because schemaBlockReason reads a reason back out of such a text,
 * so a change of wording can also change behaviour. Record names must not reach the report in the
 * clear.
 */
#include "data/providers/cloud_sync/cloud_sync_failure_mapping.h"
#include "foundation/time/iso8601.h"

#include <chrono>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>

namespace tessavane {
namespace {

namespace Code = CloudSyncErrorCode;

// The fixed description "server said no" and the server's own message are separate fields. With no
// server message, makeError's text shows the description; with one, as in the upload report, the
// reason is that message.
CloudProviderError cloudError(std::int64_t code, std::string serverMessage = {},
                              std::optional<double> retryAfter = std::nullopt)
{
    CloudProviderError error(code, "server said no");
    error.serverErrorDescription = std::move(serverMessage);
    error.retryAfter = retryAfter;
    return error;
}

// Partial errors are held through shared pointers to const, so a nested error is moved into one
// here.
std::shared_ptr<const CloudProviderError> shared(CloudProviderError error)
{
    return std::make_shared<const CloudProviderError>(std::move(error));
}

CloudProviderError partialFailure(std::initializer_list<std::pair<std::string, CloudProviderError>> parts)
{
    CloudProviderError error(Code::partialFailure, "partial");
    for (const auto& [name, part] : parts) {
        error.partialErrors.push_back({name, shared(part)});
    }
    return error;
}

TEST(CloudSyncFailureMappingTest, ErrorsAreSortedIntoClasses)
{
    // When all parts fail in the same class, the whole takes that class. Mixed parts, or none at
    // all, leave it a partial failure.
    EXPECT_EQ(CloudSyncFailureMapping::classify(partialFailure(
                  {{"a", cloudError(Code::serverRecordChanged)}, {"b", cloudError(Code::serverRecordChanged)}})),
              CloudSyncFailureClass::serverRecordChanged);
    EXPECT_EQ(CloudSyncFailureMapping::classify(partialFailure(
                  {{"a", cloudError(Code::serverRecordChanged)}, {"b", cloudError(Code::quotaExceeded)}})),
              CloudSyncFailureClass::partialFailure);
    EXPECT_EQ(CloudSyncFailureMapping::classify(partialFailure({})), CloudSyncFailureClass::partialFailure);
    // The domain matters as well as the code: this one comes from the URL loading domain and is a
    // network failure.
    EXPECT_EQ(CloudSyncFailureMapping::classify(
                  CloudProviderError(-1001, "timed out", std::string(CloudProviderError::urlLoadingDomain))),
              CloudSyncFailureClass::network);
    EXPECT_EQ(CloudSyncFailureMapping::classify(std::runtime_error("x")), CloudSyncFailureClass::unknown);
    EXPECT_EQ(CloudSyncFailureMapping::classify(cloudError(Code::userDeletedZone)), CloudSyncFailureClass::unknown);
    EXPECT_EQ(CloudSyncFailureMapping::classify(cloudError(Code::zoneBusy)), CloudSyncFailureClass::serviceUnavailable);

    EXPECT_EQ(CloudSyncFailureMapping::makeError(cloudError(Code::permissionFailure)),
              PersonalSyncError::accountUnavailable());
    EXPECT_EQ(CloudSyncFailureMapping::makeError(cloudError(Code::changeTokenExpired)),
              PersonalSyncError::tokenExpired());
    // The retry delay must survive the conversion, or the caller would not know how long to wait.
    const auto quota = CloudSyncFailureMapping::makeError(cloudError(Code::quotaExceeded, {}, 30.0));
    EXPECT_EQ(quota.failureClass(), CloudSyncFailureClass::quotaExceeded);
    EXPECT_EQ(quota.retryAfter(), 30.0);
    EXPECT_EQ(quota.text(), "CKErrorDomain 25 quotaExceeded; server said no");
    // An exception of a foreign type gives the fixed text "Error 0"; its own message "x" is not
    // carried over.
    EXPECT_EQ(CloudSyncFailureMapping::makeError(std::runtime_error("x")),
              PersonalSyncError::classified(CloudSyncFailureClass::unknown, std::nullopt, "Error 0"));
}

TEST(CloudSyncFailureMappingTest, ASchemaRefusalIsPermanentAndNeverRetried)
{
    // `permanent` and `retryable` are the expected results; the other members go into the error.
    struct Case {
        std::int64_t code;
        const char* message;
        std::optional<double> retryAfter;
        bool permanent;
        bool retryable;
    };
    // Both the code and the word "schema", in any case of letters tried here, are needed for a
    // permanent refusal: a changed record whose message mentions a schema is not one. A refusal
    // stays unretryable even with a delay of 30 seconds. A changed record becomes retryable only
    // through a delay, while an unavailable service needs none.
    for (const auto& [code, message, retryAfter, permanent, retryable] : std::initializer_list<Case>{
             {Code::serverRejectedRequest, "Cannot save: PRODUCTION SCHEMA is read-only", 30.0, true, false},
             {Code::serverRejectedRequest, "type not in schema", std::nullopt, true, false},
             {Code::invalidArguments, "schema mismatch", std::nullopt, true, false},
             {Code::serverRecordChanged, "record changed; schema fine", std::nullopt, false, false},
             {Code::serverRecordChanged, "record changed", 5.0, false, true},
             {Code::serviceUnavailable, "", std::nullopt, false, true},
         }) {
        const auto diagnostic =
            CloudSyncFailureMapping::recordDiagnostic("r", "T", cloudError(code, message, retryAfter));
        EXPECT_EQ(diagnostic.permanentConfiguration, permanent) << message;
        EXPECT_EQ(diagnostic.retryable, retryable) << message;
    }
}

TEST(CloudSyncFailureMappingTest, TheUploadReportGroupsFailuresAndNamesRecordsByDigestOnly)
{
    // With no diagnostics there is no record type to name, so the heading falls back to "record".
    EXPECT_EQ(CloudSyncFailureMapping::aggregateUploadDiagnostics({}, 0),
              "record cloud sync upload:\nrecords=0\nfailed=0\n\nfailure groups:\n- none");

    // Same code, message and delay, so both failures fall into one group with a count of 2.
    const auto error = partialFailure({{"item-1", cloudError(Code::quotaExceeded, "full", 60.0)},
                                       {"item-2", cloudError(Code::quotaExceeded, "full", 60.0)}});
    // Only item-1 has a known type, and that type supplies the report's heading.
    const auto diagnostics = CloudSyncFailureMapping::recordDiagnostics(error, {{"item-1", "TessavaneCollectionItem"}});
    ASSERT_EQ(diagnostics.size(), 2U);
    // The 5 is the number of records in the upload, printed as given; failed=2 comes from the
    // diagnostics.
    const auto report = CloudSyncFailureMapping::aggregateUploadDiagnostics(diagnostics, 5);
    EXPECT_EQ(report, "TessavaneCollectionItem cloud sync upload:\nrecords=5\nfailed=2\n\nfailure groups:\n"
                      "- quotaExceeded: 2\n  domain: CKErrorDomain\n  code: 25\n  reason: full\n  retryable: true\n"
                      "  retryAfter: 60.0\n  ids: 59908df50572,77ef1951f02f");
    EXPECT_EQ(report.find("item-1"), std::string::npos);

    std::vector<CloudSyncRecordDiagnostic> many;
    // Sixty different reasons cannot share a group, so the report would grow with each one. Its
    // length is held at 1500 characters.
    for (int index = 0; index < 60; ++index) {
        many.push_back(CloudSyncFailureMapping::recordDiagnostic(
            "r" + std::to_string(index), "T",
            cloudError(Code::serverRejectedRequest, "reason " + std::to_string(index))));
    }
    EXPECT_EQ(CloudSyncFailureMapping::aggregateUploadDiagnostics(many, 60).size(), 1500U);
}

TEST(CloudSyncFailureMappingTest, OutboxTextsCarryTheHoldMarkersTheOutboxRecognises)
{
    // A fixed clock makes the marker predictable: noon plus a delay of 60 seconds is 12:01.
    const auto now = *ISO8601::date("2025-03-01T12:00:00.000Z");
    const auto withDelay = [](double delay) {
        return CloudSyncFailureMapping::recordDiagnostic("r", "T", cloudError(Code::requestRateLimited, "", delay));
    };
    EXPECT_TRUE(CloudSyncFailureMapping::outboxDiagnostic({withDelay(60), withDelay(60)}, 2, now)
                    .starts_with("retry-after:2025-03-01T12:01:00.000Z\n"));
    // Delays of 60 and 120 seconds disagree, so no common hold is written and the text begins with
    // the ordinary report.
    EXPECT_TRUE(CloudSyncFailureMapping::outboxDiagnostic({withDelay(60), withDelay(120)}, 2, now)
                    .starts_with("T cloud sync upload:"));

    const auto refused = CloudSyncFailureMapping::recordDiagnostic(
        "r", "T", cloudError(Code::serverRejectedRequest, "production schema refuses item_0123456789abcdef01"));
    // The marker must come first, since schemaBlockReason gives a reason only for a text that
    // carries it. The reason read back has the long identifier redacted.
    const auto held = CloudSyncFailureMapping::outboxDiagnostic({refused}, 1, now);
    EXPECT_TRUE(held.starts_with("permanent-configuration:\n"));
    EXPECT_EQ(CloudSyncFailureMapping::schemaBlockReason(held), "production schema refuses item_[redacted]");
    // An empty reason line is passed over in favour of the next one that has text.
    EXPECT_EQ(CloudSyncFailureMapping::schemaBlockReason("permanent-configuration:\n  reason:\n  reason: later"),
              "later");
    EXPECT_FALSE(CloudSyncFailureMapping::schemaBlockReason("reason: x").has_value());
}

TEST(CloudSyncFailureMappingTest, ServerMessagesHideRecordNamesAndTheWalkStopsAtFiveLevels)
{
    // A name after recordName= is replaced up to the comma, and a bracketed record ID is replaced
    // whole, including the name inside it.
    EXPECT_EQ(CloudSyncFailureMapping::redactedServerMessage("bad recordName=item-9, <CKRecordID: 0x1; item-9> here"),
              "bad recordName=<hashed>, <record> here");

    // The failure at the bottom is reached through five levels of partial failures, not through six.
    const auto wrapped = [](int levels) {
        // Each turn puts the error so far inside a new partial failure, so wrapped(5) has the
        // quota error below five layers.
        auto error = cloudError(Code::quotaExceeded, "deep");
        for (int level = 0; level < levels; ++level) {
            error = partialFailure({{"r" + std::to_string(level), error}});
        }
        return error;
    };
    const auto fiveDeep = CloudSyncFailureMapping::recordDiagnostics(wrapped(5), {});
    ASSERT_EQ(fiveDeep.size(), 1U);
    EXPECT_EQ(fiveDeep[0].code, Code::quotaExceeded);
    // Past the limit the walk still reports one failure, the partial one it stopped at, so the
    // record does not vanish from the diagnostics.
    const auto sixDeep = CloudSyncFailureMapping::recordDiagnostics(wrapped(6), {});
    ASSERT_EQ(sixDeep.size(), 1U);
    EXPECT_EQ(sixDeep[0].code, Code::partialFailure);
}

} // namespace
} // namespace tessavane
