/*
 * Exercises a search field's draft text apart from the query its owner has applied. A recorder
 * collects what the draft reports, so each test can check both the text shown and which callbacks
 * stayed silent. The draft has to appear with a query before edits are reported; after that it
 * follows the owner, is overridden, submitted or cleared.
 */
#include "ui/components/explicit_search_draft.h"

#include <gtest/gtest.h>
#include <vector>

namespace tessavane {
namespace {

// The callbacks capture this recorder, so it must stay where it was built and outlive the calls
// made on the draft.
struct Recorder {
    explicit Recorder(ExplicitSearchDraft& draft, bool withClear = false)
    {
        draft.setOnTextChange([this](const QString& text) { typed.push_back(text); });
        draft.setOnSubmit([this](const QString& text) { submitted.push_back(text); });
        // Having a clear callback at all changes what clearing does, so it is registered only on
        // request.
        if (withClear) {
            draft.setOnClear([this] { ++clears; });
        }
    }

    std::vector<QString> typed;
    std::vector<QString> submitted;
    int clears = 0;
};

TEST(ExplicitSearchDraftTest, AppearingShowsTheAppliedQueryWithoutReportingIt)
{
    ExplicitSearchDraft draft;
    Recorder recorder(draft);
    draft.edit(QStringLiteral("before"));
    draft.appear(QStringLiteral("pikachu"));
    EXPECT_EQ(draft.draft(), QStringLiteral("pikachu"));
    // Covers both calls above: the edit made before appearing goes unreported, and so does the
    // appearing itself.
    EXPECT_TRUE(recorder.typed.empty());

    draft.edit(QStringLiteral("pikach"));
    EXPECT_EQ(recorder.typed, (std::vector<QString>{QStringLiteral("pikach")}));
}

TEST(ExplicitSearchDraftTest, FollowsTheOwnersQueryOnlyWhileTheDraftIsUntouched)
{
    // Untouched is judged on trimmed text: "pikachu  " still counts as the previous "pikachu" and
    // gives way to "eevee", while "mew" is the user's own and stays. The applied query is trimmed
    // too, so " pikachu " is shown as "pikachu".
    const struct {
        QString typed; // empty: the user typed nothing
        QString previous;
        QString applied;
        QString expected;
    } cases[] = {
        {QString(), QStringLiteral("pikachu"), QStringLiteral("eevee"), QStringLiteral("eevee")},
        {QStringLiteral("pikachu  "), QStringLiteral("pikachu"), QStringLiteral("eevee"), QStringLiteral("eevee")},
        {QStringLiteral("mew"), QStringLiteral("pikachu"), QStringLiteral("eevee"), QStringLiteral("mew")},
        {QString(), QStringLiteral("pikachu"), QStringLiteral(" pikachu "), QStringLiteral("pikachu")},
    };
    for (const auto& testCase : cases) {
        ExplicitSearchDraft draft;
        Recorder recorder(draft);
        draft.appear(testCase.previous);
        // Editing to an empty text would itself be a change by the user, so the empty rows skip
        // the call.
        if (!testCase.typed.isEmpty()) {
            draft.edit(testCase.typed);
        }
        // Counted after the user's edit, so the later comparison sees only reports caused by the
        // owner's change.
        const auto typedBefore = recorder.typed.size();
        draft.appliedQueryChanged(testCase.previous, testCase.applied);
        EXPECT_EQ(draft.draft(), testCase.expected) << testCase.applied.toStdString();
        EXPECT_EQ(recorder.typed.size(), typedBefore);
    }
}

TEST(ExplicitSearchDraftTest, SynchronizingOverridesTheUsersText)
{
    ExplicitSearchDraft draft;
    Recorder recorder(draft);
    draft.appear(QStringLiteral("pikachu"));
    draft.edit(QStringLiteral("mew"));
    draft.appliedQueryChanged(QStringLiteral("pikachu"), QStringLiteral("eevee"));
    EXPECT_EQ(draft.draft(), QStringLiteral("mew"));
    // Passes the same query that was just refused in favour of "mew"; this call replaces the draft
    // regardless. Neither call is reported as typing.
    draft.synchronize(QStringLiteral("eevee"));
    EXPECT_EQ(draft.draft(), QStringLiteral("eevee"));
    EXPECT_EQ(recorder.typed, (std::vector<QString>{QStringLiteral("mew")}));
}

TEST(ExplicitSearchDraftTest, SubmitTrimsSilently)
{
    ExplicitSearchDraft draft;
    Recorder recorder(draft);
    std::vector<QString> shown;
    // The signal is watched besides the callbacks because it must carry the trimmed text to the
    // display, though trimming does not count as typing.
    QObject::connect(&draft, &ExplicitSearchDraft::draftChanged, [&](const QString& text) { shown.push_back(text); });
    draft.appear(QString());
    draft.edit(QStringLiteral("  charizard ex \n"));
    draft.submit();
    EXPECT_EQ(recorder.submitted, (std::vector<QString>{QStringLiteral("charizard ex")}));
    EXPECT_EQ(draft.draft(), QStringLiteral("charizard ex"));
    EXPECT_EQ(shown.back(), QStringLiteral("charizard ex"));
    // Still the single raw entry from the edit, blanks and line break included.
    EXPECT_EQ(recorder.typed, (std::vector<QString>{QStringLiteral("  charizard ex \n")}));
}

TEST(ExplicitSearchDraftTest, ClearSubmitsTheEmptyTextOnlyWithoutAClearAction)
{
    for (const bool withClear : {false, true}) {
        ExplicitSearchDraft draft;
        Recorder recorder(draft, withClear);
        draft.appear(QStringLiteral("pikachu"));
        draft.clear();
        EXPECT_TRUE(draft.draft().isEmpty());
        EXPECT_TRUE(recorder.typed.empty());
        EXPECT_EQ(recorder.clears, withClear ? 1 : 0);
        // Without a clear callback, clearing submits one empty text, so the owner learns that the
        // query is gone. With one, that callback runs once and nothing is submitted.
        EXPECT_EQ(recorder.submitted, withClear ? std::vector<QString>{} : std::vector<QString>{QString()});
    }
}

} // namespace
} // namespace tessavane
