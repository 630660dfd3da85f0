#include "foundation/ids/uuid.h"

#include <gtest/gtest.h>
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
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos);
        EXPECT_EQ(UUID::fromString(text), uuid);
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 64U);
}

} // namespace
} // namespace tessavane
