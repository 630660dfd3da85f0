/*
 * Pins the JSON text of sync records and decides which texts may be read back. Encoding is
 * compared with literal text, so member order, escaping and omitted members are all part of the
 * contract. Reading goes through decode, which throws, decodeRecord, which returns an empty
 * optional, and readRecord, which adds a problem code. Many tests start from one sample record or
 * one minimal payload and change a single member, so a failure points at that member. The last
 * test compares records by meaning and not by text.
 */
#include "foundation/json/json_coding.h"
#include "models/cloud_sync/sync_json.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

namespace tessavane {
namespace {

// deletedAt, checksum, payloadVersion and several catalog texts stay unset, which lets the first
// test show that they are left out. The expected literals below repeat these values, so a change
// here must be carried over to them.
PersonalSyncRecord photoRecord()
{
    PersonalSyncRecord record;
    record.recordType = SyncEntityType::personalImage;
    record.recordName = "IMG-1";
    record.syncVersion = 3;
    record.originDeviceID = "DEV-A";
    record.updatedAt = "2024-05-01T12:34:56.789Z";
    record.fields = {{"kind", "collectionPhoto"}, {"notes", "front/back"}};
    record.fieldModifiedAt = {{"notes", "2024-05-01T12:34:56.789Z"}};
    // The values stand for id, itemID, delta, createdAt and originDeviceID, in that order. The
    // delta is negative so that the sign is covered as well.
    record.quantityEvents = {{"QE-1", "ITEM-1", -2, "2024-05-01T12:00:00.000Z", "DEV-A"}};
    record.catalog = PortableCatalogIdentity{.cardID = "sv03.5-001", .provider = "tcgdex"};
    record.asset = PersonalSyncAsset{"abc123", "Images/Collection/IMG-1.jpg", 2048};
    return record;
}

// Unset optionals are omitted and not written as null, but "deleted" appears even when false and
// "unknownFields" even when empty. The strict reader refuses a payload without "unknownFields", so
// the writer must not drop it.
TEST(SyncJSONTest, RecordIsCompactSortedWithSlashesEscapedAndAbsentOptionalsLeftOut)
{
    EXPECT_EQ(SyncJSON::encode(photoRecord()),
              R"({"asset":{"byteCount":2048,"checksum":"abc123","relativePath":"Images\/Collection\/IMG-1.jpg"},)"
              R"("catalog":{"cardID":"sv03.5-001","provider":"tcgdex"},"deleted":false,)"
              R"("fieldModifiedAt":{"notes":"2024-05-01T12:34:56.789Z"},)"
              R"("fields":{"kind":"collectionPhoto","notes":"front\/back"},"originDeviceID":"DEV-A",)"
              R"("quantityEvents":[{"createdAt":"2024-05-01T12:00:00.000Z","delta":-2,"id":"QE-1","itemID":"ITEM-1",)"
              R"("originDeviceID":"DEV-A"}],"recordName":"IMG-1","recordType":"personalImage","syncVersion":3,)"
              R"("unknownFields":{},"updatedAt":"2024-05-01T12:34:56.789Z"})");
    // The plain map has its own overload with the same rules: "a/x" is given second but written
    // first, and the slash is escaped in a key just as in a value.
    EXPECT_EQ(SyncJSON::encode(SyncFieldMap{{"b", "2"}, {"a/x", "1"}}), R"({"a\/x":"1","b":"2"})");
}

TEST(SyncJSONTest, EveryOptionalMemberTakesItsSortedPlace)
{
    auto record = photoRecord();
    record.deleted = true;
    record.deletedAt = "2024-06-01T00:00:00.000Z";
    record.checksum = "c0ffee";
    record.payloadVersion = 1;
    // Seven different letters in declaration order, so two swapped members would change the text.
    // In the output cardName "g" moves up to second place, right after cardID.
    record.catalog = PortableCatalogIdentity{.cardID = "a",
                                             .provider = "b",
                                             .providerCardID = "c",
                                             .setName = "d",
                                             .setProviderID = "e",
                                             .collectorNumber = "f",
                                             .cardName = "g"};
    // A list without events is still written, as [], unlike an optional that has no value.
    record.quantityEvents.clear();
    record.unknownFields = {{"zeta", "1"}};

    EXPECT_EQ(SyncJSON::encode(record),
              R"({"asset":{"byteCount":2048,"checksum":"abc123","relativePath":"Images\/Collection\/IMG-1.jpg"},)"
              R"("catalog":{"cardID":"a","cardName":"g","collectorNumber":"f","provider":"b","providerCardID":"c",)"
              R"("setName":"d","setProviderID":"e"},"checksum":"c0ffee","deleted":true,)"
              R"("deletedAt":"2024-06-01T00:00:00.000Z","fieldModifiedAt":{"notes":"2024-05-01T12:34:56.789Z"},)"
              R"("fields":{"kind":"collectionPhoto","notes":"front\/back"},"originDeviceID":"DEV-A",)"
              R"("payloadVersion":1,"quantityEvents":[],"recordName":"IMG-1","recordType":"personalImage",)"
              R"("syncVersion":3,"unknownFields":{"zeta":"1"},"updatedAt":"2024-05-01T12:34:56.789Z"})");
}

// The library's compact form, slashes escaped, is what stored payloads hold; every text must come out the same.
TEST(SyncJSONTest, TextsAreEscapedAsTheLibrarysCompactForm)
{
    // The "low" text passes its length of 4 because a NUL sits inside it; without the length the
    // string would end after two characters. The accented text is split into two literals because
    // the "b" after \xA9 is a hex digit and would be swallowed by the escape. "damaged" holds
    // bytes that are not UTF-8, and the last entry has a key that needs escaping and no text.
    const SyncFieldMap texts{
        {"quote", "say \"hi\""},
        {"backslash", "C:\\cards"},
        {"slash", "a/b//c"},
        {"controls", "\b\f\n\r\t"},
        {"low", std::string("\x01\x1f\0x", 4)},
        {"delete", "\x7f"},
        {"accents", "Flab\xC3\xA9"
                    "b\xC3\xA9 / Pok\xC3\xA9mon"},
        {"emoji", "\xF0\x9F\x94\xA5"},
        {"damaged", "Pok\xE9mon/\xC3("},
        {"key/with\"quote", ""},
    };

    // The replace handler is needed for the "damaged" text: with the library's strict default,
    // dumping it would throw and there would be nothing to compare with.
    EXPECT_EQ(SyncJSON::encode(texts),
              JSONCoding::compactText(nlohmann::json(texts), nlohmann::json::error_handler_t::replace));
}

TEST(SyncJSONTest, TextsThatAreNotUTF8KeepTheRecordWithReplacementCharacters)
{
    // U+FFFD, the replacement character, in its three UTF-8 bytes.
    const std::string replacement = "\xEF\xBF\xBD";
    auto record = photoRecord();
    // \xE9 announces a multi-byte sequence, but "m" cannot continue it. One replacement character
    // takes its place and "mon" stays readable.
    record.fields["notes"] = "Pok\xE9mon";
    record.unknownFields = {{"bad\xFF", "x"}};

    // The library's parser rejects invalid UTF-8, so a parse that succeeds already shows that the
    // encoder wrote valid text. The checks below then show that the damage stayed within the two
    // bad texts.
    const auto decoded = nlohmann::json::parse(SyncJSON::encode(record));
    EXPECT_EQ(decoded.at("fields").at("notes"), "Pok" + replacement + "mon");
    EXPECT_EQ(decoded.at("fields").at("kind"), "collectionPhoto");
    EXPECT_EQ(decoded.at("unknownFields").at("bad" + replacement), "x");
    EXPECT_EQ(decoded.at("recordName"), "IMG-1");
    EXPECT_EQ(decoded.at("asset").at("relativePath"), "Images/Collection/IMG-1.jpg");

    // \xC3 opens a two-byte sequence and "(" cannot finish it, so just the first byte is replaced
    // and "(" is kept.
    EXPECT_EQ(nlohmann::json::parse(SyncJSON::encode(SyncFieldMap{{"quantity", "3"}, {"notes", "\xC3("}})),
              nlohmann::json({{"quantity", "3"}, {"notes", replacement + "("}}));
}

} // namespace
} // namespace tessavane

