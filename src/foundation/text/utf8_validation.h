#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane::UTF8 {

// Well-formed UTF-8: no stray continuation bytes, truncated sequences, overlong forms, surrogates or code points
// past U+10FFFF.
bool isValid(std::string_view text);

// The longest start of `text` of at most `maxBytes` bytes that cuts no sequence in two: a text quoted short stays
// UTF-8 when the text was.
std::string_view head(std::string_view text, std::size_t maxBytes);

// The same test over a text read in pieces, a sequence cut between two pieces included.
class StreamCheck {
public:
    void feed(std::string_view piece);
    // Whether everything fed so far is valid and ends on a whole sequence.
    bool valid() const { return m_valid && m_carry.empty(); }
    // Whether something fed so far is already invalid, whatever follows.
    bool failed() const { return !m_valid; }

private:
    std::string m_carry;
    bool m_valid = true;
};

// A text read in pieces cut anywhere as UTF-8, each run of bytes that forms no well-formed sequence (the longest
// such run ICU reads as one, a sequence cut short at the end included) counted and, when repairing, replaced by
// U+FFFD. It tells a UTF-8 text with a few stray bytes from one in another encoding: only the first holds
// well-formed sequences beyond ASCII.
class StreamRepair {
public:
    // Without `repairs` it only counts, and feed returns nothing.
    explicit StreamRepair(bool repairs = true)
        : m_repairs(repairs)
    {
    }

    std::string feed(std::string_view piece);
    // What the last piece left unfinished: a cut sequence is one more stray run.
    std::string finish();

    std::size_t strayRuns() const { return m_strayRuns; }
    // Well-formed sequences of two to four bytes.
    std::size_t multibyteSequences() const { return m_multibyte; }
    // The offset of the first stray byte among all the bytes fed.
    std::optional<std::uint64_t> firstStrayOffset() const { return m_firstStray; }

private:
    void read(std::string_view text, std::string& repaired);

    bool m_repairs = true;
    std::string m_carry;
    std::uint64_t m_offset = 0;
    std::size_t m_strayRuns = 0;
    std::size_t m_multibyte = 0;
    std::optional<std::uint64_t> m_firstStray;
};

} // namespace tessavane::UTF8
