/*
 * Turns sync records and text maps into JSON text and back, with one way out and two ways in.
 * Writing goes through Writer, whose callers name each object's members by hand in sorted order.
 * decode is the lenient way in: it fills defaults and throws. readRecord is the strict one: it
 * checks nesting, parses, and hands the value to readRecordValue, where StrictReader throws marker
 * types that become problem words. writeRecord, decode, StrictReader::record and isRecordMember
 * each spell out the record's members, so a new member has to be added to all four.
 */
#include "models/cloud_sync/sync_json.h"

#include "foundation/json/json_coding.h"
#include "foundation/json/json_documents.h"
#include "foundation/json/json_fields.h"
#include "foundation/json/json_string_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace tessavane::SyncJSON {

namespace {

// A queued change encodes a few records per insert, so the text is written directly rather than through a document
// tree; it is the library's compact form to the byte, as stored payloads and their hashes expect.
class Writer {
public:
    Writer() = default;
    // Appends to `text` rather than to a text of its own.
    explicit Writer(std::string& text)
        : m_target(&text)
    {
    }

    // For a writer that owns its text: one built on another string leaves m_text empty, so there
    // would be nothing to take. The text is moved out, which makes this the writer's last call.
    std::string take() { return std::move(m_text); }

    void string(std::string_view text)
    {
        // A bad byte becomes U+FFFD rather than failing the whole record.
        JSONCoding::appendString(m_out, text, nlohmann::json::error_handler_t::replace);
    }

    void number(std::int64_t value) { m_out += std::to_string(value); }
    void boolean(bool value) { m_out += value ? "true" : "false"; }

    void beginObject()
    {
        m_out += '{';
        m_firstMember = true;
    }
    void endObject()
    {
        m_out += '}';
        // The closed object may be a member's value, and then the enclosing object's next key
        // needs a comma. For an empty map no key has cleared the flag: without this line
        // "fields":{} would be followed directly by "originDeviceID".
        m_firstMember = false;
    }
    // Arrays leave m_firstMember alone, since the key() before them has already cleared it. Commas
    // between elements are the caller's work, through separator().
    void beginArray() { m_out += '['; }
    void endArray() { m_out += ']'; }
    void separator() { m_out += ','; }

    // Members must come in the byte order of their keys, as a sorted object writes them.
    void key(std::string_view name)
    {
        if (!m_firstMember) {
            m_out += ',';
        }
        m_firstMember = false;
        string(name);
        m_out += ':';
    }

    void textMember(std::string_view name, std::string_view value)
    {
        key(name);
        string(value);
    }

    void numberMember(std::string_view name, std::int64_t value)
    {
        key(name);
        number(value);
    }

    // An absent value writes neither key nor comma, so whichever members are skipped, the first
    // one written goes without a comma and the later ones get theirs.
    void optionalMember(std::string_view name, const std::optional<std::string>& value)
    {
        if (value) {
            textMember(name, *value);
        }
    }