namespace tessavane {
namespace {

TEST(SyncJSONTest, DecodeReadsBackWhatEncodeWroteAndRefusesWhatIsNoRecord)
{
    auto full = photoRecord();
    full.deleted = true;
    full.deletedAt = "2024-06-01T00:00:00.000Z";
    full.checksum = "c0ffee";
    full.payloadVersion = 1;
    full.unknownFields = {{"zeta", "1"}};
    EXPECT_EQ(SyncJSON::decode(SyncJSON::encode(full)), full);
    EXPECT_EQ(SyncJSON::decode(SyncJSON::encode(photoRecord())), photoRecord());

    // In turn: text that is no JSON, a missing type, a type name that does not exist, and a number
    // where a field needs text. All four must surface as DecodingError, so a caller has one
    // exception type to catch and never sees the JSON library's own.
    for (const std::string text : {"not json", R"({"recordName":"x"})", R"({"recordType":"nope","recordName":"x"})",
                                   R"({"recordType":"cardVariant","recordName":"x","fields":{"a":1}})"}) {
        EXPECT_THROW(SyncJSON::decode(text), JSONCoding::DecodingError) << text;
    }
}

TEST(SyncJSONTest, AnUnknownRecordTypeIsRefusedWithoutEchoingIt)
{
    try {
        SyncJSON::decode(R"({"recordType":"nope","recordName":"x"})");
        // Without this line a decode that returned normally would skip the catch block and the
        // test would pass.
        ADD_FAILURE() << "decoded";
    } catch (const JSONCoding::DecodingError& error) {
        // The message is compared as a whole, so the refused text "nope" cannot appear in it.
        EXPECT_STREQ(error.what(), "Unknown record type");
    }
}

} // namespace
} // namespace tessavane

