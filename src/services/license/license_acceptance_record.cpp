#include "services/license/license_acceptance_record.h"

#include "foundation/json/json_coding.h"

#include <chrono>
#include <ctime>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace tessavane::LicenseAcceptanceCoding {
namespace {

using nlohmann::json;

std::optional<std::string> stringField(const json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

std::optional<Timestamp> dateField(const json& object, const char* key)
{
    const std::optional<std::string> text = stringField(object, key);
    return text ? parseInternetDateTime(*text) : std::nullopt;
}

std::optional<json> parseObjectOrArray(std::string_view text)
{
    return JSONCoding::parseIfValid(text);
}

json entryObject(const LicenseAcceptanceHistoryEntry& entry)
{
    return json{{"agreementID", entry.agreementID},
                {"agreementVersion", entry.agreementVersion},
                {"acceptedAt", internetDateTime(entry.acceptedAt)}};
}

std::optional<LicenseAcceptanceHistoryEntry> decodeEntry(const json& object)
{
    if (!object.is_object()) {
        return std::nullopt;
    }
    auto agreementID = stringField(object, "agreementID");
    auto agreementVersion = stringField(object, "agreementVersion");
    auto acceptedAt = dateField(object, "acceptedAt");
    if (!agreementID || !agreementVersion || !acceptedAt) {
        return std::nullopt;
    }
    return LicenseAcceptanceHistoryEntry{std::move(*agreementID), std::move(*agreementVersion), *acceptedAt};
}

bool readNumber(std::string_view text, std::size_t offset, std::size_t length, int& value)
{
    value = 0;
    for (std::size_t index = offset; index < offset + length; ++index) {
        if (text[index] < '0' || text[index] > '9') {
            return false;
        }
        value = value * 10 + (text[index] - '0');
    }
    return true;
}

} // namespace

std::string internetDateTime(Timestamp instant)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(instant));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                       parts.tm_hour, parts.tm_min, parts.tm_sec);
}

std::optional<Timestamp> parseInternetDateTime(std::string_view text)
{
    // Exactly "yyyy-MM-ddTHH:mm:ssZ".
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z') {
        return std::nullopt;
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readNumber(text, 0, 4, year) || !readNumber(text, 5, 2, month) || !readNumber(text, 8, 2, day) ||
        !readNumber(text, 11, 2, hour) || !readNumber(text, 14, 2, minute) || !readNumber(text, 17, 2, second)) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return Timestamp{std::chrono::sys_days{date}} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
           std::chrono::seconds{second};
}

std::string encode(const LicenseAcceptanceRecord& record)
{
    return JSONCoding::compactText(json{{"agreementID", record.agreementID},
                                        {"agreementVersion", record.agreementVersion},
                                        {"acceptedAt", internetDateTime(record.acceptedAt)},
                                        {"appVersion", record.appVersion},
                                        {"appBuild", record.appBuild},
                                        {"deviceScope", record.deviceScope}});
}

std::optional<LicenseAcceptanceRecord> decodeRecord(std::string_view text)
{
    const std::optional<json> parsed = parseObjectOrArray(text);
    if (!parsed || !parsed->is_object()) {
        return std::nullopt;
    }
    const std::optional<LicenseAcceptanceHistoryEntry> head = decodeEntry(*parsed);
    auto appVersion = stringField(*parsed, "appVersion");
    auto appBuild = stringField(*parsed, "appBuild");
    auto deviceScope = stringField(*parsed, "deviceScope");
    if (!head || !appVersion || !appBuild || !deviceScope) {
        return std::nullopt;
    }
    return LicenseAcceptanceRecord{head->agreementID,      head->agreementVersion, head->acceptedAt,
                                   std::move(*appVersion), std::move(*appBuild),   std::move(*deviceScope)};
}

std::string encode(const std::vector<LicenseAcceptanceHistoryEntry>& history)
{
    json array = json::array();
    for (const LicenseAcceptanceHistoryEntry& entry : history) {
        array.push_back(entryObject(entry));
    }
    return JSONCoding::compactText(array);
}

std::optional<std::vector<LicenseAcceptanceHistoryEntry>> decodeHistory(std::string_view text)
{
    const std::optional<json> parsed = parseObjectOrArray(text);
    if (!parsed || !parsed->is_array()) {
        return std::nullopt;
    }
    std::vector<LicenseAcceptanceHistoryEntry> history;
    for (const json& element : *parsed) {
        std::optional<LicenseAcceptanceHistoryEntry> entry = decodeEntry(element);
        if (!entry) {
            return std::nullopt;
        }
        history.push_back(std::move(*entry));
    }
    return history;
}

} // namespace tessavane::LicenseAcceptanceCoding
