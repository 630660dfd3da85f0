/*
 * Checks how URLReference takes URLs apart, maps file URLs to local paths and resolves relative
 * references against a base. Input that does not fit gives nullopt or false instead of an
 * exception.
 */
#include "foundation/network/url_reference.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(URLReferenceTest, LoopbackHostsAreLocalhostThe127BlockAndIPv6One)
{
    // The whole host must be a valid address: a 127 prefix is not enough, as "127.0.0.1.example"
    // is an ordinary name, and 256 is out of range for an octet.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"localhost", true},
        {"127.0.0.1", true},
        {"127.255.3.9", true},
        {"::1", true},
        {"127.0.0", false},
        {"127.0.0.256", false},
        {"127.0.0.1.example", false},
        {"128.0.0.1", false},
        {"10.0.0.1", false},
        {"localhost.example", false},
        {"", false},
    };
    for (const auto& [host, loopback] : cases) {
        EXPECT_EQ(URLReference::isLoopbackHost(host), loopback) << host;
    }
    // The brackets and port are stripped, so the result can be passed straight to
    // isLoopbackHost(). Scheme and host come back in lower case.
    EXPECT_EQ(URLReference::host("http://[::1]:8080/x"), "::1");
    EXPECT_EQ(URLReference::host("HTTPS://Mirror.Example/x"), "mirror.example");
    EXPECT_EQ(URLReference::scheme("HTTPS://mirror.example/x"), "https");
}

TEST(URLReferenceTest, FilePathsAreDecodedAndOnlyLocal)
{
    EXPECT_EQ(URLReference::filePath("file:///srv/channel%20one/stable.json"),
              std::filesystem::path("/srv/channel one/stable.json"));
    EXPECT_EQ(URLReference::filePath("file://localhost/srv/a.zip"), std::filesystem::path("/srv/a.zip"));
    // A file URL naming another machine has no local path; only an empty host or localhost does.
    EXPECT_EQ(URLReference::filePath("file://fileserver/srv/a.zip"), std::nullopt);
    EXPECT_EQ(URLReference::filePath("https://mirror.example/a.zip"), std::nullopt);
}

TEST(URLReferenceTest, RelativeReferencesResolveAgainstTheBase)
{
    // The last segment, stable.json, is dropped before a relative path is appended, and a
    // reference starting with // keeps only the base's scheme.
    const std::string base = "https://mirror.example/channel/stable.json";
    EXPECT_EQ(URLReference::resolve(base, "pkg/a.zip"), "https://mirror.example/channel/pkg/a.zip");
    EXPECT_EQ(URLReference::resolve(base, "../a.zip"), "https://mirror.example/a.zip");
    EXPECT_EQ(URLReference::resolve(base, "//cdn.example/a.zip"), "https://cdn.example/a.zip");
    // Taken as it stands, "a:b.zip" would read as a URL with the scheme "a"; pathReference() makes
    // it resolve as a file name.
    EXPECT_EQ(URLReference::resolve(base, URLReference::pathReference("a:b.zip")),
              "https://mirror.example/channel/a:b.zip");
    EXPECT_EQ(URLReference::absolute("pkg/a.zip"), std::nullopt);
    EXPECT_EQ(URLReference::absolute("not a url"), std::nullopt);
}

} // namespace
} // namespace tessavane