namespace tessavane {
namespace {

// The smallest payload the strict reader accepts, with one member replaced (or, with an empty value, removed).
std::string payloadWith(const std::string& member, const std::string& value)
{
    auto object = nlohmann::json::parse(
        R"({"deleted":false,"fieldModifiedAt":{},"fields":{"quantity":"2"},"originDeviceID":"DEV",)"
        R"("quantityEvents":[],"recordName":"item-1","recordType":"collectionItem","syncVersion":4,)"
        R"("unknownFields":{},"updatedAt":"2025-01-01T00:00:00.000Z"})");
    // An empty C++ string means removal. To set a member to an empty JSON string, pass a pair of
    // quotes.
    if (value.empty()) {
        object.erase(member);
    } else {
        // The value is parsed as JSON, so a text must bring its own quotes: "4" with quotes
        // becomes a string, while 1 without them becomes a number.
        object[member] = nlohmann::json::parse(value);
    }
    return object.dump();
}

TEST(SyncJSONTest, TheStrictReaderNeedsEveryRequiredMemberWithItsType)
{
    struct Case {
        const char* member;
        const char* value;
        bool readable;
    };
    // Types are not converted: a quoted 4 is no version and 1 is no boolean. A missing required
    // member or a quantity event with nothing but an id also makes the payload unreadable. For the
    // optional members, null and absence are both accepted, even inside the catalog.
    for (const auto& [member, value, readable] : std::initializer_list<Case>{
             {"syncVersion", R"("4")", false},
             {"unknownFields", "", false},
             {"fields", R"({"quantity":2})", false},
             {"deleted", "1", false},
             {"recordType", R"("CollectionItem")", false},
             {"quantityEvents", R"([{"id":"e"}])", false},
             {"payloadVersion", "null", true},
             {"deletedAt", "", true},
             {"catalog", R"({"cardID":"c","setName":null})", true},
         }) {
        EXPECT_EQ(SyncJSON::decodeRecord(payloadWith(member, value)).has_value(), readable) << member << value;
    }
    EXPECT_FALSE(SyncJSON::decodeRecord("{}").has_value());
    EXPECT_FALSE(SyncJSON::decodeRecord("not json").has_value());
    // Ties the strict reader to the writer: what encode produces for the sample must pass every
    // check above and come back equal.
    EXPECT_EQ(SyncJSON::decodeRecord(SyncJSON::encode(photoRecord())), photoRecord());
}

TEST(SyncJSONTest, AnUnreadablePayloadSaysWhyAndDeepNestingIsRefusedUnread)
{
    // An unknown key nested 100,000 deep once overflowed the stack while it was kept as text.
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    // payloadWith parses its value and dumps it again, and the library's dump recurses once per
    // level. The deep text is therefore spliced into the finished string, where it replaces the
    // five characters "k":1.
    auto withDeepKey = payloadWith("k", "1");
    withDeepKey.replace(withDeepKey.find(R"("k":1)"), 5, R"("k":)" + deep);
    struct Case {
        std::string payload;
        const char* problem;
    };
    // The 70 brackets sit in "fields", where an array would be a wrong type anyway, yet the
    // expected problem is the depth, so depth is judged before types. "[]" is valid JSON but no
    // object and counts as wrong types. The NUL rule covers more than recordName: device, event,
    // location and card ids are refused in the same way, wherever they are nested.
    for (const auto& [payload, problem] : std::vector<Case>{
             {withDeepKey, "payload_too_deep"},
             {payloadWith("fields", R"({"a":)" + std::string(70, '[') + std::string(70, ']') + "}"),
              "payload_too_deep"},
             {"not json", "payload_not_json"},
             {payloadWith("recordType", R"("shoebox")"), "unknown_record_type"},
             {payloadWith("deleted", R"("no")"), "payload_wrong_types"},
             {payloadWith("recordName", ""), "payload_wrong_types"},
             {"[]", "payload_wrong_types"},
             // A name read back cut at its NUL would be another record's.
             {payloadWith("recordName", R"("item-1\u0000x")"), "name_holds_nul"},
             {payloadWith("originDeviceID", R"("DEV\u0000")"), "name_holds_nul"},
             {payloadWith("quantityEvents", R"([{"id":"e\u0000","itemID":"item-1","delta":1,"createdAt":"t",)"
                                            R"("originDeviceID":"DEV"}])"),
              "name_holds_nul"},
             {payloadWith("fields", R"({"quantity":"2","locationID":"loc\u0000x"})"), "name_holds_nul"},
             {payloadWith("catalog", R"({"cardID":"card\u0000x"})"), "name_holds_nul"},
         }) {
        const auto reading = SyncJSON::readRecord(payload);
        EXPECT_FALSE(reading.record.has_value()) << problem;
        EXPECT_EQ(reading.problem, problem);
    }
    // A few levels under an unknown key are fine. The value is kept as its compact JSON text, not
    // as a parsed tree.
    const auto fine = SyncJSON::readRecord(payloadWith("k", R"({"nested":[1,{"a":"b"}]})"));
    ASSERT_TRUE(fine.record.has_value());
    EXPECT_EQ(fine.record->unknownFields.at("k"), R"({"nested":[1,{"a":"b"}]})");
    EXPECT_TRUE(fine.problem.empty());
    // The reader for plain field maps has to apply a depth limit too, since it takes text of its
    // own.
    EXPECT_FALSE(SyncJSON::decodeFieldMap(R"({"a":)" + deep + "}").has_value());
}

TEST(SyncJSONTest, UnknownTopLevelKeysAreKeptInsideUnknownFields)
{
    const auto record = SyncJSON::decodeRecord(payloadWith("k", "5"));
    ASSERT_TRUE(record.has_value());
    // The number 5 is kept as the text "5", because unknownFields maps names to strings.
    EXPECT_EQ(record->unknownFields.at("k"), "5");
    const auto again = nlohmann::json::parse(SyncJSON::encode(*record));
    // After a round trip the key lives inside "unknownFields" and is gone from the top level, so
    // it is neither lost nor written twice.
    EXPECT_FALSE(again.contains("k"));
    EXPECT_EQ(again.at("unknownFields").at("k"), "5");

    // The same key now stands at the top level and inside "unknownFields". The inner value must
    // win, so an entry kept earlier is not overwritten.
    auto object = nlohmann::json::parse(payloadWith("k", R"("top")"));
    object["unknownFields"] = {{"k", "kept"}};
    EXPECT_EQ(SyncJSON::decodeRecord(object.dump())->unknownFields.at("k"), "kept");
}

TEST(SyncJSONTest, SemanticComparisonIgnoresBookkeeping)
{
    const auto base = photoRecord();
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*change)(PersonalSyncRecord&);
        bool same;
    };
    // What counts is not obvious from the members alone. A changed delta in an existing event is
    // ignored, while an additional event makes a difference. For the asset the byte count is
    // ignored, but the path is compared.
    for (const auto& [name, change, same] : std::initializer_list<Case>{
             {"versionAndTimes",
              [](PersonalSyncRecord& r) {
                  r.syncVersion = 9;
                  r.updatedAt = "x";
                  r.originDeviceID = "other";
                  r.fieldModifiedAt.clear();
                  r.unknownFields = {{"a", "b"}};
                  r.payloadVersion.reset();
              },
              true},
             {"eventDeltas", [](PersonalSyncRecord& r) { r.quantityEvents[0].delta = 7; }, true},
             {"assetByteCount", [](PersonalSyncRecord& r) { r.asset->byteCount = 1; }, true},
             {"extraEvent",
              [](PersonalSyncRecord& r) {
                  r.quantityEvents.push_back({"QE-2", "ITEM-1", 1, "", ""});
              },
              false},
             {"assetPath", [](PersonalSyncRecord& r) { r.asset->relativePath = "other.jpg"; }, false},
             {"field", [](PersonalSyncRecord& r) { r.fields["notes"] = "changed"; }, false},
             {"catalogText", [](PersonalSyncRecord& r) { r.catalog->cardName = "Pikachu"; }, false},
             {"tombstoneAgainstLive", [](PersonalSyncRecord& r) { r.deleted = true; }, false},
         }) {
        auto other = base;
        change(other);
        EXPECT_EQ(base.hasSameSemanticPayload(other), same) << name;
    }
    auto first = base;
    auto second = base;
    // Two deleted records count as the same even though one has lost its fields and has another
    // version. A deleted record against a live one differs, as the table shows.
    first.deleted = second.deleted = true;
    second.fields.clear();
    second.syncVersion = 12;
    EXPECT_TRUE(first.hasSameSemanticPayload(second));
    // No catalog and a catalog without any text are different payloads, so the comparison must
    // look at presence as well as content.
    auto bare = base;
    bare.catalog.reset();
    auto empty = base;
    empty.catalog = PortableCatalogIdentity{};
    EXPECT_FALSE(bare.hasSameSemanticPayload(empty));
}

} // namespace
} // namespace tessavane
