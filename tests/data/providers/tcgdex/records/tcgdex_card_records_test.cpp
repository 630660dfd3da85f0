/*
 * Checks how TCGdex card JSON is decoded into typed records and how a document of the wrong shape
 * is reported. Most documents are made by patching a minimal card and writing it out as text, so
 * the parser is exercised along with the field decoding. Failures are compared word for word,
 * because their description carries the path to the offending value. The last test passes the same
 * decoder to the HTTP client over a stub transport, and shows the decoding error arriving as a
 * provider error and a log line.
 */
#include "data/providers/tcgdex/client/tcgdex_http_client.h"
#include "data/providers/tcgdex/records/tcgdex_card_records.h"
#include "data/providers/tcgdex/records/tcgdex_json_reader.h"
#include "data/providers/tcgdex/tcgdex_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using testing::httpResponse;
using testing::providerErrorOf;
using testing::TCGdexLogCapture;
using testing::TestTCGdexClock;

// Holds just the keys a card cannot do without; tests add to a copy of it, so a failure points to
// the key they added.
const nlohmann::json minimalCard{{"id", "swsh3-136"}, {"localId", "136"}, {"name", "Furret"}};

// A merge patch merges objects key by key but replaces arrays as a whole. Nulls inside an array
// therefore survive, as in a types list of "Fire" and null, while a null object member removes its
// key.
nlohmann::json cardWith(const nlohmann::json& patch)
{
    auto card = minimalCard;
    card.merge_patch(patch);
    return card;
}

TCGdexCardDTO tcgdexCardRecordsDecodeCard(const nlohmann::json& json)
{
    // Goes through text instead of handing over the parsed value, so numbers and strings are read
    // again just as they would be from a response body.
    return TCGdexJSON::decode<TCGdexCardDTO>(json.dump());
}

// Returns "decoded" on success, so a document that is wrongly accepted shows up as a plain text
// mismatch. Only the decoder's own error type is caught; any other exception fails the test.
std::string failureOf(const std::string& bytes)
{
    try {
        TCGdexJSON::decode<TCGdexCardDTO>(bytes);
    } catch (const TCGdexDecodingError& error) {
        return error.what();
    }
    return "decoded";
}

