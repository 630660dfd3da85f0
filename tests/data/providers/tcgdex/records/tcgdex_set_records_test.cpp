/*
 * Decodes set documents and series lists and checks both the values kept and the exact error text
 * when a shape is wrong. Good documents are compared with records built by hand. Bad ones go
 * through a helper that turns the thrown error into a string, so one table can cover single
 * documents and lists alike.
 */
#include "data/providers/tcgdex/records/tcgdex_json_reader.h"
#include "data/providers/tcgdex/records/tcgdex_set_records.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Returns the error text, or "decoded" if nothing was thrown. That word matches no expected
// description, so an unexpected success shows up as a plain mismatch. Exceptions of other types
// pass through to the test framework.
template <typename Decode> std::string tcgdexSetRecordsFailureOf(Decode&& decode)
{
    try {
        decode();
    } catch (const TCGdexDecodingError& error) {
        return error.what();
    }
    return "decoded";
}

TEST(TCGdexSetRecordsTest, ASetDocumentKeepsBothAbbreviationRecordsAndItsCardBriefs)
{
    // Several values are unusual on purpose: the release date is no date and must survive as text,
    // tcgOnline is empty but present, and firstEd is 0, which must stay distinct from the missing
    // holo count.
    const auto set = TCGdexJSON::decode<TCGdexSetDTO>(R"({
        "id": "swsh3", "name": "Darkness Ablaze", "logo": "https://assets.example.test/en/swsh/swsh3/logo",
        "releaseDate": "not a date", "cardCount": {"official": 189, "total": 201, "firstEd": 0},
        "legal": {"standard": true}, "serie": {"id": "swsh"}, "tcgOnline": "",
        "abbreviation": {"official": "DAA"}, "abbreviations": {"fr": "TDO"},
        "cards": [{"id": "swsh3-1", "localId": 1, "name": "Butterfree V"},
                  {"id": "swsh3-2", "localId": "002", "name": "Butterfree VMAX", "image": "https://i.example.test/2"}]
    })");

    EXPECT_EQ(set.releaseDate, "not a date");
    EXPECT_EQ(set.cardCount->firstEd, 0);
    EXPECT_FALSE(set.cardCount->holo.has_value());
    EXPECT_EQ(set.legal, (TCGdexLegalDTO{true, std::nullopt}));
    EXPECT_EQ(set.serie, (TCGdexSeriesRefDTO{"swsh", std::nullopt}));
    EXPECT_EQ(set.tcgOnline, "");
    EXPECT_EQ(set.abbreviation->official, "DAA");
    EXPECT_EQ(set.abbreviations->languageCodes.at("fr"), "TDO");
    ASSERT_EQ(set.cards->size(), 2U);
    // localId keeps the JSON type it arrived in: the number 1 stays an integer, while "002" stays
    // text and so keeps its leading zeros.
    EXPECT_EQ(set.cards->at(0), (TCGdexCardBriefDTO{"swsh3-1", {std::int64_t{1}}, "Butterfree V", std::nullopt}));
    EXPECT_EQ(set.cards->at(1).localId, TCGdexFlexibleString{std::string("002")});
    EXPECT_EQ(set.cards->at(1).image, "https://i.example.test/2");

    // A missing serie is absent, but an empty cards array is a present, empty list.
    const auto bare = TCGdexJSON::decode<TCGdexSetDTO>(R"({"id":"x","name":"X","cards":[]})");
    EXPECT_FALSE(bare.serie.has_value());
    EXPECT_EQ(bare.cards, std::vector<TCGdexCardBriefDTO>{});
}

TEST(TCGdexSetRecordsTest, AWrongShapeFailsTheWholeDocumentOrList)
{
    struct Case {
        std::string bytes;
        bool list;
        std::string description;
    };
    // Indexes in the path count from zero, so cards.1.name is the second card. In a list the path
    // starts with the index itself, and an error at the root has an empty path. One bad element
    // fails the whole answer, even when the elements before it are good.
    const std::vector<Case> cases{
        {R"({"id":"x","name":"X","serie":{"name":"S"}})", false, "keyNotFound path=serie.id"},
        {R"({"id":"x","name":"X","cards":[{"id":"a","localId":1,"name":"A"},{"id":"b","localId":2}]})", false,
         "keyNotFound path=cards.1.name"},
        {R"({"id":"x","name":"X","releaseDate":20200814})", false, "typeMismatch String path=releaseDate"},
        {R"({"id":"x","name":"X","abbreviations":{"official":1}})", false,
         "typeMismatch String path=abbreviations.official"},
        {R"([{"id":"swsh","name":"Sword & Shield"},{"id":"sv"}])", true, "keyNotFound path=1.name"},
        {R"([null])", true, "valueNotFound TCGdexSeriesBriefDTO path=0"},
        {R"({"id":"swsh"})", true, "typeMismatch Array<Any> path="},
    };
    for (const auto& entry : cases) {
        // The flag picks the entry point: decodeList expects an array at the root, decode a single
        // object.
        const auto description =
            entry.list ? tcgdexSetRecordsFailureOf([&] { TCGdexJSON::decodeList<TCGdexSeriesBriefDTO>(entry.bytes); })
                       : tcgdexSetRecordsFailureOf([&] { TCGdexJSON::decode<TCGdexSetDTO>(entry.bytes); });
        EXPECT_EQ(description, entry.description) << entry.bytes;
    }
}

TEST(TCGdexSetRecordsTest, ASeriesListDecodesInOrderWithOptionalLogos)
{
    const auto series = TCGdexJSON::decodeList<TCGdexSeriesBriefDTO>(
        R"([{"id":"base","name":"Base","logo":"https://assets.example.test/en/base/base1/logo"},{"id":"sv","name":"SV"}])");
    // Comparing whole vectors checks order and length as well as the fields; the second series has
    // no logo and must hold nullopt.
    EXPECT_EQ(series, (std::vector<TCGdexSeriesBriefDTO>{
                          {"base", "Base", "https://assets.example.test/en/base/base1/logo"},
                          {"sv", "SV", std::nullopt},
                      }));
}

} // namespace
} // namespace tessavane
