#include "foundation/json/json_array_stream.h"

#include "foundation/json/json_documents.h"
#include "foundation/text/percent_encoding.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace tessavane::JSONCoding {

MemberSelection::MemberSelection()
    : m_entries(1)
{
}

MemberSelection::MemberSelection(const std::vector<std::vector<std::string>>& paths)
    : m_entries(1)
{
    for (const auto& path : paths) {
        Node node = root;
        for (const auto& name : path) {
            Node next = skipped;
            for (const auto& [member, child] : m_entries[static_cast<std::size_t>(node)].members) {
                if (member == name) {
                    next = child;
                }
            }
            if (next == skipped) {
                next = static_cast<Node>(m_entries.size());
                m_entries.emplace_back();
                m_entries[static_cast<std::size_t>(node)].members.emplace_back(name, next);
            }
            node = next;
        }
        // A path that is the start of a longer one still names its member whole.
        m_entries[static_cast<std::size_t>(node)].whole = true;
    }
}

MemberSelection::Node MemberSelection::member(Node node, std::string_view name) const
{
    if (node == skipped) {
        return skipped;
    }
    const auto& entry = m_entries[static_cast<std::size_t>(node)];
    if (entry.whole || entry.members.empty()) {
        return node;
    }
    for (const auto& [member, child] : entry.members) {
        if (member == name) {
            return child;
        }
    }
    return skipped;
}

namespace {

// Charged for every value an element builds besides its text, so that a flood of empty values is bounded too.
constexpr std::size_t jsonStreamValueCharge = 32;

enum class Expect { value, valueOrEnd, keyOrEnd, key, colon, commaOrEnd, done };
enum class Role { envelope, stream, element, skipped };
enum class Token { none, byteOrderMark, string, number, literal };
enum class NumberState { minus, zero, integer, fractionStart, fraction, exponentStart, exponentSign, exponent };
enum class Budget { none, envelope, element };

bool isJSONSpace(char character)
{
    return character == ' ' || character == '\t' || character == '\n' || character == '\r';
}

bool isDigit(char character)
{
    return character >= '0' && character <= '9';
}

bool isAcceptingNumber(NumberState state)
{
    return state == NumberState::zero || state == NumberState::integer || state == NumberState::fraction ||
           state == NumberState::exponent;
}

// The state after `character`, or none when the character is not part of the number.
std::optional<NumberState> numberStep(NumberState state, char character)
{
    const bool digit = isDigit(character);
    const bool exponentMark = character == 'e' || character == 'E';
    switch (state) {
    case NumberState::minus:
        if (character == '0') {
            return NumberState::zero;
        }
        return digit ? std::optional(NumberState::integer) : std::nullopt;
    case NumberState::zero:
    case NumberState::integer:
        if (digit && state == NumberState::integer) {
            return NumberState::integer;
        }
        if (character == '.') {
            return NumberState::fractionStart;
        }
        return exponentMark ? std::optional(NumberState::exponentStart) : std::nullopt;
    case NumberState::fractionStart:
    case NumberState::fraction:
        if (digit) {
            return NumberState::fraction;
        }
        return exponentMark && state == NumberState::fraction ? std::optional(NumberState::exponentStart)
                                                              : std::nullopt;
    case NumberState::exponentStart:
        if (character == '+' || character == '-') {
            return NumberState::exponentSign;
        }
        return digit ? std::optional(NumberState::exponent) : std::nullopt;
    case NumberState::exponentSign:
    case NumberState::exponent:
        return digit ? std::optional(NumberState::exponent) : std::nullopt;
    }
    return std::nullopt;
}

// The value the library's own parser gives the same text: non-negative integers unsigned, negative ones signed,
// either as a double when it does not fit, and fractions read in the C locale whatever the process's locale.
nlohmann::json numberValue(const std::string& text)
{
    const bool integral = text.find_first_of(".eE") == std::string::npos;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (integral && text.front() == '-') {
        std::int64_t value = 0;
        if (const auto [end, error] = std::from_chars(first, last, value); error == std::errc() && end == last) {
            return value;
        }
    } else if (integral) {
        std::uint64_t value = 0;
        if (const auto [end, error] = std::from_chars(first, last, value); error == std::errc() && end == last) {
            return value;
        }
    }
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(first, nullptr, cLocale);
}

void appendUTF8(std::string& text, std::uint32_t codePoint)
{
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Printable ASCII that a string holds as it is.
bool isPlainStringByte(char character)
{
    const auto byte = static_cast<unsigned char>(character);
    return byte >= 0x20 && byte < 0x80 && character != '"' && character != '\\';
}

} // namespace

class JSONArrayStream::Parser {
public:
    Parser(Options options, ElementHandler onElement, RefusalHandler onRefusal)
        : m_options(std::move(options))
        , m_onElement(std::move(onElement))
        , m_onRefusal(std::move(onRefusal))
        , m_pathLength(static_cast<int>(m_options.arrayPath.size()))
    {
    }

