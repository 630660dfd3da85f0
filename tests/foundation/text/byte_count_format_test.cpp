/*
 * Pins the exact wording of byte counts in two styles: memory counts in steps of 1024, file in
 * steps of 1000.
 */
#include "foundation/text/byte_count_format.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

struct ByteCountCase {
    std::int64_t bytes;
    const char* memory;
    const char* file;
};

TEST(ByteCountFormatTest, GoldenTexts)
{
    // KB is rounded to whole numbers, MB to one decimal and GB to two, without trailing zeros.
    // Rounding can lift the unit: 1,048,575 / 1024 is 1023.999, which rounds to 1024 KB and so
    // reads "1 MB".
    const ByteCountCase cases[] = {
        {0, "Zero KB", "Zero KB"},
        {1, "1 byte", "1 byte"},
        {999, "999 bytes", "999 bytes"},
        {1000, "1,000 bytes", "1 KB"},
        {1024, "1 KB", "1 KB"},
        {1536, "2 KB", "2 KB"},
        {999'999, "977 KB", "1 MB"},
        {1'048'575, "1 MB", "1 MB"},
        {1'500'000, "1.4 MB", "1.5 MB"},
        {4'194'304, "4 MB", "4.2 MB"},
        {67'108'864, "64 MB", "67.1 MB"},
        {100'663'296, "96 MB", "100.7 MB"},
        {1'250'000'000, "1.16 GB", "1.25 GB"},
        {5'000'000'000'000, "4.55 TB", "5 TB"},
        {-2048, "-2 KB", "-2 KB"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ByteCountFormat::memory(testCase.bytes), testCase.memory) << testCase.bytes;
        EXPECT_EQ(ByteCountFormat::file(testCase.bytes), testCase.file) << testCase.bytes;
    }
}

} // namespace
} // namespace tessavane
