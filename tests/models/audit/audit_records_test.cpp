/*
 * Covers the audit model from its enum texts up to whole records: the text forms, the
 * classification of results, the recount of a session, the JSON coding and the checklist rows. The
 * enum texts are also the JSON values, so a renamed case changes stored data as well as labels.
 * The recount builds on the result classification, but additionally looks at the copy an
 * observation names and at whether it was resolved. Decoding is strict, and a bad record raises a
 * decoding error instead of falling back to defaults.
 */
#include "foundation/json/json_coding.h"
#include "models/audit/audit_records.h"

#include <chrono>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

// Takes the list of cases and the matching parser, since the parsers have different names per enum
// while toString and the JSON conversions are found by overload. A value must survive both routes,
// through plain text and through JSON, and both must use the same text.
template <typename Enum, std::size_t N, typename FromString>
void expectTextFormsRoundTrip(const std::array<Enum, N>& cases, FromString fromString)
{
    for (const auto value : cases) {
        EXPECT_EQ(fromString(toString(value)), value) << toString(value);
        nlohmann::json json = value;
        EXPECT_EQ(json.get<std::string>(), toString(value));
        EXPECT_EQ(json.get<Enum>(), value);
    }
}

TEST(AuditEnumsTest, TextFormsAreTheCaseNames)
{
    expectTextFormsRoundTrip(allAuditModes, auditModeFromString);
    expectTextFormsRoundTrip(allAuditSessionStatuses, auditSessionStatusFromString);
    expectTextFormsRoundTrip(allAuditObservationResults, auditObservationResultFromString);
    expectTextFormsRoundTrip(allAuditResolutionKinds, auditResolutionKindFromString);
    EXPECT_EQ(toString(AuditSessionStatus::inProgress), "inProgress");
    EXPECT_EQ(toString(AuditObservationResult::notOwned), "notOwned");
    EXPECT_EQ(toString(AuditResolutionKind::movedToCorrectLocation), "movedToCorrectLocation");
    // Parsing is exact: snake case and a capital first letter are both refused. The word
    // "expected" is refused too, although checklist rows show it in their result column, because
    // it is not an observation result.
    EXPECT_EQ(auditSessionStatusFromString("in_progress"), std::nullopt);
    EXPECT_EQ(auditObservationResultFromString("Verified"), std::nullopt);
    EXPECT_EQ(auditObservationResultFromString("expected"), std::nullopt);
    // The plain parser reports an unknown text as nullopt, whereas the JSON route throws.
    EXPECT_THROW(nlohmann::json("lost").get<AuditObservationResult>(), JSONCoding::DecodingError);
}

TEST(AuditEnumsTest, ResultsCountWhereTheirFindingBelongs)
{
    using R = AuditObservationResult;
    struct Case {
        R result;
        bool openIssue;
        bool needsReview;
        bool unexpected;
    };
    // The three flags are independent. For example, wrongCard is an open issue that also needs
    // review, possibleMatch needs review without being an open issue, and notOwned is an open
    // issue counted as unexpected.
    const Case cases[] = {
        {R::pending, false, false, false},       {R::verified, false, false, false},
        {R::missing, true, false, false},        {R::wrongCard, true, true, false},
        {R::unexpected, true, false, true},      {R::skipped, false, false, false},
        {R::needsReview, true, true, false},     {R::possibleMatch, false, true, false},
        {R::duplicateScan, false, false, false}, {R::notOwned, true, false, true},
        {R::wrongLocation, true, true, false},   {R::variantUnverified, false, false, false},
        {R::unidentified, true, true, false},
    };
    // Ties the table to the enum's list of cases: a newly added result fails here until it gets a
    // row of its own. The check is fatal, so an incomplete table is not evaluated further.
    ASSERT_EQ(std::size(cases), allAuditObservationResults.size());
    for (const auto& testCase : cases) {
        EXPECT_EQ(isOpenIssueResult(testCase.result), testCase.openIssue) << toString(testCase.result);
        EXPECT_EQ(countsAsNeedsReview(testCase.result), testCase.needsReview) << toString(testCase.result);
        EXPECT_EQ(countsAsUnexpected(testCase.result), testCase.unexpected) << toString(testCase.result);
    }
}

// Fills just the fields that the recount and the issue check depend on. Being resolved is
// expressed by a resolvedAt time, not by a separate flag, and the time itself does not matter
// here.
AuditObservation observation(const char* id, AuditObservationResult result,
                             std::optional<CollectionItemID> item = std::nullopt, bool resolved = false)
{
    AuditObservation value;
    value.id = AuditObservationID(id);
    value.sessionID = AuditSessionID("session-1");
    value.result = result;
    value.collectionItemID = std::move(item);
    if (resolved) {
        value.resolvedAt = Timestamp(10s);
    }
    return value;
}

// Verified gives 3: o1 and o2 name the same copy and count once, while o3 and o4 name none and
// count separately. Missing gives 2, because the resolved o6 still counts. Unexpected gives 2 from
// o7 and o8. Needs review gives 2 from o9 and o11, because resolving o10 takes it out.
TEST(AuditSessionCountsTest, RecountsVerifiedCopiesOnceAndOnlyOpenReviews)
{
    using R = AuditObservationResult;
    const std::vector<AuditObservation> observations{
        observation("o1", R::verified, CollectionItemID("item-1")),
        observation("o2", R::verified, CollectionItemID("item-1")),
        observation("o3", R::verified),
        observation("o4", R::verified),
        observation("o5", R::missing),
        observation("o6", R::missing, std::nullopt, true),
        observation("o7", R::unexpected),
        observation("o8", R::notOwned),
        observation("o9", R::possibleMatch),
        observation("o10", R::wrongCard, std::nullopt, true),
        observation("o11", R::unidentified),
        observation("o12", R::skipped),
    };
    const auto counts = AuditSessionCounts::counting(observations);
    EXPECT_EQ(counts.verified, 3);
    EXPECT_EQ(counts.missing, 2);
    EXPECT_EQ(counts.unexpected, 2);
    EXPECT_EQ(counts.needsReview, 2);

    // Indexes are one less than the number in the id: 8 is o9, 9 is o10 and 10 is o11. The
    // wrongCard in o10 would be an open issue by its result, but resolving it closes it.
    EXPECT_TRUE(observations[8].result == R::possibleMatch && !observations[8].isOpenIssue());
    EXPECT_TRUE(observations[10].isOpenIssue());
    EXPECT_FALSE(observations[9].isOpenIssue());
}

