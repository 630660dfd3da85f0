/*
 * Checks a reader that takes JSON in pieces, hands over the elements of one array one at a time
 * and keeps the rest of the document as an envelope. Most tests go through streamed, which feeds
 * the text, calls finish and collects elements, refusals and envelope in a StreamOutcome. A fault
 * within one element becomes a refusal and reading goes on, while broken syntax, or a fault
 * outside the array, throws and ends the stream. The last test covers the same nesting limit in
 * JSONCoding::parse.
 */
#include "foundation/json/json_array_stream.h"
#include "support/real_catalog_fixture.h"

#include <gtest/gtest.h>
#include <sstream>

namespace tessavane {
namespace {

using JSONCoding::JSONArrayStream;
using JSONCoding::MemberSelection;

// What one run produced; refused elements appear only in refusals and leave no gap in elements.
struct StreamOutcome {
    std::vector<nlohmann::json> elements;
    std::vector<JSONArrayStream::Refusal> refusals;
    nlohmann::json envelope;
};

// Feeds `text` in pieces of `pieceSize` bytes (0: whole).
StreamOutcome streamed(std::string_view text, JSONArrayStream::Options options = {}, std::size_t pieceSize = 0)
{
    StreamOutcome outcome;
    // Passing the second handler is what turns a bad element into a refusal; a stream built
    // without it throws.
    JSONArrayStream stream(
        std::move(options), [&](nlohmann::json&& element, std::size_t) { outcome.elements.push_back(element); },
        [&](JSONArrayStream::Refusal&& refusal) { outcome.refusals.push_back(std::move(refusal)); });
    // An empty text is never fed at all, so finish alone has to refuse it.
    const std::size_t step = pieceSize == 0 ? std::max<std::size_t>(text.size(), 1) : pieceSize;
    for (std::size_t at = 0; at < text.size(); at += step) {
        stream.feed(text.substr(at, step));
    }
    // Only finish can tell that a document was cut short, since until then more pieces might
    // follow.
    stream.finish();
    outcome.envelope = stream.envelope();
    return outcome;
}

// The result is levels arrays deep, so nested(2) is [[1]].
std::string nested(std::size_t levels, std::string_view inside = "1")
{
    return std::string(levels, '[') + std::string(inside) + std::string(levels, ']');
}

JSONArrayStream::Options changeFeed()
{
    JSONArrayStream::Options options;
    options.arrayPath = {"results"};
    return options;
}

TEST(JSONArrayStreamTest, ElementsEqualWhatTheLibraryReadsWhateverThePieces)
{
    const std::vector<std::string> documents = {
        R"([])",
        R"( [ 1 , -2 , 0, -0, 3.25, -1.5e-3, 2E+2, 18446744073709551615, 18446744073709551616, -9223372036854775809 ] )",
        R"([true, false, null, "", "plain", "a\"b\\c\/d\b\f\n\r\t", "\u00e9\u20AC\uD83D\uDE00", "Pokémon 😀"])",
        R"([{"a": {"b": [1, {"c": null}]}, "a2": []}, [[[]]], {}, {"dup": 1, "dup": 2}])",
        "\xEF\xBB\xBF[1]",
        "[\"\\u0000 nul\", 5e-400]",
    };
    for (const auto& document : documents) {
        // The library's own reading is the reference, which settles edge cases such as a repeated
        // member, a byte order mark or an integer too large for 64 bits.
        const auto expected = nlohmann::json::parse(document);
        // Pieces of one byte split numbers, escapes and multi-byte characters, and sizes 3 and 7
        // move the cuts to other places.
        for (const std::size_t pieceSize : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{7}}) {
            const auto outcome = streamed(document, {}, pieceSize);
            EXPECT_TRUE(outcome.refusals.empty()) << document;
            EXPECT_EQ(nlohmann::json(outcome.elements), expected) << document << " in pieces of " << pieceSize;
            ASSERT_EQ(outcome.elements.size(), expected.size());
            for (std::size_t index = 0; index < expected.size(); ++index) {
                // The library compares numbers across types, so 200 equals 200.0 above. Comparing
                // the types as well catches 2E+2 read as an integer.
                EXPECT_EQ(outcome.elements[index].type(), expected[index].type()) << document << " #" << index;
            }
        }
    }
}

