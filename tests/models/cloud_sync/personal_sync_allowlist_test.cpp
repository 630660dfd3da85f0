/*
 * Checks how personal sync records are cut down before they are queued and how a page of them is
 * ordered before it is applied. Each record is built by one small helper, then edited, judged or
 * sorted by a static or free function, and the result is compared with the expected fields, log
 * lines or order. Where messages matter, the log capture is created before the call under test and
 * read after it. The sanitizing cases are table driven, so a new rule for a key needs a new row
 * and no new test body.
 */
#include "models/cloud_sync/cloud_configuration.h"
#include "models/cloud_sync/personal_sync_allowlist.h"
#include "support/captured_log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Records built here share one name, so a test that must tell two records of a type apart needs a
// field for it, as the ordering test does with "n".
PersonalSyncRecord recordOf(SyncEntityType type, SyncFieldMap fields)
{
    PersonalSyncRecord record;
    record.recordType = type;
    record.recordName = "r";
    record.fields = std::move(fields);
    return record;
}

struct SanitizeCase {
    const char* name;
    SyncEntityType type;
    SyncFieldMap fields;
    SyncFieldMap kept;
    // Whole messages in order. An empty list demands that nothing is logged; it does not mean that
    // logging goes unchecked.
    std::vector<std::string> logged;
};

class PersonalSyncAllowlistSanitizeTest : public ::testing::TestWithParam<SanitizeCase> {};

TEST_P(PersonalSyncAllowlistSanitizeTest, KeepsOnlyApprovedCopyKeysAndReportsWhatItStrips)
{
    const auto& scenario = GetParam();
    auto record = recordOf(scenario.type, scenario.fields);
    // "hp" is a key that the CatalogKeys case strips, so a sanitizer that also pruned the
    // timestamps would leave a size of 0 here and fail.
    record.fieldModifiedAt = {{"hp", "2025-01-01T00:00:00.000Z"}};
    testing::CapturedLog log;

    PersonalSyncAllowlist::sanitizeCollectionItemFields(record);

    EXPECT_EQ(record.fields, scenario.kept);
    EXPECT_EQ(log.messages(), scenario.logged);
    // Only the fields are filtered.
    EXPECT_EQ(record.fieldModifiedAt.size(), 1U);
}

// Stripped keys fall into three groups. "attacks" and "hp" are reported together, joined by a
// comma. "binder" and "slot" vanish without a message. "sleeve" gets a different message, which
// does not mention the "binder" removed beside it. The wishlist record keeps "hp", so the record
// type decides before any key is looked at.
INSTANTIATE_TEST_SUITE_P(
    Cases, PersonalSyncAllowlistSanitizeTest,
    ::testing::Values(SanitizeCase{"CatalogKeys",
                                   SyncEntityType::collectionItem,
                                   {{"hp", "120"}, {"attacks", "[]"}, {"quantity", "2"}, {"notes", "n"}},
                                   {{"quantity", "2"}, {"notes", "n"}},
                                   {"Stripped catalog fields from ownership payload attacks,hp"}},
                      SanitizeCase{"PeerOnlyKeysSilently",
                                   SyncEntityType::collectionItem,
                                   {{"binder", "Red"}, {"slot", "4"}, {"quantity", "1"}},
                                   {{"quantity", "1"}},
                                   {}},
                      SanitizeCase{"UnknownKeyReportedAlone",
                                   SyncEntityType::collectionItem,
                                   {{"binder", "Red"}, {"sleeve", "blue"}, {"isFavorite", "1"}},
                                   {{"isFavorite", "1"}},
                                   {"Stripped unapproved collection cloud sync fields sleeve"}},
                      SanitizeCase{"ApprovedKeysUntouched",
                                   SyncEntityType::collectionItem,
                                   {{"quantity", "1"}, {"grade", "9"}, {"manualEstimatedValue", "3.5"}},
                                   {{"quantity", "1"}, {"grade", "9"}, {"manualEstimatedValue", "3.5"}},
                                   {}},
                      SanitizeCase{
                          "OtherKindsUntouched", SyncEntityType::wishlistItem, {{"hp", "1"}}, {{"hp", "1"}}, {}}),
    [](const ::testing::TestParamInfo<SanitizeCase>& info) { return std::string(info.param.name); });

TEST(PersonalSyncAllowlistTest, OnlyUploadedKindsEnterTheOutbox)
{
    testing::CapturedLog log;
    auto events = recordOf(SyncEntityType::quantityEvent, {});
    auto prices = recordOf(SyncEntityType::marketObservation, {{"market", "1.00"}});

    EXPECT_FALSE(PersonalSyncAllowlist::prepareForOutbox(events));
    EXPECT_TRUE(PersonalSyncAllowlist::prepareForOutbox(prices));
    // Comparing the whole list also proves that the accepted marketObservation logged nothing.
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Rejected cloud sync enqueue for quantityEvent"});
    // Stops the test here when nothing was captured, because front() on an empty container is
    // undefined.
    ASSERT_FALSE(log.records.empty());
    EXPECT_EQ(log.records.front().category, AppLogCategory::cloudSync);
    EXPECT_EQ(log.records.front().level, AppLogLevel::error);
    // Pins the size of the set, so adding or removing an uploaded type has to be repeated here.
    EXPECT_EQ(PersonalSyncAllowlist::cloudRecordTypeSet().size(), 13U);
    EXPECT_FALSE(PersonalSyncAllowlist::cloudRecordTypeSet().contains(SyncEntityType::userCreatedCard));
}

TEST(CloudConfigurationTest, RecordTypesComeFromTheTable)
{
    EXPECT_EQ(CloudConfiguration::recordType(SyncEntityType::location), "TessavaneCollectionLocation");
    EXPECT_EQ(CloudConfiguration::recordType(SyncEntityType::marketObservation), "TessavaneMarketObservation");
    // The lookup is case-sensitive: the stored name is "collectionItem", and a capital C gives no
    // type instead of a near match.
    EXPECT_FALSE(syncEntityTypeFromString("CollectionItem").has_value());
}

TEST(CloudConfigurationTest, APageIsAppliedByRankKeepingArrivalOrderWithinAKind)
{
    // The input runs activity, item 1, card, item 2 and must come out as card, item 1, item 2,
    // activity. The two items have equal rank, so their order holds only with a stable sort.
    std::vector<PersonalSyncRecord> page{
        recordOf(SyncEntityType::activity, {}), recordOf(SyncEntityType::collectionItem, {{"n", "1"}}),
        recordOf(SyncEntityType::userCreatedCard, {}), recordOf(SyncEntityType::collectionItem, {{"n", "2"}})};

    sortForApply(page);

    ASSERT_EQ(page.size(), 4U);
    EXPECT_EQ(page[0].recordType, SyncEntityType::userCreatedCard);
    EXPECT_EQ(page[1].fields.at("n"), "1");
    EXPECT_EQ(page[2].fields.at("n"), "2");
    EXPECT_EQ(page[3].recordType, SyncEntityType::activity);
}

} // namespace
} // namespace tessavane
