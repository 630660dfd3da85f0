/*
 * Covers two layers of search input: TzSearchField, with its text, buttons, focus and callbacks,
 * and ExplicitSearchField, which wraps one and passes a query on when it is submitted. The tests
 * type and click as a user would, then check which callbacks ran and what text remains. Much of
 * what they pin down is who owns the text: a clear callback takes over the clearing, and text set
 * from code must not be reported as typed.
 */
#include "ui/components/explicit_search_field.h"
#include "ui/components/tz_search_field.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>
#include <vector>

namespace tessavane {
namespace {

TEST(TzSearchFieldTest, PartsCarryIdentifiersDerivedFromTheBase)
{
    // An empty base and a missing one differ: the empty one still gives the buttons their
    // suffixes, while without a base the parts get no names.
    const struct {
        std::optional<QString> base;
        QString field;
        QString submit;
        QString clear;
    } cases[] = {
        {QStringLiteral("pokemon.search"), QStringLiteral("pokemon.search"), QStringLiteral("pokemon.search.submit"),
         QStringLiteral("pokemon.search.clear")},
        {QString(), QString(), QStringLiteral(".submit"), QStringLiteral(".clear")},
        {std::nullopt, QString(), QString(), QString()},
    };
    for (const auto& testCase : cases) {
        TzSearchField box("search.submit", testCase.base, true);
        EXPECT_EQ(box.field()->objectName(), testCase.field);
        EXPECT_EQ(box.submitButton()->objectName(), testCase.submit);
        EXPECT_EQ(box.clearButton()->objectName(), testCase.clear);
    }
}

TEST(TzSearchFieldTest, ClearButtonAppearsWithTextWithoutChangingTheHeight)
{
    TzSearchField box("search.submit", QStringLiteral("sets.search"), true);
    box.resize(320, box.sizeHint().height());
    box.show();
    EXPECT_FALSE(box.clearButton()->isVisible());
    EXPECT_EQ(box.height(), 44);
    // The right margin shrinks from 12 to 4 when the clear button appears, and the height stays at
    // 44 so that the content around the box doesn't jump at the first letter.
    EXPECT_EQ(box.layout()->contentsMargins(), QMargins(4, 0, 12, 0));

    QTest::keyClicks(box.field(), QStringLiteral("a"));
    EXPECT_TRUE(box.clearButton()->isVisible());
    EXPECT_EQ(box.layout()->contentsMargins(), QMargins(4, 0, 4, 0));
    EXPECT_EQ(box.sizeHint().height(), 44);

    // Without the clear option, text doesn't bring up the button, and the vertical margins are 10
    // instead of 0.
    TzSearchField plain("search.submit", std::nullopt, false);
    plain.setText(QStringLiteral("text"));
    EXPECT_FALSE(plain.showsClearControl());
    EXPECT_EQ(plain.layout()->contentsMargins(), QMargins(4, 10, 12, 10));
}

TEST(TzSearchFieldTest, ClearEmptiesTheTextOnlyWithoutACallback)
{
    TzSearchField box("search.submit", std::nullopt, true);
    box.setText(QStringLiteral("charizard"));
    box.clear();
    EXPECT_TRUE(box.text().isEmpty());

    int clears = 0;
    box.setText(QStringLiteral("charizard"));
    // From here on the callback replaces the built-in clearing: a click is reported once and the
    // text stays until the owner changes it.
    box.setOnClear([&] { ++clears; });
    QTest::mouseClick(box.clearButton(), Qt::LeftButton);
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(box.text(), QStringLiteral("charizard"));

    int searches = 0;
    box.setOnSubmitSearch([&] { ++searches; });
    // Return and the submit button must both reach the same callback, which makes two searches.
    QTest::keyClick(box.field(), Qt::Key_Return);
    QTest::mouseClick(box.submitButton(), Qt::LeftButton);
    EXPECT_EQ(searches, 2);
}

TEST(TzSearchFieldTest, SubmitGivesUpFocusAndClearTakesIt)
{
    TzSearchField box("search.submit", std::nullopt, true);
    std::vector<bool> focus;
    // Records changes of focus in order: clear() brings true and submit() brings false, with no
    // repeats in between.
    QObject::connect(&box, &TzSearchField::focusChanged, [&](bool focused) { focus.push_back(focused); });
    box.show();
    // The box must be in the active window, or Qt would not give its field the focus.
    QApplication::setActiveWindow(&box);
    box.setText(QStringLiteral("charizard"));
    box.clear();
    EXPECT_TRUE(box.isFieldFocused());
    box.submit();
    EXPECT_FALSE(box.isFieldFocused());
    EXPECT_EQ(focus, (std::vector<bool>{true, false}));
    QApplication::setActiveWindow(nullptr);
}

TEST(TzSearchFieldTest, ExplicitFieldHandsOverTheTrimmedQueryOnSubmitOnly)
{
    ExplicitSearchField box(QStringLiteral("pikachu"), "search.submit", QStringLiteral("pokemon.search"), true);
    std::vector<QString> typed;
    std::vector<QString> submitted;
    box.setOnTextChange([&](const QString& text) { typed.push_back(text); });
    box.setOnSubmit([&](const QString& text) { submitted.push_back(text); });
    box.show();
    EXPECT_EQ(box.searchField().text(), QStringLiteral("pikachu"));
    EXPECT_TRUE(typed.empty());

    // The first typed character replaces the selected text, so the seven characters of the query,
    // two spaces included, make seven changes.
    box.searchField().field()->selectAll();
    QTest::keyClicks(box.searchField().field(), QStringLiteral(" eevee "));
    EXPECT_EQ(typed.size(), 7u);
    EXPECT_TRUE(submitted.empty());
    QTest::keyClick(box.searchField().field(), Qt::Key_Return);
    EXPECT_EQ(submitted, (std::vector<QString>{QStringLiteral("eevee")}));
    // The trimmed query is also written back into the field. The count of typed changes stays at
    // 7, so this write must not run the text callback.
    EXPECT_EQ(box.searchField().text(), QStringLiteral("eevee"));
    EXPECT_EQ(typed.size(), 7u);

    // The first call repeats the text already shown, the second brings a different query that
    // replaces it. Neither counts as typing.
    box.setAppliedQuery(QStringLiteral("eevee"));
    box.setAppliedQuery(QStringLiteral("mew"));
    EXPECT_EQ(box.searchField().text(), QStringLiteral("mew"));
    EXPECT_EQ(typed.size(), 7u);
}

} // namespace
} // namespace tessavane