TEST(JSONArrayStreamTest, ANamedArrayIsStreamedAndTheRestOfTheDocumentKept)
{
    const std::string answer =
        R"({"pending": 3, "results": [{"seq": "1-a", "id": "x"}, {"seq": "2-b", "id": "y"}], "last_seq": "2-b"})";
    for (const std::size_t pieceSize : {std::size_t{0}, std::size_t{1}}) {
        const auto outcome = streamed(answer, changeFeed(), pieceSize);
        ASSERT_EQ(outcome.elements.size(), 2u);
        EXPECT_EQ(outcome.elements[1]["id"], "y");
        // The streamed array stays in the envelope at its place, but empty.
        EXPECT_EQ(outcome.envelope, nlohmann::json::parse(R"({"pending": 3, "results": [], "last_seq": "2-b"})"));
    }

    JSONArrayStream::Options inner;
    // A path of several names leads through nested objects, and the members beside the array are
    // kept at each level.
    inner.arrayPath = {"data", "items"};
    const auto deeper = streamed(R"({"format": "f", "data": {"items": [1, 2], "count": 2}})", inner);
    EXPECT_EQ(deeper.elements, (std::vector<nlohmann::json>{1, 2}));
    EXPECT_EQ(deeper.envelope, nlohmann::json::parse(R"({"format": "f", "data": {"items": [], "count": 2}})"));

    JSONArrayStream stream(changeFeed(), [](nlohmann::json&&, std::size_t) {});
    stream.feed(R"({"last_seq": "0"})");
    stream.finish();
    // A document without the named array is no error, so a caller who needs it has to ask
    // readArray.
    EXPECT_FALSE(stream.readArray());
}

TEST(JSONArrayStreamTest, MembersOutsideTheSelectionAreReadPastUnbuilt)
{
    auto options = changeFeed();
    // Each entry is a path: of doc only _id and payload are built, while changes, _attachments and
    // extra are read past.
    options.members = MemberSelection({{"id"}, {"doc", "_id"}, {"doc", "payload"}});
    // A skipped member may be far larger than an element is allowed to build.
    options.elementBytes = 1024;
    const std::string junk(10'000, 'j');
    const std::string answer = R"({"results": [{"id": "a", "changes": [{"rev": "1-x"}], "doc": {"_id": "a", )"
                               R"("payload": "{}", "_attachments": {"imageAsset": {"data": ")" +
                               junk + R"("}}, "extra": [[1, 2], {"k": "v"}]}}]})";
    // In pieces of 5 bytes the skipped text spans about 2,000 feeds, so the skipping has to carry
    // on from one call to the next.
    const auto outcome = streamed(answer, options, 5);
    ASSERT_TRUE(outcome.refusals.empty());
    ASSERT_EQ(outcome.elements.size(), 1u);
    EXPECT_EQ(outcome.elements[0], nlohmann::json::parse(R"({"id": "a", "doc": {"_id": "a", "payload": "{}"}})"));
}

