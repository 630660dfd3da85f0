/*
 * Checks when preference observers are called and when their observation ends. A callback runs
 * after its key has changed and may read or write the store from inside. The returned observation
 * object controls the lifetime: destroying or cancelling it stops the calls, and it may outlive
 * the store.
 */
#include "foundation/preferences/preference_store.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {
namespace {

class PreferenceStoreObserveTest : public ::testing::Test {
protected:
    tessavane::testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
};

TEST_F(PreferenceStoreObserveTest, CallsBackAfterTheChangeOfItsKeyOnly)
{
    std::vector<std::optional<std::string>> seen;
    auto observation = defaults.observe("watched", [&] { seen.push_back(defaults.textValue("watched")); });

    defaults.setText("other", "x");
    defaults.setText("watched", "dark");
    defaults.setInteger("watched", 3);
    defaults.remove("watched");
    defaults.remove("watched"); // nothing left to remove

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "dark"); // the new value is readable inside the callback
    // The integer 3 did trigger the callback but does not read as text; the last entry is empty
    // because the key was gone by then.
    EXPECT_EQ(seen[1], std::nullopt);
    EXPECT_EQ(seen[2], std::nullopt);
}

TEST_F(PreferenceStoreObserveTest, EndedObservationsAreSilentAndMayWriteInsideTheCallback)
{
    int calls = 0;
    {
        auto ended = defaults.observe("key", [&] { ++calls; });
    }
    // This handle stays alive to the end of the test, so its silence comes from cancel() and not
    // from its destructor.
    auto cancelled = defaults.observe("key", [&] { ++calls; });
    cancelled.cancel();
    // Writing a different key keeps the callback from triggering itself. A store that held a plain
    // mutex during callbacks would deadlock here.
    auto writer = defaults.observe("key", [&] { defaults.setBool("mirror", true); });

    defaults.setText("key", "value");

    EXPECT_EQ(calls, 0);
    EXPECT_EQ(defaults.boolValue("mirror"), true);
}

TEST(PreferenceObservationTest, OutlivingTheStoreIsHarmless)
{
    tessavane::testing::TemporaryDirectory folder;
    PreferenceObservation observation;
    {
        PreferenceStore defaults(folder / "defaults.json");
        // The handle is moved out of the block that owns the store, so cancel() and the later
        // destructor both run with the store gone.
        observation = defaults.observe("key", [] {});
    }
    observation.cancel();
}

} // namespace
} // namespace tessavane
