/*
 * Holds the text form of a notice's category, severity and destination, and creates routes to a
 * notice's page. Each enumeration has one name table that serves three functions: writing the
 * text, reading it leniently with none for unknown text, and reading it strictly with an
 * exception. Because these texts are what gets stored, changing an entry makes notices saved with
 * the old text unreadable to the strict readers.
 */
#include "models/notices/app_notice.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

// The tables are constexpr, so they are ready before any code runs at start-up. The `what` word
// names the kind of value in the error that decodeText throws, as in "Unknown category: music".
constexpr auto appNoticeCategoryNames =
    enumNames<AppNoticeCategory>({.what = "category"}, {
                                                           {AppNoticeCategory::catalog, "catalog"},
                                                           {AppNoticeCategory::sync, "sync"},
                                                           {AppNoticeCategory::storage, "storage"},
                                                           {AppNoticeCategory::scanner, "scanner"},
                                                           {AppNoticeCategory::app, "app"},
                                                           {AppNoticeCategory::informational, "informational"},
                                                       });

constexpr auto severityNames =
    enumNames<AppNoticeSeverity>({.what = "severity"}, {
                                                           {AppNoticeSeverity::info, "info"},
                                                           {AppNoticeSeverity::actionRequired, "actionRequired"},
                                                           {AppNoticeSeverity::warning, "warning"},
                                                           {AppNoticeSeverity::error, "error"},
                                                       });

// Some texts also appear among the categories, but the tables are separate: "storage" reads as
// either, while "sync" is only a category and "cloudSync" only a destination.
constexpr auto destinationNames = enumNames<AppNoticeDestination>(
    {.what = "destination"}, {
                                 {AppNoticeDestination::catalogSettings, "catalogSettings"},
                                 {AppNoticeDestination::cloudSync, "cloudSync"},
                                 {AppNoticeDestination::storage, "storage"},
                                 {AppNoticeDestination::scanner, "scanner"},
                             });

} // namespace

std::string_view toString(AppNoticeCategory category)
{
    return appNoticeCategoryNames.toString(category);
}

std::string_view toString(AppNoticeSeverity severity)
{
    return severityNames.toString(severity);
}

std::string_view toString(AppNoticeDestination destination)
{
    return destinationNames.toString(destination);
}

std::optional<AppNoticeCategory> appNoticeCategoryFromString(std::string_view text)
{
    return appNoticeCategoryNames.fromString(text);
}

std::optional<AppNoticeSeverity> appNoticeSeverityFromString(std::string_view text)
{
    return severityNames.fromString(text);
}

std::optional<AppNoticeDestination> appNoticeDestinationFromString(std::string_view text)
{
    return destinationNames.fromString(text);
}

// The notices file is decoded through this and the two functions below, so one unknown text there
// rejects the whole list.
AppNoticeCategory decodeAppNoticeCategory(std::string_view text)
{
    return appNoticeCategoryNames.decodeText(text);
}

AppNoticeSeverity decodeAppNoticeSeverity(std::string_view text)
{
    return severityNames.decodeText(text);
}

AppNoticeDestination decodeAppNoticeDestination(std::string_view text)
{
    return destinationNames.decodeText(text);
}

AppNoticeRoute AppNoticeRoute::fresh(AppNoticeDestination destination)
{
    // The values follow the member order of AppNoticeRoute, the id first. The new id is what makes
    // two routes to the same destination compare unequal.
    return {UUID::random(), destination};
}

} // namespace tessavane
