/*
 * Checks the short messages shown after a user action. UserActionFeedback::make drops a detail
 * that adds nothing to the title, and accessibilityLabel joins what remains into one spoken line.
 */
#include "models/feedback/user_action_feedback.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(UserActionFeedbackTest, DetailIsDroppedWhenEmptyOrTheTitleAgain)
{
    struct Case {
        std::string title;
        std::optional<std::string> detail;
        std::optional<std::string> expected;
    };
    // The comparison ignores case and accents, so "cafe UPDATED" repeats "Café updated". A detail
    // that only begins with the title is kept, and so is a single space, since it is not empty.
    const std::vector<Case> cases{
        {"Saved", std::nullopt, std::nullopt},   {"Saved", "", std::nullopt},
        {"Saved", "SAVED", std::nullopt},        {"Café updated", "cafe UPDATED", std::nullopt},
        {"Saved", "Saved twice", "Saved twice"}, {"Saved", " ", " "},
    };
    for (const auto& testCase : cases) {
        const auto feedback = UserActionFeedback::make(UserActionFeedbackKind::error, testCase.title, testCase.detail);
        EXPECT_EQ(feedback.detail, testCase.expected) << testCase.title << " / " << testCase.detail.value_or("none");
        EXPECT_EQ(feedback.title, testCase.title);
    }
    // Each call makes a new identifier, so two messages with the same text can still be told
    // apart.
    EXPECT_NE(UserActionFeedback::make(UserActionFeedbackKind::info, "A").id,
              UserActionFeedback::make(UserActionFeedbackKind::info, "A").id);
}

TEST(UserActionFeedbackTest, AccessibilityLabelJoinsKindWordTitleAndDetail)
{
    const UserActionFeedback warning{UUID::random(), UserActionFeedbackKind::warning, "T", "D"};
    EXPECT_EQ(warning.accessibilityLabel(), "Warning. T. D");
    // With no detail, its separator is left out too, and the label ends after the title.
    const UserActionFeedback error{UUID::random(), UserActionFeedbackKind::error, "T", std::nullopt};
    EXPECT_EQ(error.accessibilityLabel(), "Error. T");
}

} // namespace
} // namespace tessavane
