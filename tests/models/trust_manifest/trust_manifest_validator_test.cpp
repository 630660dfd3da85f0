/*
 * Checks the decoding and validation of trust manifests, together with the checksum subject,
 * version parsing and rejection text. The main test is a table of changes to the shared valid
 * manifest: each row's JSON is dumped to text, and rejectionOf runs it through decode and then
 * validate and returns the rejection thrown, if there is one. Comparing rejections by their text
 * pins the reported field path as well as the kind. The other tests pass raw bytes or another
 * environment requirement to rejectionOf, or call the helpers directly.
 */
#include "models/trust_manifest/semantic_version.h"
#include "models/trust_manifest/trust_manifest_fixture.h"
#include "models/trust_manifest/trust_manifest_rejection.h"
#include "models/trust_manifest/trust_manifest_validator.h"

#include <functional>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using nlohmann::json;

// Gives nullopt when the manifest passes both stages. An exception of another type is not caught
// here, so it fails the running test instead of counting as a rejection.
std::optional<TrustManifestRejection> rejectionOf(const std::string& bytes, bool production = true)
{
    try {
        TrustManifestValidator::validate(TrustManifestValidator::decode(bytes), production);
        return std::nullopt;
    } catch (const TrustManifestRejection& rejection) {
        return rejection;
    }
}

// change edits a fresh valid manifest in place. expected is the rejection's text, or nullopt when
// the changed manifest must still pass.
struct RejectionCase {
    const char* name;
    std::function<void(json&)> change;
    std::optional<std::string> expected;
};

TEST(TrustManifestValidatorTest, DecodesAndValidatesRuleByRule)
{
    // A missing member is reported by its bare name, as with "release", whereas a value that
    // breaks a rule is reported by its full path, as with "catalog.schemaVersion". A null or
    // wrongly typed value is malformedJSON, not a missing field. Some rows mark the accepted edge
    // of a rule: size 0 passes and -1 does not.
    const RejectionCase cases[] = {
        {"valid", [](json&) {}, std::nullopt},
        {"version 2 before anything else",
         [](json& m) {
             // Three faults at once, so the expected text proves that the version is checked
             // before the environment and the release.
             m["manifestVersion"] = 2;
             m["environment"] = "";
             m["catalog"]["release"] = "bad";
         },
         "unsupportedSchema(2)"},
        {"environment empty", [](json& m) { m["environment"] = ""; }, R"(missingField("environment"))"},
        {"environment capitalised", [](json& m) { m["environment"] = "Production"; }, "unexpectedEnvironment"},
        {"checksum algorithm sha-256", [](json& m) { m["checksumAlgorithm"] = "sha-256"; }, "invalidChecksum"},
        {"checksum algorithm empty", [](json& m) { m["checksumAlgorithm"] = ""; }, "invalidChecksum"},
        {"application name empty", [](json& m) { m["application"]["name"] = ""; },
         R"(missingField("application.name"))"},
        {"http link", [](json& m) { m["links"]["support"] = "http://example.test/"; },
         R"(insecureURL("links.support"))"},
        {"link without scheme", [](json& m) { m["links"]["license"] = "/eula"; }, R"(invalidURL("links.license"))"},
        {"link with capital scheme", [](json& m) { m["links"]["license"] = "HTTPS://example.test/eula"; },
         std::nullopt},
        {"release of five digits", [](json& m) { m["catalog"]["release"] = "r12345"; }, "invalidReleaseID"},
        {"release with capital R", [](json& m) { m["catalog"]["release"] = "R123456"; }, "invalidReleaseID"},
        {"release of seven digits", [](json& m) { m["catalog"]["release"] = "r1234567"; }, "invalidReleaseID"},
        {"release r000000", [](json& m) { m["catalog"]["release"] = "r000000"; }, std::nullopt},
        {"schema version 0", [](json& m) { m["catalog"]["schemaVersion"] = 0; },
         R"(missingField("catalog.schemaVersion"))"},
        {"empty download URL", [](json& m) { m["catalog"]["downloadUrl"] = ""; },
         R"(invalidURL("catalog.downloadUrl"))"},
        {"size 0", [](json& m) { m["catalog"]["sizeBytes"] = 0; }, std::nullopt},
        {"size -1", [](json& m) { m["catalog"]["sizeBytes"] = -1; }, R"(missingField("catalog.sizeBytes"))"},
        {"sha256 of 63 digits", [](json& m) { m["catalog"]["sha256"] = std::string(63, 'a'); }, "invalidChecksum"},
        {"sha256 with a g", [](json& m) { m["catalog"]["sha256"] = std::string(63, 'a') + "g"; }, "invalidChecksum"},
        {"zip without compression", [](json& m) { m["catalog"]["compression"] = "none"; }, "unknownChecksumSubject"},
        {"zip in capitals",
         [](json& m) {
             // Capitals are accepted in both of these values, unlike in the environment and the
             // release.
             m["catalog"]["contentType"] = "APPLICATION/ZIP";
             m["catalog"]["compression"] = "ZIP";
         },
         std::nullopt},
        {"minimum 1.2.3.4", [](json& m) { m["catalog"]["compatibility"]["minimumApplicationVersion"] = "1.2.3.4"; },
         R"(missingField("catalog.compatibility.minimumApplicationVersion"))"},
        {"minimum v1.2", [](json& m) { m["catalog"]["compatibility"]["minimumApplicationVersion"] = "v1.2"; },
         R"(missingField("catalog.compatibility.minimumApplicationVersion"))"},
        {"maximum 1.x", [](json& m) { m["catalog"]["compatibility"]["maximumApplicationVersion"] = "1.x"; },
         R"(missingField("catalog.compatibility.maximumApplicationVersion"))"},
        {"release missing", [](json& m) { m["catalog"].erase("release"); }, R"(missingField("release"))"},
        {"release as a number", [](json& m) { m["catalog"]["release"] = 123456; }, "malformedJSON"},
        {"environment missing", [](json& m) { m.erase("environment"); }, R"(missingField("environment"))"},
        {"required value null", [](json& m) { m["catalog"]["sha256"] = nullptr; }, "malformedJSON"},
        {"fractional size", [](json& m) { m["catalog"]["sizeBytes"] = 1.5; }, "malformedJSON"},
        {"desktop install a string", [](json& m) { m["desktopInstall"] = "yes"; }, std::nullopt},
    };
    for (const auto& testCase : cases) {
        // Each row needs its own manifest, since the edits overwrite or erase members and would
        // otherwise pile up.
        json manifest = testing::validManifestJSON();
        testCase.change(manifest);
        const auto rejection = rejectionOf(manifest.dump());
        // Mapping the rejection to optional text lets "no rejection" and a given text be compared
        // in one expectation.
        EXPECT_EQ(rejection ? std::optional<std::string>(rejection->text()) : std::nullopt, testCase.expected)
            << testCase.name;
    }
}

