/*
 * Holds the manifest reader that works on a stream to the results of the one that works on a
 * parsed document. Both helpers turn a decoding error into an empty result, so a refusal by both
 * counts as agreement. Another kind of exception would escape and fail the test.
 */
#include "foundation/json/json_coding.h"
#include "models/portability/backup_manifest.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace tessavane {
namespace {

// The members every manifest has, before its checksums.
constexpr std::string_view head = R"({"format":"tessavane-backup","version":1,"createdAt":"2025-01-01T00:00:00Z",)"
                                  R"("appVersion":"1.0.0","schemaVersion":8,"includesImages":true,)"
                                  R"("includesCatalogCache":false,"itemCount":1,"imageCount":1,"scanCount":0,)";

std::optional<BackupManifest> fromDocument(const std::string& text)
{
    try {
        return BackupManifestCoding::decode(JSONCoding::parse(text, 8));
    } catch (const JSONCoding::DecodingError&) {
        return std::nullopt;
    }
}

std::optional<BackupManifest> fromStream(const std::string& text)
{
    std::istringstream input(text);
    try {
        return BackupManifestCoding::decode(input, 8);
    } catch (const JSONCoding::DecodingError&) {
        return std::nullopt;
    }
}

TEST(BackupManifestStreamTest, ReadsEveryManifestAsTheDocumentReaderDoes)
{
    // Together with the root object these arrays nest nine levels deep, one more than the 8 passed
    // to both readers.
    const std::string tooDeep = std::string(8, '[') + std::string(8, ']');
    // The tails cover repeated and nested checksums members, values that are not strings, text
    // after the end and a missing closing brace.
    for (const std::string& tail : std::vector<std::string>{
             R"("checksums":{"collection.sqlite":"ab","Images/Collection/a/front.jpg":"cd"}})",
             R"("checksums":{"a":"1"},"checksums":{"b":"2","b":"3"}})",
             R"("checksums":{},"other":{"checksums":{"x":"y"}}})",
             R"("checksums":{"a":1}})",
             R"("checksums":{"a":{"b":"c"}}})",
             R"("checksums":{"a":["b"]}})",
             R"("checksums":["a","b"]})",
             R"("checksums":{"a":"b"},"deep":)" + tooDeep + "}",
             R"("checksums":{"a":"b"}} trailing)",
             R"("checksums":{"a":"b")",
         }) {
        SCOPED_TRACE(tail);
        const auto text = std::string(head) + tail;
        EXPECT_EQ(fromStream(text), fromDocument(text));
    }
    // The comparison above would also hold if both readers refused everything, so this pins the
    // actual content.
    EXPECT_EQ(fromStream(std::string(head) + R"("checksums":{"a":"1","b":"2"}})")->checksums,
              (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
}

} // namespace
} // namespace tessavane
