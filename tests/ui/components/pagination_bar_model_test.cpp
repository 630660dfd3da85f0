/*
 * Exercises a pagination model through the eyes of its caller: the model writes a new window,
 * emits it through windowWritten, then runs the caller's actions. A recorder keeps its own copy of
 * the window and logs the index that copy held when an action ran, so the log shows the order of
 * write and call. Tables of cases then cover the buttons, typed page numbers, page counts and the
 * text of the page field. Page indexes are zero-based, while the field and the texts count from
 * one.
 */
#include "ui/components/pagination_bar_model.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Records the caller's side: its own copy of the window and the actions in the order they ran, each with the
// page index the caller could read at that moment.
struct RecordingCaller {
    // The lambdas capture this, so the recorder must stay where it was built. The tests declare it
    // after the model and leave the model alone once it is gone.
    explicit RecordingCaller(PaginationBarModel& model)
    {
        // The signal reports writes made after the connection, so the starting window has to be
        // copied here.
        window = model.window();
        QObject::connect(&model, &PaginationBarModel::windowWritten,
                         [this](const PageWindow& written) { window = written; });
        // Reads the recorder's copy and not model.window(): if the signal came after the action,
        // the log would show the old index.
        model.setOnNavigate([this] { calls.push_back("navigate@" + std::to_string(window.pageIndex)); });
        model.setOnPageSizeChange([this](std::int64_t size) {
            calls.push_back("size " + std::to_string(size) + "@" + std::to_string(window.pageIndex));
        });
    }

    PageWindow window;
    std::vector<std::string> calls;
};

TEST(PaginationBarModelTest, PickingAPageSizeKeepsTheFirstRowAndCallsBothActionsInOrder)
{
    PaginationBarModel model({25, 3, 812});
    RecordingCaller caller(model);
    model.choosePageSize(50);
    // Index 3 at 25 rows starts after row 75. 75 / 50 rounds down to index 1, whose rows 51 to 100
    // still hold row 76.
    EXPECT_EQ(model.window(), (PageWindow{50, 1, 812}));
    EXPECT_EQ(caller.window, model.window());
    EXPECT_EQ(caller.calls, (std::vector<std::string>{"size 50@1", "navigate@1"}));
    EXPECT_EQ(model.summaryText(), QStringLiteral("Showing 51–100 of 812"));
}

TEST(PaginationBarModelTest, ButtonsMoveTheIndexAndAlwaysNavigate)
{
    // 812 rows at 25 make 32.48, so 33 pages with last index 32. Going next from 32 or back from 0
    // stays put.
    const struct {
        PageWindow start;
        void (PaginationBarModel::*press)();
        std::int64_t index;
    } cases[] = {
        {{25, 3, 812}, &PaginationBarModel::goLast, 32},  {{25, 3, 812}, &PaginationBarModel::goFirst, 0},
        {{25, 3, 812}, &PaginationBarModel::goNext, 4},   {{25, 3, 812}, &PaginationBarModel::goPrevious, 2},
        {{25, 32, 812}, &PaginationBarModel::goNext, 32}, {{25, 0, 812}, &PaginationBarModel::goPrevious, 0},
        {{25, 0, 0}, &PaginationBarModel::goLast, 0},
    };
    for (const auto& testCase : cases) {
        PaginationBarModel model(testCase.start);
        RecordingCaller caller(model);
        (model.*testCase.press)();
        EXPECT_EQ(model.window().pageIndex, testCase.index);
        EXPECT_EQ(caller.window.pageIndex, testCase.index);
        // Exactly one navigation is expected even when the index did not change, unlike a
        // submitted page number.
        EXPECT_EQ(caller.calls, (std::vector<std::string>{"navigate@" + std::to_string(testCase.index)}));
    }
}

