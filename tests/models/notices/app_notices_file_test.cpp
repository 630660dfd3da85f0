#include "foundation/json/json_coding.h"
#include "foundation/time/internet_date_time.h"
#include "models/notices/app_notices_file.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

Timestamp appNoticesFileAt(std::string_view text)
{
    const auto instant = AppNoticesFile::date(text);
    EXPECT_TRUE(instant) << text;
    return instant.value_or(Timestamp{});
}

AppNotice updateNotice()
{
    AppNotice notice;
    notice.id = *UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    notice.category = AppNoticeCategory::catalog;
    notice.title = "Update ready";
    notice.shortMessage = "Release 2024/05";
    notice.detailMessage = "See https://example.org/x";
    notice.createdAt = appNoticesFileAt("2024-05-01T10:00:00Z") + 700ms;
    notice.updatedAt = appNoticesFileAt("2024-05-02T11:30:05Z");
    notice.severity = AppNoticeSeverity::actionRequired;
    notice.destination = AppNoticeDestination::catalogSettings;
    notice.actionTitle = "Open Settings";
    notice.offersDirectDownload = true;
    notice.deduplicationKey = "catalog.update.2024-05";
    notice.metadata = {{"release", "2024-05"}, {"channel", "stable/beta"}};
    return notice;
}

TEST(AppNoticesFileTest, WritesSortedCompactJSONWithEscapedSlashesAndWholeSecondDates)
{
    const std::string expected =
        R"([{"actionTitle":"Open Settings","category":"catalog","createdAt":"2024-05-01T10:00:00Z",)"
        R"("deduplicationKey":"catalog.update.2024-05","destination":"catalogSettings",)"
        R"("detailMessage":"See https:\/\/example.org\/x","id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F",)"
        R"("isRead":false,"metadata":{"channel":"stable\/beta","release":"2024-05"},"offersCatalogRetry":false,)"
        R"("offersDirectDownload":true,"severity":"actionRequired","shortMessage":"Release 2024\/05",)"
        R"("title":"Update ready","updatedAt":"2024-05-02T11:30:05Z"}])";
    EXPECT_EQ(AppNoticesFile::encode({updateNotice()}), expected);
}

TEST(AppNoticesFileTest, ReadsBackWhatItWroteCutToTheSecond)
{
    auto withoutDestination = updateNotice();
    withoutDestination.id = UUID::random();
    withoutDestination.destination.reset();
    withoutDestination.category = AppNoticeCategory::informational;
    withoutDestination.severity = AppNoticeSeverity::error;
    withoutDestination.isRead = true;
    withoutDestination.metadata.clear();

    const auto bytes = AppNoticesFile::encode({updateNotice(), withoutDestination});
    EXPECT_EQ(bytes.find("\"destination\"", bytes.find("},{")), std::string::npos);

    auto expected = updateNotice();
    expected.createdAt = appNoticesFileAt("2024-05-01T10:00:00Z");
    withoutDestination.createdAt = expected.createdAt;
    EXPECT_EQ(AppNoticesFile::decode(bytes), (std::vector<AppNotice>{expected, withoutDestination}));
}

TEST(AppNoticesFileTest, EveryStoredNameReadsBack)
{
    for (const auto category : {AppNoticeCategory::catalog, AppNoticeCategory::sync, AppNoticeCategory::storage,
                                AppNoticeCategory::scanner, AppNoticeCategory::app, AppNoticeCategory::informational}) {
        EXPECT_EQ(appNoticeCategoryFromString(toString(category)), category);
    }
    for (const auto severity : {AppNoticeSeverity::info, AppNoticeSeverity::actionRequired, AppNoticeSeverity::warning,
                                AppNoticeSeverity::error}) {
        EXPECT_EQ(appNoticeSeverityFromString(toString(severity)), severity);
    }
    for (const auto destination : {AppNoticeDestination::catalogSettings, AppNoticeDestination::cloudSync,
                                   AppNoticeDestination::storage, AppNoticeDestination::scanner}) {
        EXPECT_EQ(appNoticeDestinationFromString(toString(destination)), destination);
    }
    EXPECT_EQ(toString(AppNoticeSeverity::actionRequired), "actionRequired");
    EXPECT_EQ(toString(AppNoticeDestination::catalogSettings), "catalogSettings");
    EXPECT_EQ(appNoticeSeverityFromString("Warning"), std::nullopt);
}