TEST(TCGdexCardRecordsTest, ACardDocumentDecodesEveryKeyAsSentAndIgnoresOthers)
{
    const auto card = tcgdexCardRecordsDecodeCard(nlohmann::json::parse(R"({
        "id": "swsh3-136", "localId": "136", "name": "Furret", "image": "https://assets.example.test/en/swsh/swsh3/136",
        "category": "Pokemon", "illustrator": "tetsuya koizumi", "rarity": "Uncommon", "hp": 110,
        "types": ["Colorless"], "evolveFrom": "Sentret", "description": " Flavour ", "effect": "Rules",
        "stage": "Stage1", "suffix": "V", "retreat": 1, "regulationMark": "D", "dexId": [162, 162], "level": "X",
        "attacks": [{"name": "Feelin' Fine", "effect": "Draw 3 cards.", "cost": ["Colorless"]},
                    {"name": "Tail Smash", "damage": 90, "cost": []},
                    {"name": "Bite", "damage": "30+"}],
        "abilities": [{"name": "Run Away", "type": "Ability", "effect": "Flee."}],
        "weaknesses": [{"type": "Fighting", "value": "×2"}], "resistances": [{"type": "Psychic"}],
        "variants": {"normal": true, "reverse": false, "wPromo": true},
        "set": {"id": "swsh3", "name": "Darkness Ablaze", "cardCount": {"official": 189, "total": 201}},
        "updated": "2024-01-02T03:04:05Z", "legal": {"standard": false, "expanded": true},
        "item": {"name": "Berry"}, "trainerType": "Item", "energyType": "Special",
        "pricing": {"cardmarket": {"avg": 1}}, "boosters": [{"id": "x"}]
    })"));

    EXPECT_EQ(card.id, "swsh3-136");
    EXPECT_EQ(card.localId, TCGdexFlexibleString{std::string("136")});
    EXPECT_EQ(card.image, "https://assets.example.test/en/swsh/swsh3/136");
    EXPECT_EQ(card.hp, 110);
    EXPECT_EQ(card.types, std::vector<std::string>{"Colorless"});
    // Text is taken as sent: the spaces around " Flavour " are not trimmed.
    EXPECT_EQ(card.description, " Flavour ");
    EXPECT_EQ(card.effect, "Rules");
    EXPECT_EQ(card.retreat, 1);
    // A repeated number is kept, so the list is neither sorted into a set nor stripped of
    // duplicates.
    EXPECT_EQ(card.dexId, (std::vector<std::int64_t>{162, 162}));
    EXPECT_EQ(card.level, "X");
    ASSERT_EQ(card.attacks->size(), 3U);
    EXPECT_EQ(card.attacks->at(0).effect, "Draw 3 cards.");
    EXPECT_FALSE(card.attacks->at(0).damage.has_value());
    // Damage may be a number or a string, and the record remembers which: 90 is held as an
    // integer, "30+" as text.
    EXPECT_EQ(card.attacks->at(1).damage, TCGdexFlexibleString{std::int64_t{90}});
    // An empty cost list is present but empty, whereas the third attack sends no cost and has
    // none.
    EXPECT_EQ(card.attacks->at(1).cost, std::vector<std::string>{});
    EXPECT_EQ(card.attacks->at(2).damage, TCGdexFlexibleString{std::string("30+")});
    EXPECT_FALSE(card.attacks->at(2).cost.has_value());
    EXPECT_EQ(card.abilities->at(0), (TCGdexAbilityDTO{"Run Away", "Ability", "Flee."}));
    EXPECT_EQ(card.weaknesses->at(0), (TCGdexTypedValueDTO{"Fighting", "×2"}));
    EXPECT_EQ(card.resistances->at(0), (TCGdexTypedValueDTO{"Psychic", std::nullopt}));
    // The values follow the member order of the record. The third is `reverse`, sent as false, and
    // the two nullopt entries are variants the document does not mention, so false and unknown
    // stay apart.
    EXPECT_EQ(card.variants, (TCGdexVariantsDTO{true, std::nullopt, false, std::nullopt, true}));
    EXPECT_EQ(card.set->cardCount->official, 189);
    EXPECT_EQ(card.set->cardCount->total, 201);
    EXPECT_FALSE(card.set->abbreviation.has_value());
    EXPECT_EQ(card.updated, "2024-01-02T03:04:05Z");
    EXPECT_EQ(card.legal, (TCGdexLegalDTO{false, true}));
    EXPECT_EQ(card.item, (TCGdexHeldItemDTO{"Berry", std::nullopt}));
    EXPECT_EQ(card.trainerType, "Item");
    EXPECT_EQ(card.energyType, "Special");
}

// A localId may be an integer or a string. The record keeps that kind for comparison, while text()
// gives the same form for both.
TEST(TCGdexCardRecordsTest, LocalIdKeepsItsJSONKind)
{
    struct Case {
        nlohmann::json localId;
        TCGdexFlexibleString expected;
        std::string text;
    };
    const std::vector<Case> cases{
        {25, {std::int64_t{25}}, "25"},
        {"025", {std::string("025")}, "025"},
        {-3, {std::int64_t{-3}}, "-3"},
        {"SWSH001", {std::string("SWSH001")}, "SWSH001"},
    };
    for (const auto& entry : cases) {
        const auto card = tcgdexCardRecordsDecodeCard(cardWith({{"localId", entry.localId}}));
        EXPECT_EQ(card.localId, entry.expected) << entry.localId;
        // text() drops the kind but not the digits: the integer 25 gives "25", while the string
        // "025" keeps its zero.
        EXPECT_EQ(card.localId.text(), entry.text);
    }
    // The two cases never meet, whatever the digits.
    EXPECT_NE(TCGdexFlexibleString{std::int64_t{25}}, TCGdexFlexibleString{std::string("25")});
}