TEST(TrustManifestValidatorTest, BytesThatAreNoObjectAreMalformed)
{
    // The arrays and the number are valid JSON but no object, while "not json" and the empty text
    // do not parse at all; both kinds end in the same rejection.
    for (const char* bytes : {"[]", "[1, 2]", "not json", "", "12"}) {
        EXPECT_EQ(rejectionOf(bytes), TrustManifestRejection::malformedJSON()) << bytes;
    }
}

TEST(TrustManifestValidatorTest, ProductionIsRequiredOnlyWhenAsked)
{
    json manifest = testing::validManifestJSON();
    manifest["environment"] = "staging";
    // The same bytes go through twice and only the flag differs, so the refusal comes from the
    // requirement and not from the name staging itself.
    EXPECT_EQ(rejectionOf(manifest.dump(), true), TrustManifestRejection::unexpectedEnvironment());
    EXPECT_EQ(rejectionOf(manifest.dump(), false), std::nullopt);
}

TEST(TrustManifestValidatorTest, RejectionTextEscapesQuotesAndBackslashes)
{
    // The field name holds one quote and one backslash. Each gains a backslash in the text, so the
    // closing quote of the argument stays unambiguous.
    EXPECT_EQ(TrustManifestRejection::missingField(R"(a"b\c)").text(), R"(missingField("a\"b\\c"))");
}

TEST(TrustManifestValidatorTest, ChecksumSubjectByContentTypeAndCompression)
{
    using TrustManifestValidator::checksumSubject;
    const auto zip = ChecksumSubject::downloadedArtifact;
    const auto database = ChecksumSubject::catalogDatabase;
    // Content type and compression have to agree. For a zip, an absent compression or "zip" fits,
    // but an empty text or "gzip" does not. For SQLite, an absent, empty or "NONE" compression
    // fits, and "zip" gives no subject. An unknown type gives none either.
    const std::tuple<const char*, std::optional<std::string>, std::optional<ChecksumSubject>> cases[] = {
        {"application/zip", std::nullopt, zip},         {"application/x-zip-compressed", "zip", zip},
        {"application/zip", "", std::nullopt},          {"application/vnd.sqlite3", std::nullopt, database},
        {"application/x-sqlite3", "", database},        {"Application/X-SQLite3", "NONE", database},
        {"application/x-sqlite3", "zip", std::nullopt}, {"application/octet-stream", std::nullopt, std::nullopt},
        {"application/zip", "gzip", std::nullopt},
    };
    for (const auto& [type, compression, expected] : cases) {
        EXPECT_EQ(checksumSubject(type, compression), expected) << type << " " << compression.value_or("(none)");
    }
}

TEST(SemanticVersionTest, ReadsTheFirstWordAsUpToThreeNumbers)
{
    // The first word is split at its dots, empty parts are dropped and absent ones become zero, so
    // "1..2" reads as 1, 2, 0. Text after a space is ignored, but "2.4.1-beta" is a single word
    // whose last part is no number. A leading sign belongs to the number, and a fourth part is
    // refused. The last text is one above the largest signed 64-bit integer and is refused instead
    // of wrapping.
    const std::pair<const char*, std::optional<SemanticVersion>> cases[] = {
        {"1..2", SemanticVersion{1, 2, 0}},
        {"+1.2", SemanticVersion{1, 2, 0}},
        {"2.4.1 beta", SemanticVersion{2, 4, 1}},
        {"  1.2 (45)", SemanticVersion{1, 2, 0}},
        {"2", SemanticVersion{2, 0, 0}},
        {"-1.0.3", SemanticVersion{-1, 0, 3}},
        {"2.4.1-beta", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"1.x", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"9223372036854775808", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(SemanticVersion::parse(text), expected) << text;
    }
    // Parts compare as numbers; as text, 1.10.0 would sort before 1.9.9.
    EXPECT_GT(*SemanticVersion::parse("1.10.0"), *SemanticVersion::parse("1.9.9"));
    // Parts filled in with zero count the same as written zeros.
    EXPECT_EQ(*SemanticVersion::parse("2"), *SemanticVersion::parse("2.0.0"));
}

} // namespace
} // namespace tessavane
