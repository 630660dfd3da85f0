/*
 * Checks how license acceptances are saved, replaced and read back. Stores are built over one
 * preferences file, where the current acceptance sits under one key and earlier ones under
 * another. Recording an acceptance replaces the current record, and the old one moves to the
 * history only if its text differs and it came from the same device. Some tests write the stored
 * bytes directly to see how unreadable data is treated.
 */
#include "foundation/preferences/preference_store.h"
#include "services/license/license_acceptance_store.h"
#include "support/test_environment.h"

#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

// Sixty-four characters, the length of a real device fingerprint.
const std::string thisDevice(64, 'a');
const std::string otherDevice(64, 'b');

// Each number gives a different text and so a different version under the same agreement
// identifier, as when the wording is revised.
LicenseAgreementVersion agreement(int text)
{
    return {"apple-standard-eula", LicenseAgreement::version("text " + std::to_string(text))};
}

// The base, 1,700,000,000 seconds after the epoch, is 2023-11-14T22:13:20Z, the time expected in
// the JSON below.
Timestamp at(int seconds)
{
    return Timestamp{} + 1'700'000'000s + std::chrono::seconds(seconds);
}

class LicenseAcceptanceStoreTest : public ::testing::Test {
protected:
    // Each call builds a store over the same preferences, so two stores with different devices see
    // the same saved record.
    LicenseAcceptanceStore store(const std::string& device = thisDevice, std::int64_t history = 10)
    {
        return LicenseAcceptanceStore(defaults, device, history);
    }
    // Returns the raw saved bytes as text, or an empty string when the key holds no data.
    std::string stored(const char* key) const
    {
        const auto data = defaults.dataValue(key);
        return data ? std::string(data->begin(), data->end()) : std::string();
    }

    testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    ApplicationBundleInfo bundle{"2.3.0", "417"};
};

TEST_F(LicenseAcceptanceStoreTest, FirstAcceptanceWritesTheRecordAndNoHistory)
{
    auto licenses = store();
    EXPECT_FALSE(licenses.hasAccepted(agreement(1)));
    // The extra 750 ms is dropped, not rounded up: the accepted time is at(0), not at(1). Times
    // are saved in whole seconds, so the returned record equals the one read back.
    const auto written = licenses.recordAcceptance(agreement(1), at(0) + 750ms, bundle);

    EXPECT_TRUE(written.persisted);
    EXPECT_TRUE(licenses.hasAccepted(agreement(1)));
    EXPECT_FALSE(licenses.hasAccepted(agreement(2)));
    // A first acceptance does not even create the history key.
    EXPECT_FALSE(defaults.contains(LicenseAcceptanceStore::historyKey));
    EXPECT_EQ(licenses.currentRecord(), written.record);
    EXPECT_EQ(written.record.acceptedAt, at(0));

    const auto json = nlohmann::json::parse(stored(LicenseAcceptanceStore::currentKey));
    EXPECT_EQ(json.size(), 6u);
    EXPECT_EQ(json["acceptedAt"], "2023-11-14T22:13:20Z");
    EXPECT_EQ(json["appVersion"], "2.3.0");
    EXPECT_EQ(json["appBuild"], "417");
    EXPECT_EQ(json["deviceScope"], thisDevice);
}

TEST_F(LicenseAcceptanceStoreTest, ANewTextMovesThePreviousAcceptanceIntoTheHistory)
{
    auto licenses = store();
    licenses.recordAcceptance(agreement(1), at(0), bundle);
    // Accepting the same text again only renews the record. The time becomes at(5), which is why
    // the history entry below carries 5 and not 0.
    licenses.recordAcceptance(agreement(1), at(5), bundle);
    EXPECT_TRUE(licenses.history().empty());

    licenses.recordAcceptance(agreement(2), at(10), bundle);
    ASSERT_EQ(licenses.history().size(), 1u);
    EXPECT_EQ(licenses.history().front(),
              (LicenseAcceptanceHistoryEntry{"apple-standard-eula", agreement(1).version, at(5)}));
    EXPECT_EQ(licenses.currentRecord()->agreementVersion, agreement(2).version);
}

TEST_F(LicenseAcceptanceStoreTest, HistoryKeepsTheNewestEntriesOldestFirst)
{
    auto licenses = store();
    // Twelve acceptances push versions 1 to 11 into the history. The limit of 10 drops version 1,
    // so index 0 holds version 2 and index 9 holds version 11, while 12 stays current.
    for (int version = 1; version <= 12; ++version) {
        licenses.recordAcceptance(agreement(version), at(version), bundle);
    }
    const auto history = licenses.history();
    ASSERT_EQ(history.size(), 10u);
    for (int index = 0; index < 10; ++index) {
        EXPECT_EQ(history[static_cast<std::size_t>(index)].agreementVersion, agreement(index + 2).version);
    }
    EXPECT_EQ(licenses.currentRecord()->agreementVersion, agreement(12).version);
}

