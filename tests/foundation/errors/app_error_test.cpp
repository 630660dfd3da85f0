/*
 * Checks the two texts an AppError can give: the localized description for display and the debug
 * text for logs. Many kinds look their description up by key in a strings table that a test can
 * replace, while syncFailed shows its message and validation adds its reason. Other tests fix
 * equality by kind and payload, and the log text of arbitrary thrown values, including null.
 */
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"
#include "foundation/localization/strings_table.h"

#include <gtest/gtest.h>
#include <memory>

namespace tessavane {
namespace {

struct KeyedCase {
    AppError error;
    const char* key;
};

// Three kinds share error.generic, so a key does not identify the kind.
std::vector<KeyedCase> keyedCases()
{
    return {
        {AppError::apiUnavailable("tcgdex"), "error.api_unavailable"},
        {AppError::throttled(30.0), "error.throttled"},
        {AppError::malformedProviderResponse("tcgdex"), "error.malformed"},
        {AppError::database("Database is not open"), "error.database"},
        {AppError::cache("disk full"), "error.cache"},
        {AppError::notFound("card sv1-1"), "error.not_found"},
        {AppError::offline(), "error.offline"},
        {AppError::unrecognizedCard(), "error.generic"},
        {AppError::featureUnavailable(), "error.generic"},
        {AppError::cancelled(), "error.generic"},
    };
}

TEST(AppErrorTest, DescribesItselfWithTheTextOfItsKey)
{
    for (const auto& [error, key] : keyedCases()) {
        const auto description = error.errorDescription();
        EXPECT_EQ(description, L10n::text(key)) << key;
        // A missing text comes back as the key, which would let the comparison above pass with
        // both sides untranslated.
        EXPECT_NE(description, key) << "the shipped table has no text for " << key;
        // Searching for an empty string succeeds at position 0, so an error without detail looks
        // for a control character instead.
        EXPECT_EQ(description.find(error.detail().empty() ? "\x01" : error.detail()), std::string::npos)
            << "the payload is not part of the description of " << key;
    }
}

TEST(AppErrorTest, ShowsTheKeyWhenTheTableHasNoText)
{
    // Replaces the table shared by the lookups with an empty one, so each falls back to its key.
    StringsTable::setCurrentForTesting(std::make_shared<const StringsTable>());
    for (const auto& [error, key] : keyedCases()) {
        EXPECT_EQ(error.errorDescription(), key);
    }
    // Lifts the replacement, because other tests here expect the shipped texts.
    StringsTable::setCurrentForTesting(nullptr);
}

TEST(AppErrorTest, SyncFailedDescribesItselfWithItsMessage)
{
    EXPECT_EQ(AppError::syncFailed("Zone «Sammlung» is full").errorDescription(), "Zone «Sammlung» is full");
    // A message that happens to be a key is shown as it stands and not looked up; an empty one
    // stays empty.
    EXPECT_EQ(AppError::syncFailed("error.offline").errorDescription(), "error.offline");
    EXPECT_EQ(AppError::syncFailed("").errorDescription(), "");
}

TEST(AppErrorTest, EqualWhenSameCaseAndPayload)
{
    // No retry time and a retry time of 0.0 are different payloads. Equal payloads do not make
    // different kinds equal, as database("a") and cache("a") show.
    const struct {
        AppError lhs;
        AppError rhs;
        bool equal;
    } cases[] = {
        {AppError::throttled(std::nullopt), AppError::throttled(std::nullopt), true},
        {AppError::throttled(std::nullopt), AppError::throttled(0.0), false},
        {AppError::throttled(0.0), AppError::throttled(0.0), true},
        {AppError::throttled(1.5), AppError::throttled(2.0), false},
        {AppError::database("a"), AppError::database("a"), true},
        {AppError::database("a"), AppError::database("A"), false},
        {AppError::database("a"), AppError::cache("a"), false},
        {AppError::notFound(""), AppError::syncFailed(""), false},
        {AppError::offline(), AppError::offline(), true},
        {AppError::unrecognizedCard(), AppError::cancelled(), false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.lhs == testCase.rhs, testCase.equal)
            << testCase.lhs.debugDescription() << " vs " << testCase.rhs.debugDescription();
    }
}

TEST(AppErrorTest, DebugDescriptionNamesTheCaseAndPayloadForLogs)
{
    EXPECT_STREQ(AppError::database("Database is not open").what(), R"(database("Database is not open"))");
    EXPECT_EQ(AppError::throttled(std::nullopt).debugDescription(), "throttled(retryAfter: nil)");
    EXPECT_EQ(AppError::offline().debugDescription(), "offline");
    try {
        throw AppError::notFound("set base1");
    } catch (...) {
        EXPECT_EQ(describeCurrentException(), R"(notFound("set base1"))");
    }
}

TEST(AppErrorTest, AnyThrownValueDescribesItselfForLogs)
{
    // An int has no message and a null pointer has no exception; both give the fixed text.
    // Rethrowing a null exception_ptr is undefined, so null has to be told apart first.
    const struct {
        std::exception_ptr failure;
        const char* description;
    } cases[] = {
        {std::make_exception_ptr(AppError::validation("Quantity must be greater than zero")),
         R"(validation("Quantity must be greater than zero"))"},
        {std::make_exception_ptr(std::runtime_error("disk on fire")), "disk on fire"},
        {std::make_exception_ptr(42), "unknown error"},
        {nullptr, "unknown error"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(describeError(testCase.failure), testCase.description);
    }
}

TEST(AppErrorTest, InvalidInputIsShownAsSuchWithItsReason)
{
    const auto error = AppError::validation("Quantity must be greater than zero");
    EXPECT_EQ(error.kind(), AppError::Kind::validation);
    EXPECT_NE(error, AppError::database("Quantity must be greater than zero"));
    // The reason is part of the shown text here, unlike the keyed kinds above, whose detail is
    // kept out of it.
    EXPECT_EQ(error.errorDescription(), "Invalid input: Quantity must be greater than zero");
    EXPECT_NE(error.errorDescription(), L10n::text("error.database"));
}

} // namespace
} // namespace tessavane
