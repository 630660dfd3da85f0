/*
 * Writes a list of notices as compact JSON text and reads it back. Encoding builds one object per
 * notice; decoding checks the outer array, then reads each element field by field through small
 * helpers that throw on the first bad value, so the caller gets the full list or an exception. The
 * keys in encodeNotice and decodeNotice must stay in step, since a key that is written differently
 * from how it is read makes the file unreadable. Dates are written in UTC, but the strict parser
 * also accepts numeric offsets.
 */
#include "models/notices/app_notices_file.h"

#include "foundation/json/json_coding.h"
#include "foundation/json/json_fields.h"
#include "foundation/time/internet_date_time.h"

#include <cctype>
#include <chrono>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace tessavane::AppNoticesFile {
namespace {

using namespace std::chrono;
using JSONCoding::DecodingError;

// Reads exactly `count` digits: "2024" builds 2, 20, 202, 2024. Text that ends early or holds
// another character gives false, and `value` then keeps only the digits read so far, so callers
// use it only after true.
bool digitsAt(std::string_view text, std::size_t position, std::size_t count, int& value)
{
    value = 0;
    for (std::size_t index = position; index < position + count; ++index) {
        // The cast matters because isdigit is undefined for negative values, which a plain char
        // can hold for non-ASCII bytes.
        if (index >= text.size() || !std::isdigit(static_cast<unsigned char>(text[index]))) {
            return false;
        }
        value = value * 10 + (text[index] - '0');
    }
    return true;
}

// A position past the end simply does not match, so callers can probe short text without checking
// its length first.
bool charAt(std::string_view text, std::size_t position, char expected)
{
    return position < text.size() && text[position] == expected;
}

// The offset east of UTC, for a suffix "Z" or "±HH:MM" that ends the text at `position`.
std::optional<minutes> offsetAt(std::string_view text, std::size_t position)
{
    if (charAt(text, position, 'Z') && text.size() == position + 1) {
        return minutes(0);
    }
    if (!charAt(text, position, '+') && !charAt(text, position, '-')) {
        return std::nullopt;
    }
    int offsetHours = 0, offsetMinutes = 0;
    // The exact length, one sign plus five characters, rejects trailing text as well as the short
    // forms "+05" and "+0530".
    if (text.size() != position + 6 || !digitsAt(text, position + 1, 2, offsetHours) ||
        !charAt(text, position + 3, ':') || !digitsAt(text, position + 4, 2, offsetMinutes) || offsetHours > 23 ||
        offsetMinutes > 59) {
        return std::nullopt;
    }
    // For "+05:30" this is 5 * 60 + 30 = 330 minutes, and for "-05:30" it is -330.
    const minutes offset(offsetHours * 60 + offsetMinutes);
    return text[position] == '-' ? -offset : offset;
}

AppNoticeCategory decodeCategory(const nlohmann::json& object)
{
    return decodeAppNoticeCategory(JSONFields::requiredText(object, "category"));
}

AppNoticeSeverity decodeSeverity(const nlohmann::json& object)
{
    return decodeAppNoticeSeverity(JSONFields::requiredText(object, "severity"));
}

std::optional<AppNoticeDestination> decodeDestination(const nlohmann::json& object)
{
    // This is the one key a notice may lack. A destination that is present must still be a known
    // one; unknown text throws and does not turn into none.
    const auto* value = JSONFields::optional(object, "destination");
    if (!value) {
        return std::nullopt;
    }
    return decodeAppNoticeDestination(JSONFields::text(*value, "destination"));
}

Timestamp decodeDate(const nlohmann::json& object, const char* key)
{
    const auto text = JSONFields::requiredText(object, key);
    if (const auto instant = date(text)) {
        return *instant;
    }
    throw DecodingError("Unrecognized date: " + text);
}

UUID decodeID(const nlohmann::json& object)
{
    const auto text = JSONFields::requiredText(object, "id");
    if (const auto id = UUID::fromString(text)) {
        return *id;
    }
    throw DecodingError("Invalid identifier: " + text);
}

std::map<std::string, std::string> decodeMetadata(const nlohmann::json& object)
{
    const auto& value = JSONFields::required(object, "metadata");
    if (!value.is_object()) {
        throw DecodingError("Expected an object: metadata");
    }
    std::map<std::string, std::string> metadata;
    for (const auto& [key, entry] : value.items()) {
        metadata.emplace(key, JSONFields::text(entry, "metadata"));
    }
    return metadata;
}

// An exception from any helper leaves before the return, so a partly filled notice never reaches
// the list.
AppNotice decodeNotice(const nlohmann::json& object)
{
    AppNotice notice;
    notice.id = decodeID(object);
    notice.category = decodeCategory(object);
    notice.title = JSONFields::requiredText(object, "title");
    notice.shortMessage = JSONFields::requiredText(object, "shortMessage");
    notice.detailMessage = JSONFields::requiredText(object, "detailMessage");
    notice.createdAt = decodeDate(object, "createdAt");
    notice.updatedAt = decodeDate(object, "updatedAt");
    notice.isRead = JSONFields::requiredBoolean(object, "isRead");
    notice.severity = decodeSeverity(object);
    notice.destination = decodeDestination(object);
    notice.actionTitle = JSONFields::requiredText(object, "actionTitle");
    notice.offersCatalogRetry = JSONFields::requiredBoolean(object, "offersCatalogRetry");
    notice.offersDirectDownload = JSONFields::requiredBoolean(object, "offersDirectDownload");
    notice.deduplicationKey = JSONFields::requiredText(object, "deduplicationKey");
    notice.metadata = decodeMetadata(object);
    return notice;
}

nlohmann::json encodeNotice(const AppNotice& notice)
{
    // The metadata starts as an empty object so that the key is written even without entries;
    // decodeMetadata requires it.
    nlohmann::json object = {
        {"id", notice.id.uuidString()},
        {"category", std::string(toString(notice.category))},
        {"title", notice.title},
        {"shortMessage", notice.shortMessage},
        {"detailMessage", notice.detailMessage},
        {"createdAt", ISO8601::internetDateTimeString(notice.createdAt)},
        {"updatedAt", ISO8601::internetDateTimeString(notice.updatedAt)},
        {"isRead", notice.isRead},
        {"severity", std::string(toString(notice.severity))},
        {"actionTitle", notice.actionTitle},
        {"offersCatalogRetry", notice.offersCatalogRetry},
        {"offersDirectDownload", notice.offersDirectDownload},
        {"deduplicationKey", notice.deduplicationKey},
        {"metadata", nlohmann::json::object()},
    };
    // The key is left out, not written as null, when the notice opens no page.
    if (notice.destination) {
        object["destination"] = std::string(toString(*notice.destination));
    }
    for (const auto& [key, value] : notice.metadata) {
        object["metadata"][key] = value;
    }
    return object;
}

} // namespace