    // Entries come out in the map's own iteration order. Nothing sorts them here, so the sorted
    // output rests on SyncFieldMap iterating by the bytes of its keys.
    void stringMap(const SyncFieldMap& map)
    {
        beginObject();
        for (const auto& [name, value] : map) {
            textMember(name, value);
        }
        endObject();
    }

private:
    // Members are initialised in the order they are declared, and m_out is bound from m_target and
    // m_text, so both must stay above it. The binding lasts as long as the writer, so a string
    // passed in must outlive it.
    std::string m_text;
    std::string* m_target = nullptr;
    // m_text, or the text appended to.
    std::string& m_out = m_target ? *m_target : m_text;
    bool m_firstMember = false;
};

void writeAsset(Writer& writer, const PersonalSyncAsset& asset)
{
    writer.beginObject();
    writer.numberMember("byteCount", asset.byteCount);
    writer.textMember("checksum", asset.checksum);
    writer.textMember("relativePath", asset.relativePath);
    writer.endObject();
}

// An identity with nothing set becomes {}, which StrictReader reads back as a present identity
// with empty members, not as none.
void writeCatalog(Writer& writer, const PortableCatalogIdentity& catalog)
{
    writer.beginObject();
    writer.optionalMember("cardID", catalog.cardID);
    writer.optionalMember("cardName", catalog.cardName);
    writer.optionalMember("collectorNumber", catalog.collectorNumber);
    writer.optionalMember("provider", catalog.provider);
    writer.optionalMember("providerCardID", catalog.providerCardID);
    writer.optionalMember("setName", catalog.setName);
    writer.optionalMember("setProviderID", catalog.setProviderID);
    writer.endObject();
}

// Events keep the order of the list. The first element is tracked here because the writer's flag
// covers object members only: two events give [{...},{...}], no events give [].
void writeQuantityEvents(Writer& writer, const std::vector<QuantityEvent>& events)
{
    writer.beginArray();
    bool first = true;
    for (const auto& event : events) {
        if (!first) {
            writer.separator();
        }
        first = false;
        writer.beginObject();
        writer.textMember("createdAt", event.createdAt);
        writer.numberMember("delta", event.delta);
        writer.textMember("id", event.id);
        writer.textMember("itemID", event.itemID);
        writer.textMember("originDeviceID", event.originDeviceID);
        writer.endObject();
    }
    writer.endArray();
}

// The calls stand in byte order of the keys, in which capitals sort before small letters:
// "fieldModifiedAt" precedes "fields" because 'M' (0x4D) is below 's' (0x73). A new member has to
// go into its sorted place, or the text stops matching the library's sorted form.
void writeRecord(Writer& writer, const PersonalSyncRecord& record)
{
    writer.beginObject();
    if (record.asset) {
        writer.key("asset");
        writeAsset(writer, *record.asset);
    }
    if (record.catalog) {
        writer.key("catalog");
        writeCatalog(writer, *record.catalog);
    }
    writer.optionalMember("checksum", record.checksum);
    // Members written without a condition are the ones StrictReader::record requires, so false, {}
    // and [] have to appear in the text rather than be left out.
    writer.key("deleted");
    writer.boolean(record.deleted);
    writer.optionalMember("deletedAt", record.deletedAt);
    writer.key("fieldModifiedAt");
    writer.stringMap(record.fieldModifiedAt);
    writer.key("fields");
    writer.stringMap(record.fields);
    writer.textMember("originDeviceID", record.originDeviceID);
    if (record.payloadVersion) {
        writer.numberMember("payloadVersion", *record.payloadVersion);
    }
    writer.key("quantityEvents");
    writeQuantityEvents(writer, record.quantityEvents);
    writer.textMember("recordName", record.recordName);
    writer.textMember("recordType", toString(record.recordType));
    writer.numberMember("syncVersion", record.syncVersion);
    // Kept keys are written inside this member, not back at the top level. A payload with
    // "colour":5 is encoded as "unknownFields":{"colour":"5"}, and the next strict read finds it
    // there.
    writer.key("unknownFields");
    writer.stringMap(record.unknownFields);
    writer.textMember("updatedAt", record.updatedAt);
    writer.endObject();
}

// For decode: an absent member gives an empty map, while one that is present but not an object
// throws, so damaged text is not taken for an empty map.
SyncFieldMap syncJSONStringMap(const nlohmann::json& object, const char* key)
{
    SyncFieldMap map;
    const auto* member = JSONFields::optional(object, key);
    if (!member) {
        return map;
    }
    if (!member->is_object()) {
        throw JSONCoding::DecodingError(std::string("Expected an object: ") + key);
    }
    for (const auto& [name, value] : member->items()) {
        map.emplace(name, JSONFields::text(value, key));
    }
    return map;
}

// For decode: absent gives an empty list. The members of an event have no defaults, so one
// incomplete event fails the whole record.
std::vector<QuantityEvent> syncJSONQuantityEvents(const nlohmann::json& object)
{
    std::vector<QuantityEvent> events;
    const auto* member = JSONFields::optional(object, "quantityEvents");
    if (!member) {
        return events;
    }
    if (!member->is_array()) {
        throw JSONCoding::DecodingError("Expected an array: quantityEvents");
    }
    for (const auto& event : *member) {
        events.push_back(QuantityEvent{.id = JSONFields::requiredText(event, "id"),
                                       .itemID = JSONFields::requiredText(event, "itemID"),
                                       .delta = JSONFields::requiredInteger(event, "delta"),
                                       .createdAt = JSONFields::requiredText(event, "createdAt"),
                                       .originDeviceID = JSONFields::requiredText(event, "originDeviceID")});
    }
    return events;
}

std::optional<PortableCatalogIdentity> syncJSONCatalog(const nlohmann::json& object)
{
    const auto* member = JSONFields::optional(object, "catalog");
    if (!member) {
        return std::nullopt;
    }
    return PortableCatalogIdentity{.cardID = JSONFields::optionalText(*member, "cardID"),
                                   .provider = JSONFields::optionalText(*member, "provider"),
                                   .providerCardID = JSONFields::optionalText(*member, "providerCardID"),
                                   .setName = JSONFields::optionalText(*member, "setName"),
                                   .setProviderID = JSONFields::optionalText(*member, "setProviderID"),
                                   .collectorNumber = JSONFields::optionalText(*member, "collectorNumber"),
                                   .cardName = JSONFields::optionalText(*member, "cardName")};
}

// For decode: the asset as a whole may be absent, but once present it needs all of its members.
std::optional<PersonalSyncAsset> syncJSONAsset(const nlohmann::json& object)
{
    const auto* member = JSONFields::optional(object, "asset");
    if (!member) {
        return std::nullopt;
    }
    return PersonalSyncAsset{.checksum = JSONFields::requiredText(*member, "checksum"),
                             .relativePath = JSONFields::requiredText(*member, "relativePath"),
                             .byteCount = JSONFields::requiredInteger(*member, "byteCount")};
}

// The strict reading: any member of the wrong JSON type makes the whole record unreadable.
class StrictReader {
public:
    // Bare markers that carry no message: readRecordValue turns each into its problem word. They
    // do not derive from std::exception, so a caller of these methods has to catch them by their
    // own types.
    struct Unreadable {};
    struct UnknownType {};
    struct NameHoldsNul {};