    void feed(std::string_view piece)
    {
        if (m_failed) {
            throw DecodingError("JSON stream already failed");
        }
        m_pieceStart = piece.data();
        if (piece.size() > m_options.inputBytes - m_read) {
            m_cursor = piece.data();
            fail("input larger than " + std::to_string(m_options.inputBytes) + " bytes");
        }
        const char* at = piece.data();
        const char* end = at + piece.size();
        try {
            while (at < end) {
                m_cursor = at;
                at = step(at, end);
            }
        } catch (...) {
            m_failed = true;
            throw;
        }
        m_read += piece.size();
    }

    void finish()
    {
        m_pieceStart = m_cursor = nullptr;
        try {
            if (m_token == Token::number) {
                if (!isAcceptingNumber(m_numberState)) {
                    fail("invalid number");
                }
                completeNumber();
            }
            if (m_token != Token::none || m_expect != Expect::done) {
                fail("unexpected end of input");
            }
        } catch (...) {
            m_failed = true;
            throw;
        }
    }

    const nlohmann::json& envelope() const { return m_envelope; }
    bool readArray() const { return m_arrayDone; }
    std::size_t elementCount() const { return m_elementCount; }
    std::uint64_t bytesRead() const { return m_read; }

private:
    struct Frame {
        bool object = false;
        Role role = Role::skipped;
        nlohmann::json* target = nullptr;
        MemberSelection::Node selection = MemberSelection::root;
        // Objects on the way to the array: which name of the path their members are matched against.
        int pathLevel = -1;
        std::string key;
        bool memberOpen = false;
        bool memberIsPath = false;
    };

    // Where the next value goes.
    struct Place {
        Role role = Role::skipped;
        // The container it joins; none for the document itself and for an element.
        nlohmann::json* parent = nullptr;
        std::size_t parentFrame = 0;
        MemberSelection::Node selection = MemberSelection::root;
        // Values on the way to the array: the path object of that level, or the array at the path's length.
        int pathLevel = -1;
    };

    [[noreturn]] void fail(const std::string& what)
    {
        const auto offset =
            m_read + (m_cursor && m_pieceStart ? static_cast<std::uint64_t>(m_cursor - m_pieceStart) : 0);
        throw DecodingError("JSON syntax error at byte " + std::to_string(offset) + ": " + what);
    }

    std::size_t depth() const { return m_frames.size() + m_deep.size(); }

    bool innermostIsObject() const { return m_deep.empty() ? m_frames.back().object : bool(m_deep.back()); }

    bool hasOpenContainer() const { return !m_frames.empty() || !m_deep.empty(); }

    const char* step(const char* at, const char* end)
    {
        switch (m_token) {
        case Token::string:
            return lexString(at, end);
        case Token::number:
            return lexNumber(at, end);
        case Token::literal:
            return lexLiteral(at, end);
        case Token::byteOrderMark:
            return lexByteOrderMark(at);
        case Token::none:
            break;
        }
        structural(at);
        return at + 1;
    }

