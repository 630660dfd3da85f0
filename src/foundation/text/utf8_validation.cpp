/*
 * Checks, shortens and repairs UTF-8, with ICU's U8_NEXT deciding what is well formed. Both stream
 * classes put the bytes held back from the last piece in front of the new one, process the text up
 * to the cut that wholeSequencesEnd finds, and hold back the rest. StreamCheck keeps only a
 * verdict, while StreamRepair counts and replaces, and needs finish to deal with the bytes still
 * held.
 */
#include "foundation/text/utf8_validation.h"

#include <unicode/utf8.h>

namespace tessavane::UTF8 {

bool isValid(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t offset = 0;
    while (offset < length) {
        UChar32 scalar = 0;
        U8_NEXT(bytes, offset, length, scalar);
        // ICU's reading refuses overlong forms, surrogates, values past U+10FFFF and cut sequences.
        if (scalar < 0) {
            return false;
        }
    }
    return true;
}

std::string_view head(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) {
        return text;
    }
    auto end = maxBytes;
    // text[end] is the first byte left out; while it is a continuation byte, the cut would split a
    // sequence. For 61 C3 A9 and a limit of 2, end moves from 2 to 1 and only 61 stays.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

namespace {

// Where a text's last sequence begins when it runs past the text's end, so it waits for the next piece; the size
// of the text otherwise.
std::size_t wholeSequencesEnd(std::string_view text)
{
    // A sequence has at most four bytes, so the lead byte of an unfinished one is among the last
    // three.
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) != 0x80) {
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            // A text ending in E2 82 has its lead at back 2 and needs 3 bytes, so the cut falls
            // before E2.
            return length > back ? text.size() - back : text.size();
        }
    }
    return text.size();
}

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

} // namespace

void StreamCheck::feed(std::string_view piece)
{
    // One invalid piece settles the verdict for good, so later pieces are not looked at.
    if (!m_valid) {
        return;
    }
    std::string text = m_carry + std::string(piece);
    m_carry.clear();
    const std::size_t cut = wholeSequencesEnd(text);
    m_carry = text.substr(cut);
    m_valid = isValid(std::string_view(text).substr(0, cut));
}

std::string StreamRepair::feed(std::string_view piece)
{
    std::string text = m_carry;
    text += piece;
    const std::size_t cut = wholeSequencesEnd(text);
    std::string repaired;
    read(std::string_view(text).substr(0, cut), repaired);
    m_carry = text.substr(cut);
    return repaired;
}

std::string StreamRepair::finish()
{
    std::string repaired;
    if (!m_carry.empty()) {
        // read works on a view of m_carry, so the carry may be cleared only afterwards.
        read(m_carry, repaired);
        m_carry.clear();
    }
    return repaired;
}

void StreamRepair::read(std::string_view text, std::string& repaired)
{
    if (m_repairs) {
        repaired.reserve(repaired.size() + text.size());
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t offset = 0;
    int32_t kept = 0;
    while (offset < length) {
        // ASCII is passed over without ICU and does not count as a multibyte sequence.
        if (bytes[offset] < 0x80) {
            ++offset;
            continue;
        }
        const int32_t start = offset;
        UChar32 scalar = 0;
        U8_NEXT(bytes, offset, length, scalar);
        if (scalar >= 0) {
            ++m_multibyte;
            continue;
        }
        // m_offset holds the bytes read before this call, so adding start gives a position in the
        // whole stream: after "ab", a piece starting with FF reports 2.
        if (!m_firstStray) {
            m_firstStray = m_offset + static_cast<std::uint64_t>(start);
        }
        ++m_strayRuns;
        if (m_repairs) {
            // Well-formed text since the last stray run is copied in one stretch, from kept up to
            // start.
            repaired.append(text.substr(static_cast<std::size_t>(kept), static_cast<std::size_t>(start - kept)));
            repaired.append(replacementCharacter);
        }
        // U8_NEXT has already moved offset past the stray run, so the next stretch begins behind
        // it.
        kept = offset;
    }
    if (m_repairs) {
        repaired.append(text.substr(static_cast<std::size_t>(kept)));
    }
    m_offset += text.size();
}

} // namespace tessavane::UTF8
