#include "models/phone_collection_sync/local_collection_field_forms.h"

#include "foundation/time/iso8601.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace tessavane::LocalCollectionFieldForms {
namespace {

enum class Form { quantity, flag, date, integer, money };

struct FieldForm {
    std::string_view key;
    Form form;
};

constexpr std::array<FieldForm, 13> copyFieldForms{{
    {"quantity", Form::quantity},
    {"isFavorite", Form::flag},
    {"isForTrade", Form::flag},
    {"isForSale", Form::flag},
    {"isGraded", Form::flag},
    {"createdAt", Form::date},
    {"acquiredAt", Form::date},
    {"scannedAt", Form::date},
    {"page", Form::integer},
    {"slot", Form::integer},
    {"purchasePrice", Form::money},
    {"manualEstimatedValue", Form::money},
    {"askingPrice", Form::money},
}};

bool isDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isWholeNumber(std::string_view text)
{
    if (text.starts_with('-')) {
        text.remove_prefix(1);
    }
    // Longer would not fit the 64-bit integer the copy keeps.
    return isDigits(text) && text.size() <= 18;
}

// A whole number of at least 1, without sign.
bool isQuantity(std::string_view text)
{
    const auto first = text.find_first_not_of('0');
    return isDigits(text) && first != std::string_view::npos && text.size() - first <= 18;
}

// Decimal text with an optional "." and digits on both of its sides: no exponent, no thousands separator.
bool isMoney(std::string_view text)
{
    if (text.starts_with('-')) {
        text.remove_prefix(1);
    }
    const auto point = text.find('.');
    if (point == std::string_view::npos) {
        return isDigits(text);
    }
    return isDigits(text.substr(0, point)) && isDigits(text.substr(point + 1));
}

bool reads(Form form, const std::string& value)
{
    switch (form) {
    case Form::quantity:
        return isQuantity(value);
    case Form::flag:
        return value == "1" || value == "0";
    case Form::date:
        return value.empty() || ISO8601::date(value).has_value();
    case Form::integer:
        return isWholeNumber(value);
    case Form::money:
        return value.empty() || isMoney(value);
    }
    return false;
}

std::string_view expected(Form form)
{
    switch (form) {
    case Form::quantity:
        return "is not a whole number of at least 1";
    case Form::flag:
        return "is not a flag (\"1\" or \"0\")";
    case Form::date:
        return "is not a date";
    case Form::integer:
        return "is not a whole number";
    case Form::money:
        return "is not an amount written as decimal text";
    }
    return "cannot be read";
}

} // namespace

std::optional<LocalCollectionRecordIssue> unreadableField(const PersonalSyncRecord& record)
{
    if (record.deleted || record.recordType != SyncEntityType::collectionItem) {
        return std::nullopt;
    }
    for (const auto& [key, form] : copyFieldForms) {
        const auto found = record.fields.find(std::string(key));
        if (found == record.fields.end() || reads(form, found->second)) {
            continue;
        }
        return LocalCollectionRecordIssue{
            .recordType = std::string(toString(record.recordType)),
            .recordName = record.recordName,
            .outcome = "setAside",
            .field = std::string(key),
            .reason = std::string(key) + " \"" + found->second.substr(0, 64) + "\" " + std::string(expected(form)) +
                      "; the copy was not applied",
        };
    }
    return std::nullopt;
}

} // namespace tessavane::LocalCollectionFieldForms