    static const nlohmann::json& required(const nlohmann::json& object, const char* key)
    {
        // A null counts as present here. It is refused a step later, when the caller checks the
        // type it expects.
        const auto found = object.find(key);
        if (found == object.end()) {
            throw Unreadable{};
        }
        return *found;
    }

    // Missing and null both read as absent.
    static const nlohmann::json* optional(const nlohmann::json& object, const char* key)
    {
        const auto found = object.find(key);
        if (found == object.end() || found->is_null()) {
            return nullptr;
        }
        // Points into `object`, so it is valid only while that value lives and stays unchanged.
        return &*found;
    }

    static std::string text(const nlohmann::json& value)
    {
        if (!value.is_string()) {
            throw Unreadable{};
        }
        return value.get<std::string>();
    }

    // A name rows are found by: a NUL in it would make it another record's name wherever the name is read back
    // cut there (SQLite's JSON functions stop at it), so such a record is refused, never stored.
    static std::string name(const nlohmann::json& value)
    {
        auto read = text(value);
        if (read.find('\0') != std::string::npos) {
            throw NameHoldsNul{};
        }
        return read;
    }

    // Fields named "...ID" name other rows (a card, a location, a photo): held to the rule of names.
    static void requireFieldNames(const SyncFieldMap& fields)
    {
        for (const auto& [key, value] : fields) {
            // The match is case-sensitive and looks at the end of the key alone: "cardID" is held
            // to the rule, "cardId" is not.
            if (key.ends_with("ID") && value.find('\0') != std::string::npos) {
                throw NameHoldsNul{};
            }
        }
    }

    static std::optional<std::string> optionalName(const nlohmann::json& object, const char* key)
    {
        const auto* value = optional(object, key);
        return value ? std::optional(name(*value)) : std::nullopt;
    }

    static std::int64_t integer(const nlohmann::json& value)
    {
        if (value.is_number_integer()) {
            // The library holds a parsed non-negative integer as unsigned. 9223372036854775808 is
            // one more than INT64_MAX and would turn negative in the conversion below, so it is
            // refused. Numbers with a fraction or exponent, such as 1.0, are not integers to the
            // library and end at the last throw.
            if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(INT64_MAX)) {
                throw Unreadable{};
            }
            return value.get<std::int64_t>();
        }
        throw Unreadable{};
    }

    static bool boolean(const nlohmann::json& value)
    {
        if (!value.is_boolean()) {
            throw Unreadable{};
        }
        return value.get<bool>();
    }

    static SyncFieldMap textMap(const nlohmann::json& value)
    {
        if (!value.is_object()) {
            throw Unreadable{};
        }
        SyncFieldMap map;
        // In this loop `name` is the entry's key and hides the method of the same name. One value
        // that is not a string refuses the whole map.
        for (const auto& [name, member] : value.items()) {
            map.emplace(name, text(member));
        }
        return map;
    }

    static std::optional<std::string> optionalText(const nlohmann::json& object, const char* key)
    {
        const auto* value = optional(object, key);
        return value ? std::optional(text(*value)) : std::nullopt;
    }

