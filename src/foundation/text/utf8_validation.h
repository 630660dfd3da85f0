#pragma once

#include <string>
#include <string_view>

namespace tessavane::UTF8 {

// Well-formed UTF-8: no stray continuation bytes, truncated sequences, overlong forms, surrogates or code points
// past U+10FFFF.
bool isValid(std::string_view text);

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

} // namespace tessavane::UTF8
