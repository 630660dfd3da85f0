#include "data/stores/portability/import_merge_index.h"

#include "foundation/text/percent_encoding.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace tessavane {
namespace {

// The scratch file's page cache, in KiB: keys go in once per slice in key order, and a lookup the filter lets
// through reads only the pages on its own path.
constexpr std::int64_t indexCacheKiB = 2048;
constexpr std::size_t digestDigits = 64;
// Filter bits per expected key, and the bits each key sets: about one key in 400 the index does not hold still
// reads it.
constexpr std::size_t filterBitsPerKey = 16;
constexpr std::size_t filterProbes = 4;
constexpr std::size_t filterWordsAtLeast = 1024;
constexpr std::size_t filterWordsAtMost = std::size_t{1} << 18;

int hexValue(char digit)
{
    const int value = PercentEncoding::hexDigitValue(digit);
    if (value < 0) {
        throw std::invalid_argument("a merge key that does not end in a SHA-256 digest");
    }
    return value;
}

std::string_view digestOf(const std::string& key)
{
    if (key.size() < digestDigits) {
        throw std::invalid_argument("a merge key that does not end in a SHA-256 digest");
    }
    return std::string_view(key).substr(key.size() - digestDigits);
}

// The card's identifier as written, then the digest's bytes: half the size of its text, and a card's keys side by
// side in the index.
Blob storedKey(const std::string& key)
{
    const auto digest = digestOf(key);
    Blob bytes(key.begin(), key.end() - static_cast<std::ptrdiff_t>(digestDigits));
    for (std::size_t index = 0; index < digestDigits; index += 2) {
        bytes.push_back(static_cast<std::uint8_t>(hexValue(digest[index]) * 16 + hexValue(digest[index + 1])));
    }
    return bytes;
}

// Two independent 64-bit values from the digest, which is already uniform.
std::array<std::uint64_t, 2> filterHashes(const std::string& key)
{
    const auto digest = digestOf(key);
    std::array<std::uint64_t, 2> hashes{};
    for (std::size_t part = 0; part < 2; ++part) {
        for (std::size_t index = 0; index < 16; ++index) {
            hashes[part] = hashes[part] * 16 + static_cast<std::uint64_t>(hexValue(digest[part * 16 + index]));
        }
    }
    hashes[1] |= 1;
    return hashes;
}

// Each bit of the filter a key sets: its word and the mask within it.
std::array<std::pair<std::size_t, std::uint64_t>, filterProbes> filterBitsOf(const std::string& key, std::size_t words)
{
    const auto [first, step] = filterHashes(key);
    const auto bits = static_cast<std::uint64_t>(words) * 64;
    std::array<std::pair<std::size_t, std::uint64_t>, filterProbes> found{};
    for (std::size_t probe = 0; probe < filterProbes; ++probe) {
        const auto bit = (first + probe * step) % bits;
        found[probe] = {static_cast<std::size_t>(bit / 64), std::uint64_t{1} << (bit % 64)};
    }
    return found;
}

} // namespace

ImportMergeIndex::ImportMergeIndex(std::size_t expectedKeys)
    : m_db(std::filesystem::path())
    , m_filter(std::clamp(expectedKeys * filterBitsPerKey / 64, filterWordsAtLeast, filterWordsAtMost), 0)
{
    m_db.openScratch(indexCacheKiB);
    m_db.execute("CREATE TABLE merge_copies (merge_key BLOB PRIMARY KEY, copy_id TEXT NOT NULL, quantity INTEGER NOT "
                 "NULL) WITHOUT ROWID;");
}

bool ImportMergeIndex::mayHold(const std::string& key) const
{
    const auto bits = filterBitsOf(key, m_filter.size());
    return std::all_of(bits.begin(), bits.end(),
                       [&](const auto& bit) { return (m_filter[bit.first] & bit.second) != 0; });
}

std::optional<ImportMergeIndex::Entry> ImportMergeIndex::find(const std::string& key) const
{
    if (!mayHold(key)) {
        return std::nullopt;
    }
    return m_db.queryOne(
        "SELECT copy_id, quantity FROM merge_copies WHERE merge_key = ?;",
        [&](SQLiteStatement& statement) { statement.bind(storedKey(key), 1); },
        [](SQLiteStatement& row) {
            return Entry{row.string(0), row.int64(1)};
        });
}

void ImportMergeIndex::add(const std::string& key, const std::string& copyID, std::int64_t quantity)
{
    const auto stored = storedKey(key);
    m_db.run("INSERT OR IGNORE INTO merge_copies (merge_key, copy_id, quantity) VALUES (?, ?, ?);",
             [&](SQLiteStatement& statement) {
                 statement.bind(stored, 1);
                 statement.bind(copyID, 2);
                 statement.bind(quantity, 3);
             });
    for (const auto& [word, mask] : filterBitsOf(key, m_filter.size())) {
        m_filter[word] |= mask;
    }
}

void ImportMergeIndex::setQuantity(const std::string& key, std::int64_t quantity)
{
    m_db.run("UPDATE merge_copies SET quantity = ? WHERE merge_key = ?;", [&](SQLiteStatement& statement) {
        statement.bind(quantity, 1);
        statement.bind(storedKey(key), 2);
    });
}

} // namespace tessavane
