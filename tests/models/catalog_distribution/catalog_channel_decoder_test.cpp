/*
 * Feeds channel documents to the decoder and checks the releases that come out or the error that
 * stops them. A document holds either a list of releases or the fields of a single one, and both
 * forms end in the same release type with a resolved download URL. Two kinds of failure are kept
 * apart: a distribution error for documents that can be read but not used, and a decoding error
 * for text that does not have the expected shape.
 */
#include "foundation/json/json_coding.h"
#include "models/catalog_distribution/catalog_channel_decoder.h"
#include "models/catalog_distribution/catalog_distribution_error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// Base address for the relative URLs below; its last segment, stable.json, is replaced when they
// are resolved.
constexpr const char* channelURL = "https://mirror.example/channel/stable.json";

// Smallest list entry the decoder accepts. Tests add keys to it, so whatever they do not set shows
// the decoder's defaults.
nlohmann::json release(const std::string& identifier)
{
    return {{"release", identifier}, {"artifact", identifier + ".zip"}, {"catalogSHA256", "C0FFEE"}};
}

std::vector<CatalogSelectableRelease> decode(const nlohmann::json& document, const char* url = channelURL)
{
    return CatalogChannelDecoder::releases(document.dump(), url);
}

// Turns the outcome into a value that tables can compare: empty means the document was accepted.
// Only distribution errors are caught, so a decoding error leaves the helper and fails the calling
// test.
std::optional<CatalogDistributionError> refusal(const nlohmann::json& document, const char* url = channelURL)
{
    try {
        decode(document, url);
    } catch (const CatalogDistributionError& error) {
        return error;
    }
    return std::nullopt;
}

TEST(CatalogChannelDecoderTest, ListFormKeepsDocumentOrderAndFillsDefaults)
{
    auto incremental = release("r000002");
    incremental["kind"] = "incremental";
    incremental["baseRelease"] = "r000001";
    // An entry may state schema version 2 by itself, whereas the same number at the top of the
    // document is refused.
    incremental["schemaVersion"] = 2;
    incremental["packageSHA256"] = "ABC";
    incremental["unknownKey"] = true;
    const nlohmann::json document = {{"schemaVersion", 1}, {"releases", {release("r000001"), incremental}}};

    const auto releases = decode(document);

    ASSERT_EQ(releases.size(), 2U);
    // Filled by position, with the package hash before the catalog hash. The absent package hash
    // becomes an empty string, the absent base release stays empty, and the capitals in "C0FFEE"
    // are kept.
    const CatalogSelectableRelease first{"r000001",
                                         1,
                                         CatalogReleaseKind::full,
                                         "r000001.zip",
                                         "",
                                         "C0FFEE",
                                         "https://mirror.example/channel/r000001.zip",
                                         std::nullopt};
    EXPECT_EQ(releases[0], first);
    EXPECT_EQ(releases[1].schemaVersion, 2);
    EXPECT_EQ(releases[1].kind, CatalogReleaseKind::incremental);
    EXPECT_EQ(releases[1].baseRelease, "r000001");
    EXPECT_EQ(releases[1].packageSHA256, "ABC");
}

TEST(CatalogChannelDecoderTest, KindIsIncrementalOnlyForThatExactWord)
{
    // A JSON null in this table means that the key is left out.
    const std::vector<std::pair<nlohmann::json, CatalogReleaseKind>> cases = {
        {nullptr, CatalogReleaseKind::full},
        {"incremental", CatalogReleaseKind::incremental},
        {"Incremental", CatalogReleaseKind::full},
        {"delta", CatalogReleaseKind::full},
    };
    for (const auto& [kind, expected] : cases) {
        auto entry = release("r000001");
        // Writing the null would put an explicit "kind": null into the document, which is a
        // different input from a missing key.
        if (!kind.is_null()) {
            entry["kind"] = kind;
        }
        // An unknown word is not an error but reads as a full release, and letter case counts, so
        // "Incremental" is full as well.
        EXPECT_EQ(decode({{"schemaVersion", 1}, {"releases", {entry}}})[0].kind, expected) << kind;
    }
}

