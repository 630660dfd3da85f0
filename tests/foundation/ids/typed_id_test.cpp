/*
 * Checks that identifiers of different kinds can't be mixed, and that an identifier otherwise
 * behaves like the text it holds when compared, hashed or written as JSON. The rules on types are
 * static assertions, so breaking one stops the build before a test runs.
 */
#include "foundation/ids/typed_id.h"

#include <concepts>
#include <gtest/gtest.h>
#include <type_traits>
#include <unordered_set>

namespace tessavane {
namespace {

static_assert(!std::is_convertible_v<SetID, CardID>, "identifiers of different kinds do not mix");
static_assert(!std::is_assignable_v<CardID&, SetID>, "identifiers of different kinds do not mix");
static_assert(!std::equality_comparable_with<CardID, SetID>, "identifiers of different kinds do not compare");
static_assert(!std::is_convertible_v<std::string, CardID>, "bare text becomes an identifier only explicitly");

TEST(TypedIDTest, KeepsItsTextExactly)
{
    // The spaces at both ends must survive: nothing is trimmed.
    const CardID card(" sv1-001 ");
    EXPECT_EQ(card.rawValue(), " sv1-001 ");
    EXPECT_EQ(card.id(), " sv1-001 ");
    EXPECT_EQ(card.description(), " sv1-001 ");
    // A string literal converts without a cast, unlike the std::string refused above.
    const LocationID literal = "loc-main";
    EXPECT_EQ(literal.rawValue(), "loc-main");
    EXPECT_EQ(CardID("").rawValue(), "");
    EXPECT_EQ(CardID(""), CardID());
}

TEST(TypedIDTest, EqualityAndHashingAreCaseSensitive)
{
    EXPECT_EQ(CardID("sv1-1"), CardID("sv1-1"));
    EXPECT_NE(CardID("sv1-1"), CardID("SV1-1"));
    // The hash is that of the bare text, so equal identifiers land in the same bucket as their
    // strings would.
    EXPECT_EQ(std::hash<CardID>{}(CardID("sv1-1")), std::hash<std::string>{}("sv1-1"));
    // Three entries, but the repeated one is dropped and the upper-case one kept, which makes two.
    const std::unordered_set<CardID> ids{CardID("sv1-1"), CardID("SV1-1"), CardID("sv1-1")};
    EXPECT_EQ(ids.size(), 2u);
}

TEST(TypedIDTest, EncodesAsABareJSONString)
{
    const LocationID location("loc-main");
    const nlohmann::json encoded = location;
    EXPECT_EQ(encoded.dump(), R"("loc-main")");
    EXPECT_EQ(encoded.get<LocationID>(), location);
    EXPECT_EQ(nlohmann::json::parse(R"({"id":"Loc-Main"})").at("id").get<LocationID>(), LocationID("Loc-Main"));
    EXPECT_THROW(nlohmann::json::parse(R"({"rawValue":"loc-main"})").get<LocationID>(), nlohmann::json::exception);
    EXPECT_THROW(nlohmann::json(42).get<LocationID>(), nlohmann::json::exception);
}

} // namespace
} // namespace tessavane
