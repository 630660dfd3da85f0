/*
 * Pins down the exact text SyncJSON::encode writes for sync records and field maps, and checks
 * that decode turns a record's text back into an equal record. The tests share one sample record
 * and change their own copies of it before encoding. Some compare the whole output with a literal,
 * so a change in key order, spacing or slash escaping fails them. Others compare with the JSON
 * library's output or parse the result and look at single members.
 */
#include "domain/models/sync/sync_json.h"
#include "foundation/json/json_coding.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// Leaves deletedAt, checksum, payloadVersion and unknownFields unset, which the test for absent
// optionals relies on. A changed value here must also be changed in the expected literals.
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
    // Positional values: id, itemID, delta, createdAt, originDeviceID. The encoded event lists the
    // same members sorted by key, so createdAt comes first there.
    record.quantityEvents = {{"QE-1", "ITEM-1", -2, "2024-05-01T12:00:00.000Z", "DEV-A"}};
    record.catalog = PortableCatalogIdentity{.cardID = "sv03.5-001", .provider = "tcgdex"};
    record.asset = PersonalSyncAsset{"abc123", "Images/Collection/IMG-1.jpg", 2048};
    return record;
}

TEST(SyncJSONTest, RecordIsCompactSortedWithSlashesEscapedAndAbsentOptionalsLeftOut)
{
    // Unset optionals vanish, but deleted and unknownFields are written even as false and {}. In
    // the raw strings, \/ is two literal characters.
    EXPECT_EQ(SyncJSON::encode(photoRecord()),
              R"({"asset":{"byteCount":2048,"checksum":"abc123","relativePath":"Images\/Collection\/IMG-1.jpg"},)"
              R"("catalog":{"cardID":"sv03.5-001","provider":"tcgdex"},"deleted":false,)"
              R"("fieldModifiedAt":{"notes":"2024-05-01T12:34:56.789Z"},)"
              R"("fields":{"kind":"collectionPhoto","notes":"front\/back"},"originDeviceID":"DEV-A",)"
              R"("quantityEvents":[{"createdAt":"2024-05-01T12:00:00.000Z","delta":-2,"id":"QE-1","itemID":"ITEM-1",)"
              R"("originDeviceID":"DEV-A"}],"recordName":"IMG-1","recordType":"personalImage","syncVersion":3,)"
              R"("unknownFields":{},"updatedAt":"2024-05-01T12:34:56.789Z"})");
    EXPECT_EQ(SyncJSON::encode(SyncFieldMap{{"b", "2"}, {"a/x", "1"}}), R"({"a\/x":"1","b":"2"})");
}

TEST(SyncJSONTest, EveryOptionalMemberTakesItsSortedPlace)
{
    auto record = photoRecord();
    record.deleted = true;
    record.deletedAt = "2024-06-01T00:00:00.000Z";
    record.checksum = "c0ffee";
    record.payloadVersion = 1;
    // A different letter per member exposes swapped values: sorted by key, they must come out as
    // a, g, f, b, c, d, e.
    record.catalog = PortableCatalogIdentity{.cardID = "a",
                                             .provider = "b",
                                             .providerCardID = "c",
                                             .setName = "d",
                                             .setProviderID = "e",
                                             .collectorNumber = "f",
                                             .cardName = "g"};
    // An empty event list must still be written as [], not dropped like an unset optional.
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
    // The "low" text needs its explicit length of 4, since a plain literal would end at the
    // embedded zero byte. "accents" is split because the b after \xA9 would otherwise be read as
    // another hex digit.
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

    // The replace handler is needed for "damaged": the library's default handling throws on
    // invalid UTF-8.
    EXPECT_EQ(SyncJSON::encode(texts),
              JSONCoding::compactText(nlohmann::json(texts), nlohmann::json::error_handler_t::replace));
}

TEST(SyncJSONTest, TextsThatAreNotUTF8KeepTheRecordWithReplacementCharacters)
{
    const std::string replacement = "\xEF\xBF\xBD";
    auto record = photoRecord();
    // \xE9 opens a multi-byte sequence that m cannot continue, so that one byte is replaced and
    // "mon" survives.
    record.fields["notes"] = "Pok\xE9mon";
    record.unknownFields = {{"bad\xFF", "x"}};

    // The parser rejects invalid UTF-8, so getting past this line already shows that both values
    // and keys were repaired.
    const auto decoded = nlohmann::json::parse(SyncJSON::encode(record));
    EXPECT_EQ(decoded.at("fields").at("notes"), "Pok" + replacement + "mon");
    EXPECT_EQ(decoded.at("fields").at("kind"), "collectionPhoto");
    EXPECT_EQ(decoded.at("unknownFields").at("bad" + replacement), "x");
    EXPECT_EQ(decoded.at("recordName"), "IMG-1");
    EXPECT_EQ(decoded.at("asset").at("relativePath"), "Images/Collection/IMG-1.jpg");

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
    // Unset optionals must come back unset for this comparison to hold.
    EXPECT_EQ(SyncJSON::decode(SyncJSON::encode(photoRecord())), photoRecord());

    // In order: no JSON at all, no recordType, a recordType of "nope", and a field holding the
    // number 1 instead of a string. An exception unrelated to DecodingError fails the check too.
    for (const std::string text : {"not json", R"({"recordName":"x"})", R"({"recordType":"nope","recordName":"x"})",
                                   R"({"recordType":"cardVariant","recordName":"x","fields":{"a":1}})"}) {
        EXPECT_THROW(SyncJSON::decode(text), JSONCoding::DecodingError) << text;
    }
}

} // namespace
} // namespace tessavane