std::string encode(const std::vector<AppNotice>& notices)
{
    // A default-constructed JSON value is null; starting from an array makes an empty list encode
    // as "[]", which decode accepts.
    auto array = nlohmann::json::array();
    for (const auto& notice : notices) {
        array.push_back(encodeNotice(notice));
    }
    return JSONCoding::compactText(array);
}

std::vector<AppNotice> decode(std::string_view bytes)
{
    const auto json = JSONCoding::parse(bytes);
    if (!json.is_array()) {
        throw DecodingError("Expected an array");
    }
    std::vector<AppNotice> notices;
    notices.reserve(json.size());
    for (const auto& element : json) {
        notices.push_back(decodeNotice(element));
    }
    return notices;
}

std::optional<Timestamp> date(std::string_view text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The fields sit at fixed positions, "yyyy-MM-ddTHH:mm:ss" filling 0 to 18. The digit checks
    // run before the range checks, so hour, minute and second are compared only once they have
    // been read. Hour 24 and leap second 60 are refused.
    if (!digitsAt(text, 0, 4, year) || !charAt(text, 4, '-') || !digitsAt(text, 5, 2, month) || !charAt(text, 7, '-') ||
        !digitsAt(text, 8, 2, day) || !charAt(text, 10, 'T') || !digitsAt(text, 11, 2, hour) ||
        !charAt(text, 13, ':') || !digitsAt(text, 14, 2, minute) || !charAt(text, 16, ':') ||
        !digitsAt(text, 17, 2, second) || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    // The suffix must begin right after the seconds, so a fraction such as ".250Z" gives none.
    const auto offset = offsetAt(text, 19);
    // The chrono types are qualified because the local integers year, month and day hide their
    // names.
    const year_month_day calendarDay{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day))};
    // ok() rejects days the calendar lacks, such as month 13 or February 30, before the conversion
    // to sys_days, which would otherwise yield some other day.
    if (!offset || !calendarDay.ok()) {
        return std::nullopt;
    }
    // Local time is UTC plus the offset, so the offset is subtracted: "2024-03-01T01:30:00+02:00"
    // becomes 23:30 UTC on 2024-02-29.
    return Timestamp(sys_days(calendarDay)) + hours(hour) + minutes(minute) + seconds(second) - *offset;
}

} // namespace tessavane::AppNoticesFile
