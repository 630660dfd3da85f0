/*
 * Checks the rules that choose between two trust manifests: whether a candidate is at least as new
 * as a baseline, whether it may arm registration, and whether it replaces the baseline. Manifests
 * are built from the valid fixture by changing generation time, release and registration URL, then
 * decoded by the real validator. Generation time is compared first and the release number settles
 * what time cannot.
 */
#include "models/trust_manifest/trust_manifest_fixture.h"
#include "models/trust_manifest/trust_manifest_validator.h"
#include "services/trust_manifest/trust_manifest_selection.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using nlohmann::json;

// Without a time the key is erased, not left at the fixture's value, so the manifest really has
// none. The result passes through decode(), which lets even an unreadable time such as "yesterday"
// through to the selection rules.
TrustManifest manifest(std::optional<std::string> generatedAt, const std::string& release,
                       std::optional<std::string> registrationURL = std::nullopt)
{
    json document = testing::validManifestJSON();
    if (generatedAt) {
        document["generatedAt"] = *generatedAt;
    } else {
        document.erase("generatedAt");
    }
    document["catalog"]["release"] = release;
    if (registrationURL) {
        document["desktopInstall"] = {{"enabled", true}, {"url", *registrationURL}};
    }
    return TrustManifestValidator::decode(document.dump());
}

TEST(TrustManifestSelectionTest, GenerationTimeDecidesAndReleaseBreaksTies)
{
    using namespace TrustManifestSelection;
    const std::string day1 = "2026-03-01T12:00:00Z";
    const std::string day2 = "2026-03-02T12:00:00Z";
    struct Case {
        const char* name;
        TrustManifest candidate;
        TrustManifest baseline;
        bool atLeastAsNew;
        bool armsRegistration;
    };
    // The offset case reads 13:00+01:00 as 12:00Z, so the times tie and equal releases give "as
    // new" but not "arms". Half a second is enough to beat a release that is 122 lower. When a
    // side has no readable time, the releases alone decide: 124 against 123 is as new, yet it
    // cannot arm registration.
    const Case cases[] = {
        {"later with a lower release", manifest(day2, "r000001"), manifest(day1, "r000123"), true, true},
        {"earlier with a higher release", manifest(day1, "r000999"), manifest(day2, "r000123"), false, false},
        {"equal times, higher release", manifest(day1, "r000124"), manifest(day1, "r000123"), true, true},
        {"equal times, equal release", manifest(day1, "r000123"), manifest(day1, "r000123"), true, false},
        {"offset and zone name of one instant", manifest("2026-03-01T13:00:00+01:00", "r000123"),
         manifest(day1, "r000123"), true, false},
        {"a fraction counts", manifest("2026-03-01T12:00:00.500Z", "r000001"), manifest(day1, "r000123"), true, true},
        {"candidate without a time", manifest(std::nullopt, "r000124"), manifest(day1, "r000123"), true, false},
        {"unreadable time, lower release", manifest("yesterday", "r000122"), manifest(day1, "r000123"), false, false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(isAtLeastAsNew(testCase.candidate, testCase.baseline), testCase.atLeastAsNew) << testCase.name;
        EXPECT_EQ(canArmRegistration(testCase.candidate, testCase.baseline), testCase.armsRegistration)
            << testCase.name;
    }
}

TEST(TrustManifestSelectionTest, MalformedBaselineReleaseCountsAsZero)
{
    TrustManifest baseline = manifest(std::nullopt, "r000123");
    // Overwritten after decoding, so the malformed text bypasses the validator. It counts as 0,
    // and the candidate's r000000 ties with it.
    baseline.catalog.release = "latest";
    EXPECT_TRUE(TrustManifestSelection::isAtLeastAsNew(manifest(std::nullopt, "r000000"), baseline));
}

TEST(TrustManifestSelectionTest, ACopyThatSwitchesRegistrationOnMustBeStrictlyNewer)
{
    using TrustManifestSelection::replaces;
    const std::string day1 = "2026-03-01T12:00:00Z";
    const std::string endpoint = "https://example.test/register";
    const TrustManifest builtIn = manifest(day1, "r000123");
    // Same time and same release is a tie, which is not enough to bring in an endpoint the
    // baseline lacks. A later day or release 124 is.
    EXPECT_FALSE(replaces(manifest(day1, "r000123", endpoint), builtIn));
    EXPECT_TRUE(replaces(manifest("2026-03-02T12:00:00Z", "r000123", endpoint), builtIn));
    EXPECT_TRUE(replaces(manifest(day1, "r000124", endpoint), builtIn));
    // A higher release does not help here, because without a generation time the candidate cannot
    // be shown to be strictly newer.
    EXPECT_FALSE(replaces(manifest(std::nullopt, "r000124", endpoint), builtIn));
    // Dropping the endpoint, or keeping one the baseline already has, needs only to be as new.
    EXPECT_TRUE(replaces(builtIn, manifest(day1, "r000123", endpoint)));
    EXPECT_TRUE(replaces(manifest(day1, "r000123", endpoint), manifest(day1, "r000123", endpoint)));
    EXPECT_FALSE(replaces(manifest(day1, "r000122"), builtIn));
}

} // namespace
} // namespace tessavane