TEST(JSONArrayStreamTest, ABadElementIsRefusedAloneAndItsNeighboursStillArrive)
{
    struct Case {
        const char* name;
        std::string element;
        std::string reason;
    };
    // Empty values cost little text but are charged too.
    std::string manyEmpty = R"({"id": "bad", "doc": [[])";
    // The finished element has 200 empty arrays in just 623 bytes of text, so it passes the limit
    // of 4096 only through what is charged for each value.
    for (int index = 1; index < 200; ++index) {
        manyEmpty += ",[]";
    }
    manyEmpty += "]}";
    const std::vector<Case> cases = {
        {"deep", R"({"id": "bad", "doc": )" + nested(100'000) + "}", "JSON nested deeper than 64 levels"},
        {"very deep", R"({"id": "bad", "doc": )" + nested(3'000'000) + "}", "JSON nested deeper than 64 levels"},
        {"deep in a skipped member", R"({"id": "bad", "unread": )" + nested(200) + "}",
         "JSON nested deeper than 64 levels"},
        {"large", R"({"id": "bad", "doc": ")" + std::string(5000, 'x') + R"("})", "element larger than 4096 bytes"},
        {"many values", manyEmpty, "element larger than 4096 bytes"},
        {"invalid UTF-8", "{\"id\": \"bad\", \"doc\": \"Pok\xE9mon\"}", "invalid UTF-8"},
        {"overlong UTF-8", "{\"id\": \"bad\", \"doc\": \"\xC0\xAF\"}", "invalid UTF-8"},
        {"UTF-16 surrogate in UTF-8", "{\"id\": \"bad\", \"doc\": \"\xED\xA0\x80\"}", "invalid UTF-8"},
        {"lone surrogate", R"({"id": "bad", "doc": "\uDE00"})", "unpaired UTF-16 surrogate"},
        {"unfinished pair", R"({"id": "bad", "doc": "\uD83Dx"})", "unpaired UTF-16 surrogate"},
        {"bad escape", R"({"id": "bad", "doc": "\q"})", "invalid escape"},
        {"bad unicode escape", R"({"id": "bad", "doc": "\u12G4"})", "invalid \\u escape"},
        {"number out of range", R"({"id": "bad", "doc": [1e400]})", "number out of range"},
        {"control character", "{\"id\": \"bad\", \"doc\": \"a\tb\"}", "unescaped control character"},
    };
    for (const auto& testCase : cases) {
        auto options = changeFeed();
        options.elementBytes = 4096;
        // The member "unread" isn't selected, yet its depth is still refused: the nesting limit
        // holds for skipped members, unlike the size limit.
        options.members = MemberSelection({{"id"}, {"doc"}});
        const std::string answer = R"({"results": [{"id": "before"}, )" + testCase.element + R"(, {"id": "after"}]})";
        const auto outcome = streamed(answer, options);
        ASSERT_EQ(outcome.refusals.size(), 1u) << testCase.name;
        // The bad element stands between two good ones, so its index in the array is 1.
        EXPECT_EQ(outcome.refusals[0].index, 1u) << testCase.name;
        EXPECT_EQ(outcome.refusals[0].reason, testCase.reason) << testCase.name;
        // The members read whole before the fault name the row.
        EXPECT_EQ(outcome.refusals[0].partial, nlohmann::json({{"id", "bad"}})) << testCase.name;
        // The element after the fault arrives only if the stream still finds where the bad one
        // ends, even behind millions of brackets.
        ASSERT_EQ(outcome.elements.size(), 2u) << testCase.name;
        EXPECT_EQ(outcome.elements[1]["id"], "after") << testCase.name;
    }
}

TEST(JSONArrayStreamTest, WithoutARefusalHandlerARefusedElementEndsTheStream)
{
    JSONArrayStream stream({}, [](nlohmann::json&&, std::size_t) {});
    // The element alone is 65 levels deep, one more than the limit of 64.
    EXPECT_THROW(stream.feed("[" + nested(65) + "]"), JSONCoding::DecodingError);
    // Once it has thrown, the stream stays ended and refuses even a text that would be valid by
    // itself.
    EXPECT_THROW(stream.feed("[]"), JSONCoding::DecodingError);
}

TEST(JSONArrayStreamTest, FaultsOfTheSyntaxOrOutsideTheElementsEndTheStream)
{
    struct Case {
        const char* name;
        std::string text;
        JSONArrayStream::Options options;
    };
    auto small = changeFeed();
    // Limits the whole text, whichever part of the document the bytes belong to.
    small.inputBytes = 64;
    auto tight = changeFeed();
    // The element limit also bounds a value outside the array, as the last case shows.
    tight.elementBytes = 64;
    const std::vector<Case> cases = {
        {"missing comma", "[1 2]", {}},
        {"trailing comma", "[1,]", {}},
        {"trailing comma in object", R"([{"a":1,}])", {}},
        {"mismatched bracket", "[{]}", {}},
        {"unquoted key", "[{a:1}]", {}},
        {"missing colon", R"([{"a" 1}])", {}},
        {"leading zero", "[01]", {}},
        {"bare minus", "[-]", {}},
        {"bad fraction", "[1.]", {}},
        {"bad literal", "[tru]", {}},
        {"text after the document", "[1] x", {}},
        {"second document", "[1][2]", {}},
        {"truncated", "[1, {\"a\": [", {}},
        {"truncated string", "[\"abc", {}},
        {"empty", "", {}},
        {"not an array", R"({"a": 1})", {}},
        {"results not an array", R"({"results": {"id": 1}})", changeFeed()},
        {"scalar document", "5", changeFeed()},
        {"array twice", R"({"results": [], "results": []})", changeFeed()},
        {"deep outside the array", R"({"results": [], "other": )" + nested(100) + "}", changeFeed()},
        {"bad text outside the array", "{\"results\": [], \"other\": \"\xFF\"}", changeFeed()},
        {"too much input", R"({"results": [")" + std::string(100, 'x') + R"("]})", small},
        {"large outside the array", R"({"results": [], "other": ")" + std::string(100, 'x') + R"("})", tight},
    };
    for (const auto& testCase : cases) {
        // streamed does pass a refusal handler, so the throw shows that these faults aren't
        // treated as one bad element.
        EXPECT_THROW(streamed(testCase.text, testCase.options), JSONCoding::DecodingError) << testCase.name;
    }
}

TEST(JSONArrayStreamTest, AFileIsReadInBlocks)
{
    std::string document = R"({"format": "x", "items": [)";
    for (int index = 0; index < 20'000; ++index) {
        document += (index == 0 ? "" : ",") + std::string(R"({"n": )") + std::to_string(index) + "}";
    }
    document += "]}";
    std::istringstream input(document);
    JSONArrayStream::Options options;
    options.arrayPath = {"items"};
    std::int64_t sum = 0;
    JSONArrayStream stream(options, [&](nlohmann::json&& item, std::size_t) { sum += item["n"].get<std::int64_t>(); });
    // No finish call is needed here: after readAll the counts and the envelope can be read.
    stream.readAll(input);
    EXPECT_EQ(stream.elementCount(), 20'000u);
    // The numbers 0 to 19,999 add up to 199,990,000; a lost or repeated element would change the
    // sum.
    EXPECT_EQ(sum, 19'999LL * 20'000 / 2);
    EXPECT_EQ(stream.envelope()["format"], "x");
    EXPECT_EQ(stream.bytesRead(), document.size());
}

TEST(JSONArrayStreamTest, TheRealCatalogStreamsCardByCardAsTheLibraryReadsIt)
{
    const auto catalog = testing::readRealCatalogFixture();
    if (!catalog) {
        GTEST_SKIP() << "the real catalog fixture is absent";
    }
    const auto& cards = catalog->at("cards");
    // Indented, so white space between every token is read too.
    const std::string text = catalog->dump(1);
    JSONArrayStream::Options options;
    options.arrayPath = {"cards"};
    std::size_t handed = 0;
    std::size_t different = 0;
    JSONArrayStream stream(options, [&](nlohmann::json&& card, std::size_t index) {
        // Differences are counted and checked once at the end, so a broken reader gives one
        // failure and not one for each card. The at call throws if the index runs past the
        // catalog.
        different += card == cards.at(index) ? 0 : 1;
        ++handed;
    });
    // The last piece is shorter, as substr stops at the end of the text.
    for (std::size_t at = 0; at < text.size(); at += 4093) {
        stream.feed(std::string_view(text).substr(at, 4093));
    }
    stream.finish();
    EXPECT_EQ(handed, cards.size());
    EXPECT_EQ(different, 0u);
    EXPECT_EQ(stream.envelope().at("sets"), catalog->at("sets"));
    EXPECT_EQ(stream.envelope().at("cards"), nlohmann::json::array());
}

TEST(JSONCodingParseTest, NestingBeyondTheLimitIsRefusedBeforeItIsBuilt)
{
    // 64 levels are the most that is allowed, and the next line goes one over.
    EXPECT_NO_THROW(JSONCoding::parse(nested(64)));
    EXPECT_THROW(JSONCoding::parse(nested(65)), JSONCoding::DecodingError);
    for (const std::size_t levels : {std::size_t{100'000}, std::size_t{3'000'000}}) {
        // A plain EXPECT_THROW wouldn't do, since the message is checked too: it must name the
        // depth even for millions of levels.
        try {
            JSONCoding::parse(R"({"k": )" + nested(levels) + "}");
            ADD_FAILURE() << levels << " levels were read";
        } catch (const JSONCoding::DecodingError& error) {
            EXPECT_STREQ(error.what(), "JSON nested deeper than 64 levels");
        }
    }
    // The second argument sets another limit, here 9 against 10 levels.
    EXPECT_THROW(JSONCoding::parse(nested(10), 9), JSONCoding::DecodingError);
    // parseIfValid answers with an empty optional, both for nesting that is too deep and for a
    // text that breaks off.
    EXPECT_FALSE(JSONCoding::parseIfValid(nested(100'000)).has_value());
    EXPECT_FALSE(JSONCoding::parseIfValid("{").has_value());
    EXPECT_EQ(JSONCoding::parseIfValid(R"({"a": [1]})"), nlohmann::json::parse(R"({"a": [1]})"));
}

} // namespace
} // namespace tessavane
