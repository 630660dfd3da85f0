#pragma once

#include "foundation/ids/uuid.h"
#include "foundation/time/iso8601.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The area a notice belongs to. Stored as the case name.
enum class AppNoticeCategory { catalog, sync, storage, scanner, app, informational };

// How important a notice is. Stored as the case name.
enum class AppNoticeSeverity { info, actionRequired, warning, error };

// The page a notice's action opens. Stored as the case name.
enum class AppNoticeDestination { catalogSettings, cloudSync, storage, scanner };

std::string_view toString(AppNoticeCategory category);
std::string_view toString(AppNoticeSeverity severity);
std::string_view toString(AppNoticeDestination destination);
// Case-sensitive; unknown text gives none.
std::optional<AppNoticeCategory> appNoticeCategoryFromString(std::string_view text);
std::optional<AppNoticeSeverity> appNoticeSeverityFromString(std::string_view text);
std::optional<AppNoticeDestination> appNoticeDestinationFromString(std::string_view text);
// As above, but unknown text throws JSONCoding::DecodingError "Unknown <category|severity|destination>: <text>".
AppNoticeCategory decodeAppNoticeCategory(std::string_view text);
AppNoticeSeverity decodeAppNoticeSeverity(std::string_view text);
AppNoticeDestination decodeAppNoticeDestination(std::string_view text);

// One persisted notice about a condition the user should know of or act on; kept until the condition goes away.
struct AppNotice {
    UUID id;
    AppNoticeCategory category = AppNoticeCategory::informational;
    std::string title;
    std::string shortMessage;
    std::string detailMessage;
    Timestamp createdAt;
    // When the content or the read state last changed.
    Timestamp updatedAt;
    bool isRead = false;
    AppNoticeSeverity severity = AppNoticeSeverity::info;
    // None: the notice opens no page.
    std::optional<AppNoticeDestination> destination;
    std::string actionTitle;
    bool offersCatalogRetry = false;
    bool offersDirectDownload = false;
    // The identity of the condition: a store holds at most one notice per key.
    std::string deduplicationKey;
    std::map<std::string, std::string> metadata;

    friend bool operator==(const AppNotice&, const AppNotice&) = default;
};

// What a producer posts: a notice's content without identity, dates or read state.
struct AppNoticeDraft {
    std::string deduplicationKey;
    AppNoticeCategory category = AppNoticeCategory::informational;
    AppNoticeSeverity severity = AppNoticeSeverity::info;
    std::string title;
    std::string shortMessage;
    std::string detailMessage;
    std::optional<AppNoticeDestination> destination;
    std::string actionTitle;
    bool offersCatalogRetry = false;
    bool offersDirectDownload = false;
    std::map<std::string, std::string> metadata;

    friend bool operator==(const AppNoticeDraft&, const AppNoticeDraft&) = default;
};

// A request to open a notice's page. Every request carries a fresh id, so two requests for the same destination
// are told apart.
struct AppNoticeRoute {
    UUID id;
    AppNoticeDestination destination = AppNoticeDestination::catalogSettings;

    // A new request with a random id.
    static AppNoticeRoute fresh(AppNoticeDestination destination);

    friend bool operator==(const AppNoticeRoute&, const AppNoticeRoute&) = default;
};

} // namespace tessavane