TEST(AuditRecordsJSONTest, MinimalSessionHasExactlyItsNineRequiredKeys)
{
    AuditSession session;
    session.id = AuditSessionID("session-1");
    session.startedAt = Timestamp(1000s);
    session.expectedCount = 4;
    const nlohmann::json json = session;
    // A nlohmann::json object iterates its keys in sorted order, so the expected list is
    // alphabetical and says nothing about the order in which the fields are written. Unset
    // optional fields must be absent, not null, or their keys would show up here.
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"expectedCount", "id", "missingCount", "mode", "needsReviewCount",
                                              "startedAt", "status", "unexpectedCount", "verifiedCount"}));
    // Neither field was assigned above, so these are the defaults of a new session.
    EXPECT_EQ(json["mode"], "location");
    EXPECT_EQ(json["status"], "inProgress");
    EXPECT_EQ(json.get<AuditSession>(), session);
}

TEST(AuditRecordsJSONTest, FullRecordsRoundTrip)
{
    AuditObservation full = observation("o1", AuditObservationResult::wrongLocation, CollectionItemID("item-1"));
    full.expectedItemID = AuditExpectedItemID("expected-1");
    full.expectedLocationID = LocationID("loc-main");
    full.observedCardID = CardID("card.a");
    full.observedVariantID = CardVariantID("variant-a");
    full.observedLocationID = LocationID("binder-1");
    full.slotIdentifier = "p1s3";
    // The value 0.875 is exactly representable in binary, so the equality checks below need no
    // tolerance.
    full.recognitionConfidence = 0.875;
    full.scanID = ScanID("scan-1");
    full.notes = "bent";
    full.createdAt = Timestamp(2000s);
    full.resolvedAt = Timestamp(3000s);
    const nlohmann::json observationJSON = full;
    EXPECT_EQ(observationJSON["recognitionConfidence"], 0.875);
    EXPECT_EQ(observationJSON["sessionID"], "session-1");
    EXPECT_EQ(observationJSON.get<AuditObservation>(), full);

    AuditResolution resolution;
    resolution.id = AuditResolutionID("resolution-1");
    resolution.sessionID = AuditSessionID("session-1");
    resolution.observationID = full.id;
    resolution.kind = AuditResolutionKind::quantityUpdated;
    resolution.collectionItemID = CollectionItemID("item-1");
    resolution.createdAt = Timestamp(4000s);
    resolution.targetLocationID = LocationID("binder-2");
    resolution.targetQuantity = 2;
    const nlohmann::json resolutionJSON = resolution;
    EXPECT_EQ(resolutionJSON["targetQuantity"], 2);
    EXPECT_EQ(resolutionJSON["kind"], "quantityUpdated");
    EXPECT_EQ(resolutionJSON.get<AuditResolution>(), resolution);
}

TEST(AuditRecordsJSONTest, DecodingFailsOnMissingKeysAndUnknownTexts)
{
    AuditResolution resolution;
    resolution.id = AuditResolutionID("resolution-1");
    resolution.sessionID = AuditSessionID("session-1");
    resolution.createdAt = Timestamp(4000s);
    // Serves as the intact starting point: a fresh copy is damaged for every check, so a failure
    // to decode has a single cause.
    const nlohmann::json valid = resolution;
    for (const char* required : {"id", "sessionID", "kind", "createdAt"}) {
        auto broken = valid;
        broken.erase(required);
        EXPECT_THROW(broken.get<AuditResolution>(), JSONCoding::DecodingError) << required;
    }
    auto unknownKind = valid;
    unknownKind["kind"] = "lost";
    EXPECT_THROW(unknownKind.get<AuditResolution>(), JSONCoding::DecodingError);
    // The target quantity was never set and may be absent, but when the key is present its type
    // must fit. A wrong type is an error and is not read as a missing value.
    auto wrongType = valid;
    wrongType["targetQuantity"] = "two";
    EXPECT_THROW(wrongType.get<AuditResolution>(), JSONCoding::DecodingError);
}

TEST(AuditExportRowTest, ChecklistRowsMarkExpectedCopiesWithTheirSlot)
{
    struct Case {
        std::optional<std::int64_t> page;
        std::optional<std::int64_t> slot;
        const char* text;
    };
    // A page switches to the p…s… form, where a missing slot is written as 0. Without a page the
    // slot number stands alone, and without either the text is empty.
    const Case cases[] = {
        {2, 5, "p2s5"}, {2, std::nullopt, "p2s0"}, {std::nullopt, 7, "7"}, {std::nullopt, std::nullopt, ""}};
    for (const auto& testCase : cases) {
        EXPECT_EQ(AuditExportRow::checklistSlotText(testCase.page, testCase.slot), testCase.text);
    }
    const auto row = AuditExportRow::checklistRow("Red binder", 1, 2, "Pikachu");
    EXPECT_EQ(row, (AuditExportRow{"Red binder", "p1s2", "Pikachu", "", "expected", "", ""}));
}

} // namespace
} // namespace tessavane