    void structural(const char* at)
    {
        const char character = *at;
        if (isJSONSpace(character)) {
            return;
        }
        if (m_expect == Expect::done) {
            fail("unexpected character after the document");
        }
        switch (character) {
        case '{':
        case '[':
            beginContainer(character == '{');
            return;
        case '}':
        case ']':
            endContainer(character == '}');
            return;
        case ':':
            if (m_expect != Expect::colon) {
                fail("unexpected ':'");
            }
            m_expect = Expect::value;
            return;
        case ',':
            if (m_expect != Expect::commaOrEnd) {
                fail("unexpected ','");
            }
            m_expect = innermostIsObject() ? Expect::key : Expect::value;
            return;
        case '"':
            beginString();
            return;
        case 't':
        case 'f':
        case 'n':
            beginScalar();
            m_token = Token::literal;
            m_literal = character == 't' ? "true" : character == 'f' ? "false" : "null";
            m_literalAt = 1;
            return;
        default:
            break;
        }
        if (character == '-' || isDigit(character)) {
            beginScalar();
            m_token = Token::number;
            m_numberState = character == '-'   ? NumberState::minus
                            : character == '0' ? NumberState::zero
                                               : NumberState::integer;
            m_number.clear();
            appendNumber(character);
            return;
        }
        if (static_cast<unsigned char>(character) == 0xEF && m_read == 0 && at == m_pieceStart &&
            m_expect == Expect::value && !hasOpenContainer()) {
            // The byte order mark some editors write first.
            m_token = Token::byteOrderMark;
            m_literalAt = 1;
            return;
        }
        fail("unexpected character");
    }

    const char* lexByteOrderMark(const char* at)
    {
        static constexpr std::array<unsigned char, 3> mark{0xEF, 0xBB, 0xBF};
        if (static_cast<unsigned char>(*at) != mark[static_cast<std::size_t>(m_literalAt)]) {
            fail("unexpected character");
        }
        if (++m_literalAt == 3) {
            m_token = Token::none;
        }
        return at + 1;
    }

    void requireValue()
    {
        if (m_expect != Expect::value && m_expect != Expect::valueOrEnd) {
            fail("unexpected value");
        }
    }

    // Also opens an element when the value is one.
    Place placeOfNextValue()
    {
        if (m_frames.empty()) {
            return Place{.role = Role::envelope, .pathLevel = 0};
        }
        if (!m_deep.empty()) {
            return Place{};
        }
        const std::size_t index = m_frames.size() - 1;
        const Frame& frame = m_frames.back();
        switch (frame.role) {
        case Role::envelope:
            return Place{.role = Role::envelope,
                         .parent = frame.target,
                         .parentFrame = index,
                         .pathLevel = frame.object && frame.memberIsPath ? frame.pathLevel + 1 : -1};
        case Role::stream:
            startElement();
            return Place{.role = Role::element};
        case Role::element: {
            const auto selection =
                frame.object ? m_options.members.member(frame.selection, frame.key) : frame.selection;
            if (selection == MemberSelection::skipped) {
                if (frame.object && frame.selection == MemberSelection::root && m_options.skippedMember) {
                    m_options.skippedMember(frame.key);
                }
                return Place{};
            }
            return Place{.role = Role::element, .parent = frame.target, .parentFrame = index, .selection = selection};
        }
        case Role::skipped:
            break;
        }
        return Place{};
    }

    void requirePathShape(const Place& place, bool isArray, bool isContainer)
    {
        if (place.role != Role::envelope || place.pathLevel < 0) {
            return;
        }
        const bool wantsArray = place.pathLevel == m_pathLength;
        if (isContainer && wantsArray == isArray) {
            return;
        }
        std::string what = wantsArray ? "expected an array" : "expected an object";
        if (place.pathLevel > 0) {
            what += " as \"" + m_options.arrayPath[static_cast<std::size_t>(place.pathLevel - 1)] + "\"";
        }
        fail(what);
    }

    nlohmann::json* addValue(const Place& place, nlohmann::json value)
    {
        if (place.parent == nullptr) {
            auto& slot = place.role == Role::element ? m_element : m_envelope;
            slot = std::move(value);
            return &slot;
        }
        if (place.parent->is_object()) {
            auto& slot = (*place.parent)[m_frames[place.parentFrame].key];
            slot = std::move(value);
            return &slot;
        }
        place.parent->push_back(std::move(value));
        return &place.parent->back();
    }

