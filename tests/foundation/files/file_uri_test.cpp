/*
 * Checks that a path becomes a file URI with its special bytes percent-escaped, one escape for
 * each byte, so the two-byte é turns into %C3%A9.
 */
#include "foundation/files/file_uri.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(FileURITest, EscapesEveryByteSQLiteCouldReadAsSyntax)
{
    const struct {
        const char* path;
        const char* uri;
    } cases[] = {
        {"/data/catalog.sqlite", "file:///data/catalog.sqlite"},
        {"/a b/c?mode=rw#x", "file:///a%20b/c%3Fmode%3Drw%23x"},
        {"/100%/x_y-z~", "file:///100%25/x_y-z~"},
        {"/Pokémon", "file:///Pok%C3%A9mon"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(fileURI(testCase.path), testCase.uri);
    }
    // A relative path is resolved against the working directory first.
    EXPECT_EQ(fileURI("relative.sqlite"), fileURI(std::filesystem::absolute("relative.sqlite")));
}

} // namespace
} // namespace tessavane