TEST_F(LicenseAcceptanceStoreTest, AnAcceptanceFromAnotherDeviceDoesNotCountHere)
{
    // Saved in the same preferences but under another device, as if the file had been copied to
    // this machine.
    store(otherDevice).recordAcceptance(agreement(1), at(0), bundle);
    auto licenses = store();
    EXPECT_FALSE(licenses.hasAccepted(agreement(1)));

    // The other device's record is replaced without entering the history. The empty bundle info
    // also shows that missing version and build are saved as "0".
    licenses.recordAcceptance(agreement(1), at(1), ApplicationBundleInfo{});
    EXPECT_TRUE(licenses.hasAccepted(agreement(1)));
    EXPECT_TRUE(licenses.history().empty());
    EXPECT_EQ(licenses.currentRecord()->appVersion, "0");
    EXPECT_EQ(licenses.currentRecord()->appBuild, "0");
}

TEST_F(LicenseAcceptanceStoreTest, UnreadableValuesReadAsNoAcceptance)
{
    auto licenses = store();
    // An object without the required keys, saved as text rather than data, reads as no record.
    defaults.setText(LicenseAcceptanceStore::currentKey, "{}");
    EXPECT_EQ(licenses.currentRecord(), std::nullopt);

    // Otherwise complete, so the fractional second alone makes this record unreadable.
    const std::string withFraction =
        R"({"agreementID":"a","agreementVersion":"v","acceptedAt":"2025-03-01T14:05:09.5Z",)"
        R"("appVersion":"1","appBuild":"1","deviceScope":"d"})";
    defaults.setData(LicenseAcceptanceStore::currentKey,
                     PreferenceStore::Data(withFraction.begin(), withFraction.end()));
    EXPECT_EQ(licenses.currentRecord(), std::nullopt);

    const std::string garbage = "[not json";
    defaults.setData(LicenseAcceptanceStore::historyKey, PreferenceStore::Data(garbage.begin(), garbage.end()));
    EXPECT_TRUE(licenses.history().empty());
    // The broken history does not block new entries: the first acceptance finds no readable record
    // to move, the second moves the first, and the garbage is replaced by a list of one.
    licenses.recordAcceptance(agreement(1), at(0), bundle);
    licenses.recordAcceptance(agreement(2), at(1), bundle);
    EXPECT_EQ(licenses.history().size(), 1u);
}

TEST_F(LicenseAcceptanceStoreTest, ExtraKeysAreIgnoredAndMissingKeysRefuseTheRecord)
{
    auto licenses = store();
    // Complete for this device and text, plus one unknown key, which must not invalidate it.
    nlohmann::json record = {{"agreementID", "apple-standard-eula"},
                             {"agreementVersion", agreement(1).version},
                             {"acceptedAt", "2025-03-01T14:05:09Z"},
                             {"appVersion", "1"},
                             {"appBuild", "1"},
                             {"deviceScope", thisDevice},
                             {"extra", 42}};
    std::string text = record.dump();
    defaults.setData(LicenseAcceptanceStore::currentKey, PreferenceStore::Data(text.begin(), text.end()));
    EXPECT_TRUE(licenses.hasAccepted(agreement(1)));

    // With one required key gone the record is refused as a whole, so the user counts as not
    // having accepted.
    record.erase("appBuild");
    text = record.dump();
    defaults.setData(LicenseAcceptanceStore::currentKey, PreferenceStore::Data(text.begin(), text.end()));
    EXPECT_FALSE(licenses.hasAccepted(agreement(1)));
}

TEST(LicenseAcceptanceStoreWriteTest, AnAcceptanceThatCannotBeSavedIsReportedAsNotPersisted)
{
    testing::TemporaryDirectory folder;
    // A regular file takes the place of the parent folder, so the preferences file cannot be
    // created and the save fails, whatever the user's permissions.
    testing::writeFile(folder / "blocker", "a file where the folder should be");
    PreferenceStore defaults(folder / "blocker" / "defaults.json");
    LicenseAcceptanceStore licenses(defaults, thisDevice, 10);

    const auto written = licenses.recordAcceptance(agreement(1), at(0), {"1.0.0", std::nullopt});
    // The failure is reported in the result instead of thrown, so the caller can tell that the
    // acceptance may not last.
    EXPECT_FALSE(written.persisted);
}

} // namespace
} // namespace tessavane