    // Braced initialisers run from top to bottom, so the first bad member decides the reason: an
    // event with a NUL in its id and a text for its delta is reported as name_holds_nul.
    static QuantityEvent quantityEvent(const nlohmann::json& value)
    {
        if (!value.is_object()) {
            throw Unreadable{};
        }
        return QuantityEvent{.id = name(required(value, "id")),
                             .itemID = name(required(value, "itemID")),
                             .delta = integer(required(value, "delta")),
                             .createdAt = text(required(value, "createdAt")),
                             .originDeviceID = name(required(value, "originDeviceID"))};
    }

    // Identifiers go through optionalName and so may not hold a NUL, while provider, the set's and
    // card's names and the collector number are plain text. An empty object is accepted.
    static PortableCatalogIdentity catalog(const nlohmann::json& value)
    {
        if (!value.is_object()) {
            throw Unreadable{};
        }
        return PortableCatalogIdentity{.cardID = optionalName(value, "cardID"),
                                       .provider = optionalText(value, "provider"),
                                       .providerCardID = optionalName(value, "providerCardID"),
                                       .setName = optionalText(value, "setName"),
                                       .setProviderID = optionalName(value, "setProviderID"),
                                       .collectorNumber = optionalText(value, "collectorNumber"),
                                       .cardName = optionalText(value, "cardName")};
    }

    static PersonalSyncAsset asset(const nlohmann::json& value)
    {
        if (!value.is_object()) {
            throw Unreadable{};
        }
        return PersonalSyncAsset{.checksum = text(required(value, "checksum")),
                                 .relativePath = text(required(value, "relativePath")),
                                 .byteCount = integer(required(value, "byteCount"))};
    }

    static PersonalSyncRecord record(const nlohmann::json& object)
    {
        if (!object.is_object()) {
            throw Unreadable{};
        }
        PersonalSyncRecord record;
        // The type is read first, so a text that names no known type gives unknown_record_type
        // whatever else is wrong with the record. A missing type, or one that is not a string,
        // counts as Unreadable instead.
        const auto type = syncEntityTypeFromString(text(required(object, "recordType")));
        if (!type) {
            throw UnknownType{};
        }
        record.recordType = *type;
        record.recordName = name(required(object, "recordName"));
        record.syncVersion = integer(required(object, "syncVersion"));
        record.deleted = boolean(required(object, "deleted"));
        record.deletedAt = optionalText(object, "deletedAt");
        record.originDeviceID = name(required(object, "originDeviceID"));
        record.updatedAt = text(required(object, "updatedAt"));
        record.fields = textMap(required(object, "fields"));
        // Runs after the whole map has been read, so a value of the wrong type anywhere in fields
        // is reported ahead of a NUL in a name.
        requireFieldNames(record.fields);
        record.fieldModifiedAt = textMap(required(object, "fieldModifiedAt"));
        const auto& events = required(object, "quantityEvents");
        if (!events.is_array()) {
            throw Unreadable{};
        }
        for (const auto& event : events) {
            record.quantityEvents.push_back(quantityEvent(event));
        }
        if (const auto* value = optional(object, "catalog")) {
            record.catalog = catalog(*value);
        }
        record.checksum = optionalText(object, "checksum");
        if (const auto* value = optional(object, "asset")) {
            record.asset = asset(*value);
        }
        record.unknownFields = textMap(required(object, "unknownFields"));
        if (const auto* value = optional(object, "payloadVersion")) {
            record.payloadVersion = integer(*value);
        }
        return record;
    }
};

// Has to list every key StrictReader::record reads. A key left out would be read into its member
// and also be kept as a copy in unknownFields.
bool isRecordMember(std::string_view key)
{
    static constexpr std::array<std::string_view, 15> members{
        "recordType",     "recordName", "syncVersion", "deleted",         "deletedAt",
        "originDeviceID", "updatedAt",  "fields",      "fieldModifiedAt", "quantityEvents",
        "catalog",        "checksum",   "asset",       "unknownFields",   "payloadVersion",
    };
    return std::find(members.begin(), members.end(), key) != members.end();
}

// A kept value's text: a string as it is, anything else (numbers above all) as its compact JSON.
std::string unknownValueText(const nlohmann::json& value)
{
    // The kept text does not record the JSON type: the string "5" and the number 5 both become 5,
    // and null becomes the text null.
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return JSONCoding::compactText(value, nlohmann::json::error_handler_t::replace);
}

} // namespace

