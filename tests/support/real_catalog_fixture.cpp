/*
 * Locates the compressed fixture, hashes it, and unpacks it through the xz program into parsed
 * JSON. The path is worked out anew on each call, and both readers check for a regular file before
 * they touch it.
 */
#include "support/real_catalog_fixture.h"

#include "foundation/checksum/checksum.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tessavane::testing {
namespace {

// The whole export decompresses to about 12 MB; anything far larger is not the fixture.
constexpr std::size_t mostDecompressedBytes = 256u << 20;

} // namespace

std::filesystem::path realCatalogFixturePath()
{
    // A machine that keeps the fixtures elsewhere names the file.
    if (const char* path = std::getenv("TESSAVANE_REAL_CATALOG_FIXTURE"); path != nullptr && *path != '\0') {
        return path;
    }
    return "/work/shared/fixtures/catalog-full.json.xz";
}

bool realCatalogFixturePresent()
{
    // With the error_code overload a path that cannot be examined counts as absent instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(realCatalogFixturePath(), error);
}

std::optional<std::string> realCatalogFixtureSHA256()
{
    if (!realCatalogFixturePresent()) {
        return std::nullopt;
    }
    try {
        return Checksum::sha256File(realCatalogFixturePath());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<nlohmann::json> readRealCatalogFixture()
{
    if (!realCatalogFixturePresent()) {
        return std::nullopt;
    }
    const auto command = "xz -dc '" + realCatalogFixturePath().string() + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return std::nullopt;
    }
    std::string decompressed;
    char buffer[1 << 16];
    for (std::size_t read = 0; (read = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
        // Tested before appending, so the text never grows past the limit. The early return still
        // closes the pipe through the unique_ptr.
        if (decompressed.size() + read > mostDecompressedBytes) {
            return std::nullopt;
        }
        decompressed.append(buffer, read);
    }
    // release() prevents a second pclose by the unique_ptr. The exit status matters because a
    // damaged archive can yield partial output before xz fails.
    if (pclose(pipe.release()) != 0 || decompressed.empty()) {
        return std::nullopt;
    }
    // With exceptions off, malformed text gives a discarded value, which is not an object and
    // fails the next test. A missing key is inserted as null by operator[] and so fails is_array.
    auto document = nlohmann::json::parse(decompressed, nullptr, false);
    if (!document.is_object() || !document["series"].is_array() || !document["sets"].is_array() ||
        !document["cards"].is_array()) {
        return std::nullopt;
    }
    return document;
}

} // namespace tessavane::testing