// The stored form of one notice with a single member replaced (or removed when `value` is discarded).
std::string withMember(const std::string& key, const nlohmann::json& value)
{
    auto json = JSONCoding::parse(AppNoticesFile::encode({updateNotice()}));
    if (value.is_discarded()) {
        json[0].erase(key);
    } else {
        json[0][key] = value;
    }
    return json.dump();
}

TEST(AppNoticesFileTest, NullDestinationReadsAsNone)
{
    EXPECT_EQ(AppNoticesFile::decode(withMember("destination", nullptr)).at(0).destination, std::nullopt);
    EXPECT_EQ(AppNoticesFile::decode(withMember("destination", nlohmann::json::value_t::discarded)).at(0).destination,
              std::nullopt);
}

TEST(AppNoticesFileTest, AnyFaultMakesTheWholeFileUnreadable)
{
    const auto missing = nlohmann::json(nlohmann::json::value_t::discarded);
    const std::vector<std::pair<std::string, std::string>> cases{
        {"unknown severity", withMember("severity", "critical")},
        {"unknown category", withMember("category", "billing")},
        {"unknown destination", withMember("destination", "settings")},
        {"fractional seconds", withMember("createdAt", "2024-05-01T10:00:00.700Z")},
        {"plain day", withMember("updatedAt", "2024-05-01")},
        {"hour out of range", withMember("updatedAt", "2024-05-01T24:00:00Z")},
        {"missing title", withMember("title", missing)},
        {"missing metadata", withMember("metadata", missing)},
        {"flag as text", withMember("isRead", "false")},
        {"null text", withMember("actionTitle", nullptr)},
        {"metadata value not text", withMember("metadata", {{"release", 7}})},
        {"bad id", withMember("id", "not-a-uuid")},
        {"not an array", R"({"notices":[]})"},
        {"truncated", AppNoticesFile::encode({updateNotice()}).substr(0, 40)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(AppNoticesFile::decode(bytes), JSONCoding::DecodingError);
    }
}

TEST(AppNoticesFileTest, AnUnknownStoredNameIsRefusedInItsOwnWords)
{
    const struct {
        std::string bytes;
        std::string message;
    } cases[] = {
        {withMember("severity", "critical"), "Unknown severity: critical"},
        {withMember("category", "billing"), "Unknown category: billing"},
        {withMember("destination", "settings"), "Unknown destination: settings"},
    };
    for (const auto& testCase : cases) {
        try {
            AppNoticesFile::decode(testCase.bytes);
            ADD_FAILURE() << "decoded " << testCase.message;
        } catch (const JSONCoding::DecodingError& error) {
            EXPECT_EQ(std::string(error.what()), testCase.message);
        }
    }
}

TEST(AppNoticesFileTest, DatesAcceptAnOffsetAndNothingLooser)
{
    EXPECT_EQ(AppNoticesFile::date("2024-05-01T12:00:00+02:00"), AppNoticesFile::date("2024-05-01T10:00:00Z"));
    EXPECT_EQ(ISO8601::internetDateTimeString(appNoticesFileAt("2024-12-31T23:59:59Z") + 999ms),
              "2024-12-31T23:59:59Z");
    for (const auto* text :
         {"2024-05-01T10:00:00", "2024-05-01T10:00:00Zjunk", "2024-02-30T10:00:00Z", "2024-05-01 10:00:00Z", ""}) {
        EXPECT_EQ(AppNoticesFile::date(text), std::nullopt) << text;
    }
}

} // namespace
} // namespace tessavane
