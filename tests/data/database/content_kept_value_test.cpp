/*
 * Tests a holder that keeps one made value for a content stamp and a key until a lifetime runs
 * out. The fixture supplies a hand-moved clock and a counter as the maker, so the number returned
 * by ask tells whether a new value was made or the kept one was used.
 */
#include "data/database/content_kept_value.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace tessavane {
namespace {

class ContentKeptValueTest : public ::testing::Test {
protected:
    std::shared_ptr<const int> ask(const std::optional<SQLiteDatabase::ContentStamp>& stamp,
                                   const std::string& key = "usd")
    {
        return kept.value(stamp, key, [this] { return ++made; });
    }

    std::chrono::steady_clock::time_point clock{};
    // The lambda reads the clock member at each call, so a test moves time by adding to it,
    // without sleeping.
    ContentKeptValue<std::string, int> kept{std::chrono::seconds(60), [this] { return clock; }};
    int made = 0;
    const SQLiteDatabase::ContentStamp stamp{.connection = 1, .dataVersion = 7};
};

TEST_F(ContentKeptValueTest, OneValuePerStampAndKeyWithinTheLifetime)
{
    EXPECT_EQ(*ask(stamp), 1);
    clock += std::chrono::seconds(59);
    EXPECT_EQ(*ask(stamp), 1);
    EXPECT_EQ(*kept.find(stamp, "usd"), 1);

    struct Case {
        const char* name;
        std::function<void(SQLiteDatabase::ContentStamp&, std::string&)> change;
    };
    // Changes add up from case to case, so each step differs from the value kept last in one
    // respect. With made at 1 beforehand, the cases yield 2, 3, 4 and 5, and the second ask in
    // each case must return the same number.
    const std::vector<Case> cases{
        {"a commit", [](auto& s, auto&) { s.dataVersion += 1; }},
        {"a reopened file", [](auto& s, auto&) { s.connection += 1; }},
        {"another key", [](auto&, auto& k) { k = "eur"; }},
        {"past the lifetime", [this](auto&, auto&) { clock += std::chrono::seconds(60); }},
    };
    auto changed = stamp;
    std::string key = "usd";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = made;
        c.change(changed, key);
        EXPECT_EQ(*ask(changed, key), before + 1);
        EXPECT_EQ(*ask(changed, key), before + 1);
    }
    // One value is kept: the earlier ones are let go.
    EXPECT_EQ(kept.find(stamp, "usd"), nullptr);
}

TEST_F(ContentKeptValueTest, NothingIsKeptWithoutAStampAfterAFailureOrAClear)
{
    EXPECT_EQ(*ask(std::nullopt), 1);
    EXPECT_EQ(*ask(std::nullopt), 2);
    EXPECT_EQ(kept.find(std::nullopt, "usd"), nullptr);

    EXPECT_THROW(kept.value(stamp, "usd", []() -> int { throw std::runtime_error("database closed"); }),
                 std::runtime_error);
    // The two asks without a stamp made 1 and 2. The throwing maker did not touch the counter and
    // left nothing behind, so this ask makes 3.
    EXPECT_EQ(*ask(stamp), 3);

    kept.clear();
    EXPECT_EQ(kept.find(stamp, "usd"), nullptr);
    kept.keep(stamp, "usd", std::make_shared<const int>(40));
    // Getting 40 shows that a value handed in through keep is used without calling the maker.
    EXPECT_EQ(*ask(stamp), 40);
}

} // namespace
} // namespace tessavane