// The nesting check works on the raw text and comes before parsing, so payload_too_deep takes
// precedence over payload_not_json.
RecordReading readRecord(std::string_view text)
{
    // A payload may nest deeper than anything the record reads; such a payload is refused before it is built.
    if (JSONCoding::nestsDeeperThan(text, JSONCoding::maximumDepth)) {
        return {std::nullopt, "payload_too_deep"};
    }
    const auto object = JSONCoding::parseIfValid(text);
    if (!object) {
        return {std::nullopt, "payload_not_json"};
    }
    return readRecordValue(*object);
}

RecordReading readRecordValue(const nlohmann::json& object)
{
    PersonalSyncRecord record;
    try {
        record = StrictReader::record(object);
    } catch (const StrictReader::UnknownType&) {
        return {std::nullopt, "unknown_record_type"};
    } catch (const StrictReader::NameHoldsNul&) {
        return {std::nullopt, "name_holds_nul"};
    } catch (const StrictReader::Unreadable&) {
        // Also the answer for a value that is not an object at all, such as an array.
        return {std::nullopt, "payload_wrong_types"};
    } catch (const nlohmann::json::exception&) {
        return {std::nullopt, "payload_wrong_types"};
    }
    // Reached only after StrictReader::record has accepted the value, so it is known to be an
    // object here.
    for (const auto& [key, value] : object.items()) {
        if (!isRecordMember(key)) {
            // emplace leaves an existing entry alone: with "unknownFields":{"colour":"red"} and a
            // top-level "colour":"blue", red stays.
            record.unknownFields.emplace(key, unknownValueText(value));
        }
    }
    // An empty problem goes with a record that was read; the failing returns above pair no record
    // with a word.
    return {std::move(record), {}};
}

std::optional<PersonalSyncRecord> decodeRecord(std::string_view text)
{
    return readRecord(text).record;
}

// All or nothing: {"a":"x","b":1} gives none, not a map with just a. Unreadable is the only marker
// textMap throws, so the others need no handler.
std::optional<SyncFieldMap> decodeFieldMap(std::string_view text)
{
    const auto parsed = JSONCoding::parseIfValid(text);
    if (!parsed) {
        return std::nullopt;
    }
    try {
        return StrictReader::textMap(*parsed);
    } catch (const StrictReader::Unreadable&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// Unlike readRecord, this neither looks for NULs in names nor collects unknown top-level keys; it
// takes unknownFields only from the member of that name.
PersonalSyncRecord decode(std::string_view text)
{
    const auto object = JSONCoding::parse(text);
    PersonalSyncRecord record;
    record.recordType = decodeSyncEntityType(JSONFields::requiredText(object, "recordType"));
    record.recordName = JSONFields::requiredText(object, "recordName");
    record.syncVersion = JSONFields::optionalInteger(object, "syncVersion").value_or(1);
    // When the member is absent, the record keeps the value it was constructed with.
    if (const auto* deleted = JSONFields::optional(object, "deleted")) {
        record.deleted = JSONFields::boolean(*deleted, "deleted");
    }
    record.deletedAt = JSONFields::optionalText(object, "deletedAt");
    record.originDeviceID = JSONFields::optionalText(object, "originDeviceID").value_or("");
    record.updatedAt = JSONFields::optionalText(object, "updatedAt").value_or("");
    record.fields = syncJSONStringMap(object, "fields");
    record.fieldModifiedAt = syncJSONStringMap(object, "fieldModifiedAt");
    record.quantityEvents = syncJSONQuantityEvents(object);
    record.catalog = syncJSONCatalog(object);
    record.checksum = JSONFields::optionalText(object, "checksum");
    record.asset = syncJSONAsset(object);
    record.unknownFields = syncJSONStringMap(object, "unknownFields");
    record.payloadVersion = JSONFields::optionalInteger(object, "payloadVersion");
    return record;
}

std::string encode(const PersonalSyncRecord& record)
{
    Writer writer;
    writeRecord(writer, record);
    return writer.take();
}

// Writes straight into the caller's string, so there is nothing to take() afterwards. No separator
// is added: a caller building a list places its own commas.
void appendEncoded(std::string& text, const PersonalSyncRecord& record)
{
    Writer writer(text);
    writeRecord(writer, record);
}

std::string encode(const SyncFieldMap& map)
{
    Writer writer;
    writer.stringMap(map);
    return writer.take();
}

} // namespace tessavane::SyncJSON
