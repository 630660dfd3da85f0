/*
 * Lexes JSON strings, both keys and values, from text that arrives in pieces, checking escapes,
 * surrogate pairs and UTF-8 on the way. beginString resets the state that lexString then carries
 * from call to call, so a piece may end inside an escape or a multi-byte character. A fault is
 * only recorded while lexing, which goes on to the closing quote; endString then reports it and
 * hands the text to completeKey or completeScalar. Text that is not kept is checked all the same,
 * but neither stored nor charged.
 */
#include "foundation/json/json_array_stream_parser.h"
#include "foundation/text/percent_encoding.h"

namespace tessavane::JSONCoding {

void JSONArrayStream::Parser::beginString()
{
    m_stringIsKey = m_expect == Expect::keyOrEnd || m_expect == Expect::key;
    if (m_stringIsKey) {
        // Key text matters only for the members of an envelope or element frame itself. Within
        // deeper containers or skipped frames it is checked and thrown away.
        const bool kept =
            m_deep.empty() && (m_frames.back().role == Role::envelope || m_frames.back().role == Role::element);
        m_budget = !kept ? Budget::none : m_frames.back().role == Role::envelope ? Budget::envelope : Budget::element;
        m_keepText = kept;
    } else {
        beginScalar();
    }
    m_token = Token::string;
    m_string.clear();
    m_stringFault.clear();
    m_escape = false;
    m_hexRemaining = 0;
    m_highSurrogate = 0;
    m_utf8Remaining = 0;
}

void JSONArrayStream::Parser::appendText(const char* data, std::size_t size)
{
    if (m_keepText && size > 0) {
        m_string.append(data, size);
        charge(size);
    }
}

void JSONArrayStream::Parser::appendCodePoint(std::uint32_t codePoint)
{
    if (m_keepText) {
        const auto before = m_string.size();
        appendUTF8(m_string, codePoint);
        charge(m_string.size() - before);
    }
}

void JSONArrayStream::Parser::stringFault(const char* reason)
{
    // The first fault wins, since later ones are often its consequences.
    if (m_stringFault.empty()) {
        m_stringFault = reason;
    }
}

const char* JSONArrayStream::Parser::lexString(const char* at, const char* end)
{
    while (at < end) {
        // The pending states are tested in this order before ordinary content, because each one
        // decides how the next byte is read. A quote right after a backslash, for instance, must
        // not close the string.
        if (m_hexRemaining > 0) {
            const int digit = PercentEncoding::hexDigitValue(*at);
            if (digit < 0) {
                // The escape is abandoned and the character read as string content.
                stringFault("invalid \\u escape");
                m_hexRemaining = 0;
                continue;
            }
            m_hex = m_hex * 16 + static_cast<std::uint32_t>(digit);
            ++at;
            if (--m_hexRemaining == 0) {
                escapedCodePoint(m_hex);
            }
            continue;
        }
        if (m_escape) {
            m_escape = false;
            escapeCharacter(*at);
            ++at;
            continue;
        }
        if (m_utf8Remaining > 0) {
            const auto byte = static_cast<unsigned char>(*at);
            // The offending byte is not consumed: the loop reads it again as ordinary content, so
            // a quote that cuts a character short still closes the string.
            if (byte < m_utf8Low || byte > m_utf8High) {
                stringFault("invalid UTF-8");
                m_utf8Remaining = 0;
                continue;
            }
            appendText(at, 1);
            // The narrower bounds set by beginUTF8 apply to the first continuation byte only.
            m_utf8Low = 0x80;
            m_utf8High = 0xBF;
            --m_utf8Remaining;
            ++at;
            continue;
        }
        // A backslash may open the escape holding the low half, so the verdict waits for
        // escapeCharacter. Anything else, the closing quote included, leaves the high half
        // unpaired.
        if (m_highSurrogate != 0 && *at != '\\') {
            stringFault("unpaired UTF-16 surrogate");
            m_highSurrogate = 0;
        }
        const char* run = at;
        // Takes plain ASCII as one run, so ordinary text is appended and charged in a single step
        // instead of byte by byte.
        while (at < end && isPlainStringByte(*at)) {
            ++at;
        }
        appendText(run, static_cast<std::size_t>(at - run));
        if (at == end) {
            break;
        }
        const auto byte = static_cast<unsigned char>(*at);
        ++at;
        if (byte == '"') {
            m_cursor = at;
            endString();
            return at;
        }
        if (byte == '\\') {
            m_escape = true;
        } else if (byte < 0x20) {
            stringFault("unescaped control character");
        } else {
            beginUTF8(at - 1);
        }
    }
    return at;
}

// Sets how many continuation bytes follow the lead and the range allowed for the first. After E0
// and F0 the raised lower bound bars overlong forms; after ED the upper bound 9F bars the
// surrogates from U+D800; after F4 the bound 8F stops at U+10FFFF. C0, C1, F5 and above, and stray
// continuation bytes are faults.
void JSONArrayStream::Parser::beginUTF8(const char* lead)
{
    const auto byte = static_cast<unsigned char>(*lead);
    m_utf8Low = 0x80;
    m_utf8High = 0xBF;
    if (byte >= 0xC2 && byte <= 0xDF) {
        m_utf8Remaining = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        m_utf8Remaining = 2;
        m_utf8Low = byte == 0xE0 ? 0xA0 : 0x80;
        m_utf8High = byte == 0xED ? 0x9F : 0xBF;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        m_utf8Remaining = 3;
        m_utf8Low = byte == 0xF0 ? 0x90 : 0x80;
        m_utf8High = byte == 0xF4 ? 0x8F : 0xBF;
    } else {
        stringFault("invalid UTF-8");
        return;
    }
    appendText(lead, 1);
}

void JSONArrayStream::Parser::escapeCharacter(char character)
{
    if (m_highSurrogate != 0 && character != 'u') {
        stringFault("unpaired UTF-16 surrogate");
        m_highSurrogate = 0;
    }
    switch (character) {
    case '"':
    case '\\':
    case '/':
        appendText(&character, 1);
        return;
    case 'b':
        appendCodePoint('\b');
        return;
    case 'f':
        appendCodePoint('\f');
        return;
    case 'n':
        appendCodePoint('\n');
        return;
    case 'r':
        appendCodePoint('\r');
        return;
    case 't':
        appendCodePoint('\t');
        return;
    case 'u':
        m_hexRemaining = 4;
        m_hex = 0;
        return;
    default:
        stringFault("invalid escape");
        return;
    }
}

void JSONArrayStream::Parser::escapedCodePoint(std::uint32_t codePoint)
{
    const bool high = codePoint >= 0xD800 && codePoint <= 0xDBFF;
    const bool low = codePoint >= 0xDC00 && codePoint <= 0xDFFF;
    if (m_highSurrogate != 0) {
        const auto first = m_highSurrogate;
        m_highSurrogate = 0;
        if (!low) {
            stringFault("unpaired UTF-16 surrogate");
            return;
        }
        appendCodePoint(0x10000 + ((first - 0xD800) << 10) + (codePoint - 0xDC00));
        return;
    }
    if (high) {
        m_highSurrogate = codePoint;
        return;
    }
    if (low) {
        stringFault("unpaired UTF-16 surrogate");
        return;
    }
    appendCodePoint(codePoint);
}

void JSONArrayStream::Parser::endString()
{
    m_token = Token::none;
    if (m_highSurrogate != 0 || m_escape || m_hexRemaining > 0) {
        stringFault("unpaired UTF-16 surrogate");
    }
    const bool valid = m_stringFault.empty();
    if (!valid) {
        // Outside an element a bad string goes to fail; inside one, refuse is called and the
        // string is still completed below, without its value.
        if (!m_inElement) {
            fail(m_stringFault);
        }
        refuse(m_stringFault);
    }
    if (m_stringIsKey) {
        completeKey(valid);
        return;
    }
    completeScalar(m_keepText && valid ? nlohmann::json(std::move(m_string)) : nlohmann::json(), m_keepText && valid);
    m_string.clear();
}

void JSONArrayStream::Parser::completeKey(bool valid)
{
    // Set before the early returns, because a colon must follow whether or not the key is of use.
    m_expect = Expect::colon;
    if (!m_deep.empty()) {
        return;
    }
    auto& frame = m_frames.back();
    frame.memberOpen = true;
    frame.memberIsPath = false;
    if (!valid || frame.role == Role::skipped) {
        return;
    }
    frame.key = std::move(m_string);
    // A moved-from string has an unspecified value, so it is emptied explicitly.
    m_string.clear();
    if (frame.role != Role::envelope || frame.pathLevel < 0) {
        return;
    }
    // pathLevel indexes the name in arrayPath that this frame's member must match to lead towards
    // the streamed array. At the last level a match names the array itself, so meeting it once
    // streaming has started means a duplicate.
    frame.memberIsPath = frame.key == m_options.arrayPath[static_cast<std::size_t>(frame.pathLevel)];
    if (frame.memberIsPath && frame.pathLevel == m_pathLength - 1 && m_streamStarted) {
        fail("the array \"" + frame.key + "\" appears twice");
    }
}

} // namespace tessavane::JSONCoding