// One bad value deep inside an optional list is enough to reject the card; there is no partial
// result.
TEST(TCGdexCardRecordsTest, AWrongShapeAnywhereFailsTheWholeCardWithItsPath)
{
    struct Case {
        std::string bytes;
        std::string description;
    };
    // Used for cases that differ from a good card in one key. Documents with a missing or null
    // required key, or broken syntax, are written out by hand.
    const auto with = [](const nlohmann::json& patch) { return cardWith(patch).dump(); };
    // In nlohmann's brace syntax a list made up of pairs that start with a string becomes an
    // object, and any other list an array. Paths join keys and zero-based indices with dots, so
    // types.1 is the second type. A missing key, a null and a wrong kind are reported differently.
    // A number that is no whole Int, such as 2.5, or too large, such as 18446744073709551615, is
    // corrupted data, whereas "120" in quotes is a type mismatch.
    const std::vector<Case> cases{
        {R"({"id":"a","localId":"1"})", "keyNotFound path=.name"},
        {R"({"id":"a","localId":"1","name":null})", "valueNotFound String path=name"},
        {R"({"id":"a","name":"b","localId":null})", "valueNotFound String path=localId"},
        {with({{"localId", 2.5}}), "typeMismatch String path=localId"},
        {with({{"localId", true}}), "typeMismatch String path=localId"},
        {with({{"hp", "120"}}), "typeMismatch Int path=hp"},
        {with({{"hp", 2.5}}), "dataCorrupted path=hp Parsed JSON number <2.5> does not fit in Int."},
        {with({{"dexId", {1, 18446744073709551615ULL}}}),
         "dataCorrupted path=dexId.1 Parsed JSON number <18446744073709551615> does not fit in Int."},
        {with({{"types", {"Fire", nullptr}}}), "valueNotFound String path=types.1"},
        {with({{"types", "Fire"}}), "typeMismatch Array<Any> path=types"},
        {with({{"level", 5}}), "typeMismatch String path=level"},
        {with({{"weaknesses", {{{"type", "Fire"}, {"value", 2}}}}}), "typeMismatch String path=weaknesses.0.value"},
        {with({{"attacks", {{{"name", "A"}}, {{"name", 10}}}}}), "typeMismatch String path=attacks.1.name"},
        {with({{"attacks", {{{"name", "A"}}, {{"cost", {"Grass", 1}}}}}}), "typeMismatch String path=attacks.1.cost.1"},
        {with({{"abilities", {{{"type", "Poke-BODY"}, {"name", false}}}}}),
         "typeMismatch String path=abilities.0.name"},
        {with({{"attacks", {nullptr}}}), "valueNotFound TCGdexAttackDTO path=attacks.0"},
        {with({{"variants", {{"holo", "yes"}}}}), "typeMismatch Bool path=variants.holo"},
        {with({{"set", {{"id", "swsh3"}}}}), "keyNotFound path=set.name"},
        {with({{"set", {{"id", "s"}, {"name", "S"}, {"abbreviation", "SV"}}}}),
         "typeMismatch Dictionary<String, Any> path=set.abbreviation"},
        {with({{"set", {{"id", "s"}, {"name", "S"}, {"abbreviation", {{"fr", 3}}}}}}),
         "typeMismatch String path=set.abbreviation.fr"},
        {R"([{"id":"a"}])", "typeMismatch Dictionary<String, Any> path="},
        {R"({"id":)", "dataCorrupted path= The given data was not valid JSON."},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(failureOf(entry.bytes), entry.description) << entry.bytes;
    }
}

// The card's own name is required, but the name of an attack or ability may be missing or null and
// is then read as an empty string. A name of the wrong kind, such as 10 or false, still fails the
// card.
TEST(TCGdexCardRecordsTest, AnAttackOrAbilityWithoutANameReadsAsEmptyAndTheCardKeepsItsOtherFacts)
{
    // As real cards send them: the second attack of a card without its name, a Technical Machine's nameless attack,
    // a Poké-Body without its name, and a null name.
    auto card = minimalCard;
    card["attacks"] = nlohmann::json::parse(R"([{"name": "Bite", "cost": ["Grass"], "damage": 10},
        {"cost": ["Grass", "Colorless"], "damage": "20+"}, {"name": null, "cost": []}])");
    card["abilities"] = nlohmann::json::parse(R"([{"type": "Poke-BODY", "effect": "Heals."}, {"name": null}])");
    card["hp"] = 70;
    const auto decoded = tcgdexCardRecordsDecodeCard(card);

    ASSERT_EQ(decoded.attacks->size(), 3U);
    EXPECT_EQ(decoded.attacks->at(0).name, "Bite");
    // The members are name, effect, damage and cost; this attack sends neither name nor effect,
    // yet its damage and cost are kept.
    EXPECT_EQ(decoded.attacks->at(1), (TCGdexAttackDTO{"", std::nullopt, TCGdexFlexibleString{std::string("20+")},
                                                       std::vector<std::string>{"Grass", "Colorless"}}));
    EXPECT_EQ(decoded.attacks->at(2).name, "");
    EXPECT_EQ(decoded.abilities,
              (std::vector<TCGdexAbilityDTO>{{"", "Poke-BODY", "Heals."}, {"", std::nullopt, std::nullopt}}));
    // The nameless entries do not disturb the fields around them.
    EXPECT_EQ(decoded.hp, 70);
}

