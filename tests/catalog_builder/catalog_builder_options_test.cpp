/*
 * Checks how command line arguments become build options, which argument lists are refused, and
 * how a request rate turns into a throttle policy.
 */
#include "catalog_builder/catalog_builder_options.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Arguments = std::vector<std::string>;

TEST(CatalogBuilderOptionsTest, ReadsEveryOption)
{
    // The doubled comma is deliberate input: the empty entry between sv1 and sv2 is dropped,
    // leaving two set IDs.
    const auto options =
        CatalogBuilderOptions::parse({"--out", "dist", "--language", "fr", "--sets", "sv1,,sv2", "--release", "r000042",
                                      "--max-requests-per-second", "2.5", "--refresh", "--allow-missing", "3"});
    EXPECT_EQ(options.outputFolder, "dist");
    EXPECT_EQ(options.language, CatalogLanguage::french);
    EXPECT_EQ(options.setIDs, (std::vector<std::string>{"sv1", "sv2"}));
    EXPECT_EQ(options.release, "r000042");
    EXPECT_EQ(options.maximumRequestsPerSecond, 2.5);
    EXPECT_TRUE(options.refresh);
    EXPECT_EQ(options.allowedMissingCards, 3);
}

TEST(CatalogBuilderOptionsTest, RefusesWhatItCannotRun)
{
    // Each list has one thing wrong. "r42" lacks the six digits of "r000042", and "," holds no set
    // ID at all, which is refused and not taken as a build without a set filter.
    for (const auto& arguments : std::vector<Arguments>{
             {},
             {"--out"},
             {"--out", "dist", "--release", "r42"},
             {"--out", "dist", "--language", "klingon"},
             {"--out", "dist", "--max-requests-per-second", "0"},
             {"--out", "dist", "--max-requests-per-second", "fast"},
             {"--out", "dist", "--allow-missing", "-1"},
             {"--out", "dist", "--sets", ","},
             {"--out", "dist", "--verbose"},
         }) {
        EXPECT_THROW(CatalogBuilderOptions::parse(arguments), CatalogBuilderUsageError)
            << ::testing::PrintToString(arguments);
    }
}

TEST(CatalogBuilderOptionsTest, FetchesACatalogInASittingUnlessARateIsGiven)
{
    CatalogBuilderOptions options;
    // Without a rate, starts lie 40 ms apart, which is 25 a second: 23,766 documents then take
    // about 951 seconds, or 16 minutes.
    const auto paced = options.throttle();
    // 23,766 documents within 20 minutes needs about 20 a second; few enough in flight for a public server.
    EXPECT_EQ(paced.globalMinimumStartInterval, std::chrono::milliseconds(40));
    EXPECT_EQ(paced.cardSpacing, std::chrono::milliseconds(40));
    EXPECT_EQ(paced.maximumConcurrent(TCGdexRequestClass::card), 8);
    EXPECT_NE(paced, TCGdexThrottlePolicy::production());

    // A given rate sets both the spacing and the number in flight: 1000 ms / 4 = 250 ms between
    // starts, with at most 4 card requests at once.
    options.maximumRequestsPerSecond = 4;
    const auto throttle = options.throttle();
    EXPECT_EQ(throttle.cardSpacing, std::chrono::milliseconds(250));
    EXPECT_EQ(throttle.globalMinimumStartInterval, std::chrono::milliseconds(250));
    EXPECT_EQ(throttle.maximumConcurrent(TCGdexRequestClass::card), 4);
    EXPECT_EQ(throttle.reservedInteractiveSlots, 0);
}

} // namespace
} // namespace tessavane