TEST(PaginationBarModelTest, SubmittedPageNumbers)
{
    // 100 rows at 10 give indexes 0 to 9. A typed number is clamped and made zero-based: 7 gives
    // 6, -3 gives 0, 999 gives 9. The smallest 64-bit value must also land on 0, so taking one off
    // before clamping would overflow. Twenty nines do not fit in 64 bits and are refused like
    // text, not clamped.
    const struct {
        std::int64_t startIndex;
        QString typed;
        std::int64_t index;
        bool navigates;
    } cases[] = {
        {0, QStringLiteral(" 7 "), 6, true},
        {0, QStringLiteral("7\n"), 6, true},
        {6, QStringLiteral("7"), 6, false},
        {4, QStringLiteral("0"), 0, true},
        {4, QStringLiteral("-3"), 0, true},
        {4, QStringLiteral("999"), 9, true},
        {0, QStringLiteral("+4"), 3, true},
        {0, QStringLiteral("99999999999999999999"), 0, false},
        {4, QStringLiteral("-9223372036854775808"), 0, true},
        {0, QStringLiteral("9223372036854775807"), 9, true},
        {4, QStringLiteral("4.5"), 4, false},
        {4, QStringLiteral("seven"), 4, false},
        {4, QStringLiteral("7a"), 4, false},
        {4, QStringLiteral("+-3"), 4, false},
        {4, QStringLiteral("   "), 4, false},
        {4, QStringLiteral("٣"), 4, false},
    };
    for (const auto& testCase : cases) {
        PaginationBarModel model({10, testCase.startIndex, 100});
        RecordingCaller caller(model);
        // Puts the current page number in the field, so it runs before the typing it would
        // otherwise replace.
        model.appear();
        model.editPageField(testCase.typed);
        model.submitPageField();
        SCOPED_TRACE(testCase.typed.toStdString());
        EXPECT_EQ(model.window().pageIndex, testCase.index);
        EXPECT_EQ(caller.calls.size(), testCase.navigates ? 1u : 0u);
        // The field ends on the page in force, also after refused text: "seven" at index 4 turns
        // back into "5".
        EXPECT_EQ(model.pageField(), QString::number(testCase.index + 1));
    }
}

TEST(PaginationBarModelTest, EmptyListsAndUnusablePageSizesHaveOnePage)
{
    // A part page counts as a page, so 101 rows at 25 give 5 and 100 give 4. No rows, or a page
    // size of zero or less, still give one page.
    const struct {
        PageWindow window;
        std::int64_t pageCount;
    } cases[] = {
        {{25, 0, 0}, 1}, {{0, 0, 812}, 1}, {{-5, 0, 812}, 1}, {{25, 0, 101}, 5}, {{25, 0, 100}, 4},
    };
    for (const auto& testCase : cases) {
        PaginationBarModel model(testCase.window);
        EXPECT_EQ(model.pageCount(), testCase.pageCount);
    }

    PaginationBarModel empty({25, 0, 0});
    RecordingCaller caller(empty);
    EXPECT_FALSE(empty.canGoBack());
    EXPECT_FALSE(empty.canGoForward());
    EXPECT_EQ(empty.pageOfText(), QStringLiteral("Page 1 of 1"));
    empty.editPageField(QStringLiteral("3"));
    empty.submitPageField();
    EXPECT_EQ(empty.window().pageIndex, 0);
    // The 3 is clamped to the sole page, which is already current, so no action runs.
    EXPECT_TRUE(caller.calls.empty());
}

TEST(PaginationBarModelTest, ButtonAvailabilityOnTheLastPage)
{
    PaginationBarModel model({25, 4, 101});
    EXPECT_TRUE(model.canGoBack());
    EXPECT_FALSE(model.canGoForward());
    // The last page starts at row 4 × 25 + 1 = 101, and its end is held to the total instead of
    // 125.
    EXPECT_EQ(model.summaryText(), QStringLiteral("Showing 101–101 of 101"));
    EXPECT_EQ(model.ofTotalText(), QStringLiteral("of 5"));
}

TEST(PaginationBarModelTest, PageFieldFollowsEveryChangeOfThePageNumber)
{
    PaginationBarModel model({25, 0, 812});
    EXPECT_TRUE(model.pageField().isEmpty());
    model.appear();
    EXPECT_EQ(model.pageField(), QStringLiteral("1"));

    model.editPageField(QStringLiteral("12"));
    // Changes the total alone; the page index stays 0, which is what spares the typed text.
    model.setWindow({25, 0, 900});
    EXPECT_EQ(model.pageField(), QStringLiteral("12")); // same page: typing survives
    model.setWindow({25, 5, 900});
    EXPECT_EQ(model.pageField(), QStringLiteral("6")); // the caller moved the page: typing is overwritten
}

} // namespace
} // namespace tessavane