TEST(TCGdexCardRecordsTest, MissingAndNullOptionalKeysAreAbsentWhileEmptyValuesArePresent)
{
    const auto bare = tcgdexCardRecordsDecodeCard(minimalCard);
    EXPECT_FALSE(bare.types.has_value());
    EXPECT_FALSE(bare.variants.has_value());
    EXPECT_FALSE(bare.set.has_value());

    const auto nulls = tcgdexCardRecordsDecodeCard(cardWith(nlohmann::json::parse(R"({"hp":null,"image":null})")));
    EXPECT_FALSE(nulls.hp.has_value());
    EXPECT_FALSE(nulls.image.has_value());
    // merge_patch deletes null members, so these go in by hand.
    auto explicitNulls = minimalCard;
    explicitNulls["types"] = nullptr;
    // The null damage sits inside an attack, so this checks that optional keys of nested records
    // treat null as absent too.
    explicitNulls["attacks"] = nlohmann::json::array({{{"name", "A"}, {"damage", nullptr}}});
    const auto nulled = tcgdexCardRecordsDecodeCard(explicitNulls);
    EXPECT_FALSE(nulled.types.has_value());
    EXPECT_FALSE(nulled.attacks->at(0).damage.has_value());

    // An empty list and an empty object are values that were sent, so both optionals are set:
    // types to an empty list, variants to a record with every member unset. Callers can thus tell
    // "sent empty" from "not sent".
    const auto empty = tcgdexCardRecordsDecodeCard(
        cardWith({{"types", nlohmann::json::array()}, {"variants", nlohmann::json::object()}}));
    EXPECT_EQ(empty.types, std::vector<std::string>{});
    EXPECT_EQ(empty.variants, TCGdexVariantsDTO{});
}

TEST(TCGdexCardRecordsTest, AbbreviationsTakeOfficialAndEveryOtherKeyAsALanguage)
{
    // Null and empty abbreviations are dropped, for "official" as well as for languages. Language
    // keys keep their letter case, so "Pt-BR" is not folded to lower case.
    const auto abbreviation = TCGdexJSON::decode<TCGdexSetAbbreviationDTO>(
        R"({"official": "", "fr": "EB03", "de": null, "it": "", "Pt-BR": "X"})");
    EXPECT_FALSE(abbreviation.official.has_value());
    EXPECT_EQ(abbreviation.languageCodes, (std::map<std::string, std::string>{{"Pt-BR", "X"}, {"fr", "EB03"}}));
    EXPECT_EQ(TCGdexJSON::decode<TCGdexSetAbbreviationDTO>(R"({"official":"DAA"})").official, "DAA");
}

TEST(TCGdexCardRecordsTest, TheClientReportsACardWithoutNameAsADecodingFailure)
{
    // Stands in for the network: it ignores the request and gives the same answer each time, with
    // status 200, so the failure can only come from decoding.
    struct OneAnswer : TCGdexTransport {
        TCGdexTransportResult data(const HTTPRequest&, const CancellationToken&) override
        {
            // The numeric localId is acceptable, which leaves the missing name as the one thing
            // wrong with this card.
            const auto response = httpResponse(200, R"({"id":"swsh3-136","localId":136})");
            return {response.body, response};
        }
    };
    auto scheduler = std::make_shared<TCGdexRequestScheduler>(TCGdexThrottlePolicy::production(),
                                                              std::make_shared<TestTCGdexClock>());
    TCGdexHTTPClient client(scheduler, std::make_shared<OneAnswer>());
    // The capture has to exist before the request below, or the failure line would be written
    // without being recorded.
    TCGdexLogCapture log;

    // The decoder is passed as a plain function. The client runs it on the body and turns the
    // TCGdexDecodingError it throws into a CatalogProviderError with the same description.
    const auto error = providerErrorOf(
        [&] { client.get("https://api.example.test/v2/en/cards/swsh3-136", TCGdexJSON::decode<TCGdexCardDTO>); });

    EXPECT_EQ(error, CatalogProviderError::decoding("keyNotFound path=.name"));
    // Exactly one line is expected; it names the request by its path, without scheme or host, and
    // repeats the error's description as detail.
    EXPECT_EQ(
        log.startingWith("[TCGdex] decode-failure"),
        std::vector<std::string>{"[TCGdex] decode-failure path=/v2/en/cards/swsh3-136 detail=keyNotFound path=.name"});
}

} // namespace
} // namespace tessavane