TEST(CatalogChannelDecoderTest, DownloadURLsResolveAgainstTheChannelDocument)
{
    // The url field is optional in a release; when it is empty, the artifact name takes its place
    // as the relative address.
    struct Case {
        std::optional<std::string> url;
        std::string artifact;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"https://cdn.example/packages/a.zip", "a.zip", "https://cdn.example/packages/a.zip"},
        {"pkg/a.zip", "a.zip", "https://mirror.example/channel/pkg/a.zip"},
        {"/a.zip", "a.zip", "https://mirror.example/a.zip"},
        {std::nullopt, "a.zip", "https://mirror.example/channel/a.zip"},
        {std::nullopt, "r 1.zip", "https://mirror.example/channel/r%201.zip"},
    };
    for (const auto& testCase : cases) {
        auto entry = release("r000001");
        entry["artifact"] = testCase.artifact;
        if (testCase.url) {
            entry["url"] = *testCase.url;
        }
        // Usual URL resolution applies: "pkg/a.zip" replaces stable.json within /channel/,
        // "/a.zip" replaces the whole path, and an absolute URL stands as it is. A blank in an
        // artifact name has to be escaped, so "r 1.zip" ends in r%201.zip.
        EXPECT_EQ(decode({{"schemaVersion", 1}, {"releases", {entry}}})[0].downloadURL, testCase.expected)
            << testCase.url.value_or("(none)");
    }
}

TEST(CatalogChannelDecoderTest, ReleaseURLsMayOnlyBeWhatTheChannelRoadFetches)
{
    struct Case {
        const char* channel;
        const char* url;
        bool accepted;
    };
    // What a release may point to depends on where the channel came from. An HTTPS channel may
    // name plain HTTP only on the loopback address and may not name local files, while a channel
    // read from a file may do so, even outside its own folder.
    const std::vector<Case> cases = {
        {channelURL, "http://cdn.example/a.zip", false},
        {channelURL, "http://127.0.0.1:8080/a.zip", true},
        {channelURL, "file:///srv/a.zip", false},
        {channelURL, "ftp://cdn.example/a.zip", false},
        {"file:///srv/channel/stable.json", "pkg/a.zip", true},
        {"file:///srv/channel/stable.json", "file:///elsewhere/a.zip", true},
        {"http://localhost:9000/stable.json", "a.zip", true},
    };
    for (const auto& testCase : cases) {
        auto entry = release("r000001");
        entry["url"] = testCase.url;
        const nlohmann::json document = {{"schemaVersion", 1}, {"releases", {entry}}};
        if (testCase.accepted) {
            EXPECT_EQ(refusal(document, testCase.channel), std::nullopt) << testCase.url;
        } else {
            // A forbidden address refuses the whole document instead of just dropping that
            // release.
            EXPECT_EQ(refusal(document, testCase.channel), CatalogDistributionError::manifestUnavailable())
                << testCase.url;
        }
    }
    // With no url field the artifact is looked up beside the channel, and this holds for a file
    // channel too.
    EXPECT_EQ(decode({{"schemaVersion", 1}, {"releases", {release("r000001")}}}, "file:///srv/channel/stable.json")[0]
                  .downloadURL,
              "file:///srv/channel/r000001.zip");
}