    void beginContainer(bool object)
    {
        requireValue();
        Place place = placeOfNextValue();
        requirePathShape(place, !object, true);
        m_expect = object ? Expect::keyOrEnd : Expect::valueOrEnd;
        if (depth() + 1 > static_cast<std::size_t>(m_options.depthLimit)) {
            if (!m_inElement) {
                fail(deeperThanMessage(m_options.depthLimit));
            }
            refuse(deeperThanMessage(m_options.depthLimit));
            m_deep.push_back(object);
            return;
        }
        Frame frame;
        frame.object = object;
        const auto empty = object ? nlohmann::json::object() : nlohmann::json::array();
        if (place.role == Role::envelope && place.pathLevel == m_pathLength) {
            addValue(place, nlohmann::json::array());
            frame.role = Role::stream;
            m_streamStarted = true;
            m_streamDepth = m_frames.size() + 1;
        } else if (place.role == Role::envelope) {
            chargeEnvelope(jsonStreamValueCharge);
            frame.role = Role::envelope;
            frame.target = addValue(place, empty);
            frame.pathLevel = place.pathLevel;
        } else if (place.role == Role::element && chargeElement(jsonStreamValueCharge)) {
            frame.role = Role::element;
            frame.target = addValue(place, empty);
            frame.selection = place.selection;
        }
        m_frames.push_back(std::move(frame));
    }

    void endContainer(bool object)
    {
        if (!hasOpenContainer() || innermostIsObject() != object) {
            fail("mismatched bracket");
        }
        const bool emptyHere = object ? m_expect == Expect::keyOrEnd : m_expect == Expect::valueOrEnd;
        if (!emptyHere && m_expect != Expect::commaOrEnd) {
            fail(object ? "unexpected '}'" : "unexpected ']'");
        }
        if (!m_deep.empty()) {
            m_deep.pop_back();
        } else {
            if (m_frames.back().role == Role::stream) {
                m_arrayDone = true;
                m_streamDepth = 0;
            }
            m_frames.pop_back();
        }
        valueDone();
    }

    void valueDone()
    {
        m_expect = hasOpenContainer() ? Expect::commaOrEnd : Expect::done;
        if (!m_deep.empty() || m_frames.empty()) {
            return;
        }
        m_frames.back().memberOpen = false;
        if (m_inElement && m_frames.size() == m_streamDepth) {
            finishElement();
        }
    }

    void startElement()
    {
        m_inElement = true;
        m_refused = false;
        m_elementIndex = m_elementCount++;
        m_elementCharged = 0;
        m_element = nullptr;
    }

    void finishElement()
    {
        m_inElement = false;
        if (m_refused) {
            return;
        }
        auto element = std::move(m_element);
        m_element = nullptr;
        m_onElement(std::move(element), m_elementIndex);
    }

    // False when the element is (now) refused.
    bool chargeElement(std::size_t bytes)
    {
        if (m_refused) {
            return false;
        }
        m_elementCharged += bytes;
        if (m_elementCharged > m_options.elementBytes) {
            refuse("element larger than " + std::to_string(m_options.elementBytes) + " bytes");
            return false;
        }
        return true;
    }

    void chargeEnvelope(std::size_t bytes)
    {
        m_envelopeCharged += bytes;
        if (m_envelopeCharged > m_options.elementBytes) {
            fail("document around the array larger than " + std::to_string(m_options.elementBytes) + " bytes");
        }
    }

    void refuse(const std::string& reason)
    {
        if (m_refused) {
            return;
        }
        m_refused = true;
        Refusal refusal{.index = m_elementIndex, .reason = reason};
        if (m_element.is_object()) {
            refusal.partial = std::move(m_element);
            if (m_frames.size() > m_streamDepth && m_frames[m_streamDepth].memberOpen) {
                refusal.partial.erase(m_frames[m_streamDepth].key);
            }
        }
        m_element = nullptr;
        for (std::size_t index = m_streamDepth; index < m_frames.size(); ++index) {
            auto& frame = m_frames[index];
            frame.role = Role::skipped;
            frame.target = nullptr;
            frame.key.clear();
        }
        if (m_budget == Budget::element) {
            m_keepText = false;
            m_string.clear();
            m_number.clear();
        }
        if (!m_onRefusal) {
            fail("element " + std::to_string(m_elementIndex) + " refused: " + reason);
        }
        m_onRefusal(std::move(refusal));
    }

    // ---- Scalars ----

