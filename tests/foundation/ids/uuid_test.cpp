/*
 * Checks the reading and writing of UUID text and the two generators, random and timeOrdered. The
 * generated values are judged through their lower-case text, where the version and variant digits
 * stand at fixed places.
 */
#include "foundation/ids/uuid.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <unordered_set>

namespace tessavane {
namespace {

TEST(UUIDTest, ParsesEitherCaseAndWritesBothForms)
{
    const auto upper = UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    const auto lower = UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper, lower);
    EXPECT_EQ(upper->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(upper->lowercasedString(), "e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
}

TEST(UUIDTest, RejectsTextThatIsNotAHyphenatedUUID)
{
    // Covers missing hyphens, a digit too few, a digit too many, a letter beyond F, a leading
    // space that keeps the length at 36, and an underscore in place of a hyphen.
    for (const char* text :
         {"", "not-a-uuid", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
          "E621E1F8-C36C-495A-93FC-0C247A3E6E5FF", "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",
          " E621E1F8-C36C-495A-93FC-0C247A3E6E5", "E621E1F8_C36C-495A-93FC-0C247A3E6E5F"}) {
        EXPECT_FALSE(UUID::fromString(text)) << text;
    }
}

TEST(UUIDTest, RandomIdentifiersAreVersionFourAndDistinct)
{
    std::unordered_set<UUID> seen;
    for (int index = 0; index < 64; ++index) {
        const auto uuid = UUID::random();
        const auto text = uuid.lowercasedString();
        // Groups of 8 and 4 digits with their hyphens put the version digit at 8 + 1 + 4 + 1 = 14.
        EXPECT_EQ(text[14], '4');
        // The variant digit opens the fourth group. Its two top bits are 10, which leaves 8, 9, a
        // or b.
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos);
        EXPECT_EQ(UUID::fromString(text), uuid);
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 64U);
}

TEST(UUIDTest, TimeOrderedIdentifiersAreVersionSevenAndSortByTheirMillisecond)
{
    const auto before =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const auto first = UUID::timeOrdered().lowercasedString();
    // Puts the two identifiers in different milliseconds; within one, the time alone wouldn't
    // decide their order.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto second = UUID::timeOrdered().lowercasedString();

    EXPECT_EQ(first[14], '7');
    EXPECT_NE(std::string("89ab").find(first[19]), std::string::npos);
    EXPECT_LT(first, second);
    // The first 48 bits are the Unix time in milliseconds: 12 hex digits, taken as 8 and 4 around
    // the hyphen at position 8.
    const auto stamped = std::stoll(first.substr(0, 8) + first.substr(9, 4), nullptr, 16);
    EXPECT_GE(stamped, before);
    // Allows a second for a slow machine.
    EXPECT_LE(stamped, before + 1'000);
    EXPECT_NE(UUID::timeOrdered(), UUID::timeOrdered());
}

} // namespace
} // namespace tessavane