TEST(CatalogChannelDecoderTest, SingleFormYieldsOneReleaseBesideTheChannel)
{
    // The release fields sit at the top level here, next to a schemaVersion that serves both the
    // document and the release. The key catalogFile has no counterpart in the result.
    const nlohmann::json document = {{"schemaVersion", 1},        {"release", "r000123"},
                                     {"artifact", "r000123.zip"}, {"catalogSHA256", "AA"},
                                     {"packageSHA256", "BB"},     {"kind", "incremental"},
                                     {"baseRelease", "r000122"},  {"catalogFile", "catalog.sqlite"}};
    const CatalogSelectableRelease expected{"r000123",
                                            1,
                                            CatalogReleaseKind::incremental,
                                            "r000123.zip",
                                            "BB",
                                            "AA",
                                            "https://mirror.example/channel/r000123.zip",
                                            "r000122"};
    EXPECT_EQ(decode(document), std::vector{expected});
}

TEST(CatalogChannelDecoderTest, RefusesDocumentsThatDescribeNoUsableRelease)
{
    using Error = CatalogDistributionError;
    // The last identifier has one digit too few. Two good releases before it do not rescue the
    // list, since one bad entry refuses the whole document.
    auto fiveDigits = nlohmann::json::array({release("r000001"), release("r000002"), release("r00003")});
    // An empty third element means accepted. The first row shows that a releases key decides the
    // form even when its list is empty, and the last row shows that the schema is checked before
    // the catalog ID, as both are wrong there. A missing catalogId passes, but one that differs
    // only in letter case does not.
    const std::vector<std::tuple<const char*, nlohmann::json, std::optional<Error>>> cases = {
        {"empty list even beside single-form fields",
         {{"schemaVersion", 1},
          {"releases", nlohmann::json::array()},
          {"release", "r000001"},
          {"artifact", "a.zip"},
          {"catalogSHA256", "AA"}},
         std::nullopt},
        {"neither releases nor release", {{"schemaVersion", 1}}, Error::manifestUnavailable()},
        {"single form without artifact",
         {{"schemaVersion", 1}, {"release", "r000001"}, {"catalogSHA256", "AA"}},
         Error::manifestUnavailable()},
        {"third release with five digits",
         {{"schemaVersion", 1}, {"releases", fiveDigits}},
         Error::manifestUnavailable()},
        {"capital R", {{"schemaVersion", 1}, {"releases", {release("R000001")}}}, Error::manifestUnavailable()},
        {"seven digits", {{"schemaVersion", 1}, {"releases", {release("r0000001")}}}, Error::manifestUnavailable()},
        {"leading blank", {{"schemaVersion", 1}, {"releases", {release(" r000001")}}}, Error::manifestUnavailable()},
        {"no catalogId", {{"schemaVersion", 1}, {"releases", {release("r000001")}}}, std::nullopt},
        {"catalogId in other letter case",
         {{"schemaVersion", 1}, {"catalogId", "Tessavane-Kit"}, {"releases", {release("r000001")}}},
         Error::wrongCatalogIdentifier()},
        {"schema 2 before a wrong catalogId",
         {{"schemaVersion", 2}, {"catalogId", "other"}},
         Error::wrongSchemaVersion(2)},
    };
    for (const auto& [label, document, expected] : cases) {
        EXPECT_EQ(refusal(document), expected) << label;
    }
}

TEST(CatalogChannelDecoderTest, MalformedJSONIsADecodingError)
{
    // In order: no JSON at all, no schema version, a version given as text, a list entry without
    // its catalog hash, and an object where a list belongs. The missing hash is a decoding error
    // here, whereas a single-form document without its artifact is refused as unavailable.
    const std::vector<std::string> documents = {
        "not json",
        R"({"releases":[]})",
        R"({"schemaVersion":"1","releases":[]})",
        R"({"schemaVersion":1,"releases":[{"release":"r000001","artifact":"a.zip"}]})",
        R"({"schemaVersion":1,"releases":{}})",
    };
    for (const auto& document : documents) {
        // Raw text goes straight to the decoder, because the decode helper takes parsed JSON and
        // could not carry the first document.
        EXPECT_THROW(CatalogChannelDecoder::releases(document, channelURL), JSONCoding::DecodingError) << document;
    }
}

} // namespace
} // namespace tessavane