    void beginScalar()
    {
        requireValue();
        m_scalarPlace = placeOfNextValue();
        requirePathShape(m_scalarPlace, false, false);
        m_budget = m_scalarPlace.role == Role::envelope  ? Budget::envelope
                   : m_scalarPlace.role == Role::element ? Budget::element
                                                         : Budget::none;
        m_keepText = m_budget != Budget::none;
    }

    void completeScalar(nlohmann::json value, bool valid)
    {
        m_token = Token::none;
        const Place& place = m_scalarPlace;
        if (valid && place.role == Role::envelope) {
            chargeEnvelope(jsonStreamValueCharge);
            addValue(place, std::move(value));
        } else if (valid && place.role == Role::element && chargeElement(jsonStreamValueCharge)) {
            addValue(place, std::move(value));
        }
        valueDone();
    }

    void charge(std::size_t bytes)
    {
        if (m_budget == Budget::envelope) {
            chargeEnvelope(bytes);
        } else if (m_budget == Budget::element) {
            chargeElement(bytes);
        }
    }

    void appendNumber(char character)
    {
        if (m_keepText) {
            m_number += character;
            charge(1);
        }
    }

    const char* lexNumber(const char* at, const char* end)
    {
        for (; at < end; ++at) {
            const auto next = numberStep(m_numberState, *at);
            if (!next) {
                if (!isAcceptingNumber(m_numberState)) {
                    m_cursor = at;
                    fail("invalid number");
                }
                completeNumber();
                return at;
            }
            m_numberState = *next;
            appendNumber(*at);
        }
        return at;
    }

    void completeNumber()
    {
        bool kept = m_keepText;
        auto value = kept ? numberValue(m_number) : nlohmann::json();
        if (kept && value.is_number_float() && !std::isfinite(value.get<double>())) {
            // As the library refuses it.
            if (!m_inElement) {
                fail("number out of range");
            }
            refuse("number out of range");
            kept = false;
        }
        completeScalar(std::move(value), kept);
    }

    const char* lexLiteral(const char* at, const char* end)
    {
        const std::string_view literal(m_literal);
        for (; at < end && m_literalAt < static_cast<int>(literal.size()); ++at, ++m_literalAt) {
            if (*at != literal[static_cast<std::size_t>(m_literalAt)]) {
                m_cursor = at;
                fail("invalid literal");
            }
        }
        if (m_literalAt == static_cast<int>(literal.size())) {
            const nlohmann::json value = literal == "true"    ? nlohmann::json(true)
                                         : literal == "false" ? nlohmann::json(false)
                                                              : nlohmann::json(nullptr);
            completeScalar(value, m_keepText);
        }
        return at;
    }

    // ---- Strings ----

