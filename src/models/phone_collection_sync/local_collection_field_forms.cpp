/*
 * Checks the text fields of a live record from the peer against a table for its kind, before the
 * record is applied. The record's type picks the table and the noun for messages, each row's form
 * picks the check, and the first fault becomes the issue that sets the whole record aside. The
 * checks return only the tail of a sentence, which the later steps complete with the key, the
 * quoted value and the noun. Nothing is changed or converted here: a record that passes goes on
 * with its texts as sent.
 */
#include "models/phone_collection_sync/local_collection_field_forms.h"

#include "foundation/money/decimal_money.h"
#include "foundation/text/utf8_validation.h"
#include "foundation/time/iso8601.h"
#include "models/collection/collection_item_form_text.h"
#include "models/collection/collection_item_limits.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>
#include <string>
#include <string_view>

namespace tessavane::LocalCollectionFieldForms {
namespace {

// `count`: a whole number where "" counts as not set.
enum class Form { quantity, flag, date, wholeNumber, count, money };

// One row of a table: which field to look up, how its text must read, and whether its absence is a
// fault.
struct FieldForm {
    std::string_view key;
    Form form;
    // Every sender writes it: a copy without it is not one this side can read.
    bool alwaysPresent;
};

// The rows are checked in this order and the first fault is the one reported. The array's size has
// to match the rows: a larger one would add rows with an empty key, which check nothing useful.
constexpr std::array<FieldForm, 13> copyFieldForms{{
    {"quantity", Form::quantity, true},
    {"isFavorite", Form::flag, true},
    {"isForTrade", Form::flag, true},
    {"isForSale", Form::flag, true},
    {"isGraded", Form::flag, false},
    // Copies of senders that never carried their added date keep the date held here, or are dated on arrival.
    {"createdAt", Form::date, false},
    {"acquiredAt", Form::date, false},
    {"scannedAt", Form::date, false},
    {"page", Form::wholeNumber, false},
    {"slot", Form::wholeNumber, false},
    {"purchasePrice", Form::money, false},
    {"manualEstimatedValue", Form::money, false},
    {"askingPrice", Form::money, false},
}};

constexpr std::array<FieldForm, 1> cardFlagFieldForms{{{"isFavorite", Form::flag, true}}};

constexpr std::array<FieldForm, 3> locationFieldForms{{
    {"sortOrder", Form::count, false},
    {"layoutColumns", Form::count, false},
    {"layoutRows", Form::count, false},
}};

constexpr std::array<FieldForm, 1> setGoalFieldForms{{{"priority", Form::count, false}}};

constexpr std::array<FieldForm, 1> wishlistFieldForms{{{"targetPrice", Form::money, false}}};

// A deck may leave out "isFavorite", while a copy or a card flag without it is set aside.
constexpr std::array<FieldForm, 2> deckFieldForms{{
    {"isFavorite", Form::flag, false},
    {"createdAt", Form::date, false},
}};

constexpr std::array<FieldForm, 3> userCardFieldForms{{
    {"hp", Form::count, false},
    {"retreat", Form::count, false},
    {"setTotal", Form::count, false},
}};

// The typed fields of each kind of live record, and what the reason calls such a record.
struct KindForms {
    // A view of one of the constant tables above, which live as long as the program, so it may be
    // copied and returned freely.
    std::span<const FieldForm> forms;
    std::string_view noun;
};

std::optional<KindForms> formsOf(SyncEntityType type)
{
    switch (type) {
    case SyncEntityType::collectionItem:
        return KindForms{copyFieldForms, "copy"};
    case SyncEntityType::cardFlag:
        return KindForms{cardFlagFieldForms, "card flag"};
    case SyncEntityType::location:
        return KindForms{locationFieldForms, "location"};
    case SyncEntityType::setGoal:
        return KindForms{setGoalFieldForms, "set goal"};
    case SyncEntityType::wishlistItem:
        return KindForms{wishlistFieldForms, "wishlist entry"};
    case SyncEntityType::battleDeck:
        return KindForms{deckFieldForms, "deck"};
    case SyncEntityType::userCreatedCard:
        return KindForms{userCardFieldForms, "card"};
    default:
        // A type without a table passes unchecked. A newly added type lands here too, without a
        // warning, until it gets a case of its own.
        return std::nullopt;
    }
}

bool isDigits(std::string_view text)
{
    // The test for empty text is needed because all_of is true for an empty range.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Decimal text with an optional "." and digits on both of its sides: no exponent, no thousands separator.
bool isDecimalText(std::string_view text)
{
    // The sign is accepted as a matter of form; whether a negative amount may be kept is decided
    // by the range check in moneyFault.
    if (text.starts_with('-')) {
        text.remove_prefix(1);
    }
    const auto point = text.find('.');
    if (point == std::string_view::npos) {
        return isDigits(text);
    }
    // Both parts need at least one digit, so ".5" and "5." fail, and "1.2.3" fails because its
    // second part holds another point.
    return isDigits(text.substr(0, point)) && isDigits(text.substr(point + 1));
}

// Digits only, of a quantity the store keeps.
std::optional<std::string> quantityFault(std::string_view text)
{
    // Leading zeros are skipped: "0007" is read from its last character as 7. Text of zeros alone,
    // such as "000", has no such position and is refused as too small.
    const auto first = text.find_first_not_of('0');
    if (!isDigits(text) || first == std::string_view::npos) {
        return "is not a whole number of at least " + std::to_string(collection_limits::minimumQuantity);
    }
    std::int64_t quantity = 0;
    const auto [end, error] = std::from_chars(text.data() + first, text.data() + text.size(), quantity);
    // Text of digits alone can fail to parse only by overflowing 64 bits, so that case shares the
    // message of a quantity above the maximum, as 10000 is. For the same reason the end of the
    // parse needs no check.
    if (error != std::errc() || !collection_limits::isStorableQuantity(quantity)) {
        return "is more than " + std::to_string(collection_limits::maximumQuantity) + ", the most one copy holds";
    }
    return std::nullopt;
}

// The match is by key alone, whatever the record's type, so a price gets the range check only
// while its key here equals its name in storedMoney.
bool isStoredWithABound(std::string_view key)
{
    return std::any_of(collection_limits::storedMoney.begin(), collection_limits::storedMoney.end(),
                       [&](const auto& money) { return money.field == key; });
}

std::optional<std::string> moneyFault(std::string_view key, const std::string& text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    // The form is checked before decoding, so an exponent such as "1e3" is refused here whatever
    // the decoder would accept.
    if (!isDecimalText(text)) {
        return "is not an amount written as decimal text";
    }
    const auto amount = DecimalMoney::decode(text);
    if (!amount) {
        return "is not an amount this side can hold";
    }
    // An amount under any other key only has to decode; its range is not looked at.
    if (isStoredWithABound(key) && !collection_limits::isStorableMoney(*amount)) {
        return "is not between 0 and " + collection_limits::maximumMoney().description();
    }
    return std::nullopt;
}

// Gives the fault as words that follow the quoted value, hence each text begins with "is", or none
// when the value reads.
std::optional<std::string> fieldFault(const FieldForm& form, const std::string& value)
{
    switch (form.form) {
    case Form::quantity:
        return quantityFault(value);
    case Form::flag:
        // Empty text is a fault for a flag, unlike for a date or an amount: a flag has no "not
        // set" state.
        return value == "1" || value == "0" ? std::nullopt
                                            : std::optional<std::string>("is not a flag (\"1\" or \"0\")");
    case Form::date:
        return value.empty() || ISO8601::date(value) ? std::nullopt : std::optional<std::string>("is not a date");
    case Form::wholeNumber:
    case Form::count:
        // As the edit form reads a page or slot: any whole number of 64 bits, zero and below included.
        return (form.form == Form::count && value.empty()) || CollectionItemFormText::parseWholeNumber(value)
                   ? std::nullopt
                   : std::optional<std::string>("is not a whole number");
    case Form::money:
        return moneyFault(form.key, value);
    }
    // Reached only by a form outside the enumeration. The switch has no default, so a compiler can
    // warn when a new form lacks its case.
    return "cannot be read";
}

// Joins the parts into one sentence. For a copy with quantity "0" the reason reads: quantity "0"
// is not a whole number of at least 1; the copy was not applied.
LocalCollectionRecordIssue setAside(const PersonalSyncRecord& record, std::string_view noun, std::string_view key,
                                    const std::string& reason)
{
    return LocalCollectionRecordIssue{
        .recordType = std::string(toString(record.recordType)),
        .recordName = record.recordName,
        .outcome = "setAside",
        .field = std::string(key),
        .reason = std::string(key) + " " + reason + "; the " + std::string(noun) + " was not applied",
    };
}

} // namespace

std::optional<LocalCollectionRecordIssue> unreadableField(const PersonalSyncRecord& record)
{
    const auto kind = formsOf(record.recordType);
    // A tombstone is not held to the tables, so it may leave out even the fields that a live
    // record must carry.
    if (record.deleted || !kind) {
        return std::nullopt;
    }
    for (const auto& form : kind->forms) {
        const auto found = record.fields.find(std::string(form.key));
        if (found == record.fields.end()) {
            // Absence is judged apart from an empty value: a missing optional field passes without
            // a check, while one that is present but empty still goes through its form.
            if (form.alwaysPresent) {
                return setAside(record, kind->noun, form.key, "is missing");
            }
            continue;
        }
        if (const auto wrong = fieldFault(form, found->second)) {
            // Only the head of the value is quoted, so that a long text from the peer does not
            // fill the reason.
            return setAside(record, kind->noun, form.key,
                            "\"" + std::string(UTF8::head(found->second, 64)) + "\" " + *wrong);
        }
    }
    return std::nullopt;
}

} // namespace tessavane::LocalCollectionFieldForms