    void beginString()
    {
        m_stringIsKey = m_expect == Expect::keyOrEnd || m_expect == Expect::key;
        if (m_stringIsKey) {
            const bool kept =
                m_deep.empty() && (m_frames.back().role == Role::envelope || m_frames.back().role == Role::element);
            m_budget = !kept                                    ? Budget::none
                       : m_frames.back().role == Role::envelope ? Budget::envelope
                                                                : Budget::element;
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

    void appendText(const char* data, std::size_t size)
    {
        if (m_keepText && size > 0) {
            m_string.append(data, size);
            charge(size);
        }
    }

    void appendCodePoint(std::uint32_t codePoint)
    {
        if (m_keepText) {
            const auto before = m_string.size();
            appendUTF8(m_string, codePoint);
            charge(m_string.size() - before);
        }
    }

    void stringFault(const char* reason)
    {
        if (m_stringFault.empty()) {
            m_stringFault = reason;
        }
    }

    const char* lexString(const char* at, const char* end)
    {
        while (at < end) {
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
                if (byte < m_utf8Low || byte > m_utf8High) {
                    stringFault("invalid UTF-8");
                    m_utf8Remaining = 0;
                    continue;
                }
                appendText(at, 1);
                m_utf8Low = 0x80;
                m_utf8High = 0xBF;
                --m_utf8Remaining;
                ++at;
                continue;
            }
            if (m_highSurrogate != 0 && *at != '\\') {
                stringFault("unpaired UTF-16 surrogate");
                m_highSurrogate = 0;
            }
            const char* run = at;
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

    void beginUTF8(const char* lead)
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

    void escapeCharacter(char character)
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

    void escapedCodePoint(std::uint32_t codePoint)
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

    void endString()
    {
        m_token = Token::none;
        if (m_highSurrogate != 0 || m_escape || m_hexRemaining > 0) {
            stringFault("unpaired UTF-16 surrogate");
        }
        const bool valid = m_stringFault.empty();
        if (!valid) {
            if (!m_inElement) {
                fail(m_stringFault);
            }
            refuse(m_stringFault);
        }
        if (m_stringIsKey) {
            completeKey(valid);
            return;
        }
        completeScalar(m_keepText && valid ? nlohmann::json(std::move(m_string)) : nlohmann::json(),
                       m_keepText && valid);
        m_string.clear();
    }

    void completeKey(bool valid)
    {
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
        m_string.clear();
        if (frame.role != Role::envelope || frame.pathLevel < 0) {
            return;
        }
        frame.memberIsPath = frame.key == m_options.arrayPath[static_cast<std::size_t>(frame.pathLevel)];
        if (frame.memberIsPath && frame.pathLevel == m_pathLength - 1 && m_streamStarted) {
            fail("the array \"" + frame.key + "\" appears twice");
        }
    }

    Options m_options;
    ElementHandler m_onElement;
    RefusalHandler m_onRefusal;
    int m_pathLength = 0;

    std::uint64_t m_read = 0;
    const char* m_pieceStart = nullptr;
    const char* m_cursor = nullptr;
    bool m_failed = false;

    Expect m_expect = Expect::value;
    std::vector<Frame> m_frames;
    // Containers beyond the depth limit, inside a refused element: only whether each is an object.
    std::vector<bool> m_deep;

    nlohmann::json m_envelope;
    std::size_t m_envelopeCharged = 0;
    bool m_streamStarted = false;
    bool m_arrayDone = false;
    // Frames open while the array is, the array's own included; 0 outside it.
    std::size_t m_streamDepth = 0;

    bool m_inElement = false;
    bool m_refused = false;
    std::size_t m_elementIndex = 0;
    std::size_t m_elementCount = 0;
    std::size_t m_elementCharged = 0;
    nlohmann::json m_element;

    Token m_token = Token::none;
    Place m_scalarPlace;
    Budget m_budget = Budget::none;
    bool m_keepText = false;

    std::string m_string;
    bool m_stringIsKey = false;
    std::string m_stringFault;
    bool m_escape = false;
    int m_hexRemaining = 0;
    std::uint32_t m_hex = 0;
    std::uint32_t m_highSurrogate = 0;
    int m_utf8Remaining = 0;
    unsigned char m_utf8Low = 0x80;
    unsigned char m_utf8High = 0xBF;

    NumberState m_numberState = NumberState::integer;
    std::string m_number;
    const char* m_literal = "";
    int m_literalAt = 0;
};

JSONArrayStream::JSONArrayStream(Options options, ElementHandler onElement, RefusalHandler onRefusal)
    : m_parser(std::make_unique<Parser>(std::move(options), std::move(onElement), std::move(onRefusal)))
{
}

JSONArrayStream::~JSONArrayStream() = default;

void JSONArrayStream::feed(std::string_view piece)
{
    m_parser->feed(piece);
}

void JSONArrayStream::finish()
{
    m_parser->finish();
}

void JSONArrayStream::readAll(std::istream& input)
{
    std::string block(std::size_t{64} << 10, '\0');
    while (input) {
        input.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto got = input.gcount();
        if (got > 0) {
            feed(std::string_view(block.data(), static_cast<std::size_t>(got)));
        }
    }
    if (input.bad()) {
        throw DecodingError("JSON input could not be read");
    }
    finish();
}

const nlohmann::json& JSONArrayStream::envelope() const
{
    return m_parser->envelope();
}

bool JSONArrayStream::readArray() const
{
    return m_parser->readArray();
}

std::size_t JSONArrayStream::elementCount() const
{
    return m_parser->elementCount();
}

std::uint64_t JSONArrayStream::bytesRead() const
{
    return m_parser->bytesRead();
}

} // namespace tessavane::JSONCoding
