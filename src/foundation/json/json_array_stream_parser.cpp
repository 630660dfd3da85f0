/*
 * Parses JSON as pieces arrive, with its position held in members so that a piece may end in the
 * middle of a token. Bytes go to the lexer of the open token or, with none open, are read as
 * structure against what m_expect allows. A container asks placeOfNextValue() where it belongs and
 * pushes a frame; valueDone() follows its end and hands an element over once the array's own frame
 * is innermost again. A refused element is still parsed to its end, but builds nothing more.
 */
#include "foundation/json/json_array_stream_parser.h"

#include "foundation/json/json_documents.h"

#include <array>

namespace tessavane::JSONCoding {

// The path length is read from m_options, not from the moved-from parameter, which relies on
// m_options being declared first.
JSONArrayStream::Parser::Parser(Options options, ElementHandler onElement, RefusalHandler onRefusal)
    : m_options(std::move(options))
    , m_onElement(std::move(onElement))
    , m_onRefusal(std::move(onRefusal))
    , m_pathLength(static_cast<int>(m_options.arrayPath.size()))
{
}

void JSONArrayStream::Parser::feed(std::string_view piece)
{
    if (m_failed) {
        throw DecodingError("JSON stream already failed");
    }
    m_pieceStart = piece.data();
    // Comparing with the room left avoids a sum that could overflow. With a limit of 10 and 8
    // read, a piece of 3 fails (3 > 2) before a byte of it is parsed.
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
    // Added only after the piece is parsed: until then m_read is the offset of the piece's first
    // byte, which fail() and the byte order mark test rely on.
    m_read += piece.size();
}

void JSONArrayStream::Parser::finish()
{
    m_pieceStart = m_cursor = nullptr;
    try {
        // A number has no closing character, so a document such as "12" is completed only here.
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

[[noreturn]] void JSONArrayStream::Parser::fail(const std::string& what)
{
    // m_cursor marks where the latest step began: with 100 bytes in earlier pieces and the cursor
    // 5 into this one, the offset is 105. finish() clears both pointers, leaving m_read alone.
    const auto offset = m_read + (m_cursor && m_pieceStart ? static_cast<std::uint64_t>(m_cursor - m_pieceStart) : 0);
    throw DecodingError("JSON syntax error at byte " + std::to_string(offset) + ": " + what);
}

const char* JSONArrayStream::Parser::step(const char* at, const char* end)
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

void JSONArrayStream::Parser::structural(const char* at)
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
        // Neither state allows an end, so endContainer() rejects "[1,]".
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

const char* JSONArrayStream::Parser::lexByteOrderMark(const char* at)
{
    static constexpr std::array<unsigned char, 3> mark{0xEF, 0xBB, 0xBF};
    // m_literalAt carries the position over, so the mark may be split between pieces. m_expect
    // stays at value: the document must still follow.
    if (static_cast<unsigned char>(*at) != mark[static_cast<std::size_t>(m_literalAt)]) {
        fail("unexpected character");
    }
    if (++m_literalAt == 3) {
        m_token = Token::none;
    }
    return at + 1;
}

void JSONArrayStream::Parser::requireValue()
{
    if (m_expect != Expect::value && m_expect != Expect::valueOrEnd) {
        fail("unexpected value");
    }
}

// To be called once per value, since it has effects: an item of the streamed array opens and
// counts an element, and a left-out member may be reported.
JSONArrayStream::Parser::Place JSONArrayStream::Parser::placeOfNextValue()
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
        // With the path {"results"}, the document has level 0 and the value of "results" level 1,
        // the path's length, so that value is the streamed array. Level -1 marks a value off the
        // path.
        return Place{.role = Role::envelope,
                     .parent = frame.target,
                     .parentFrame = index,
                     .pathLevel = frame.object && frame.memberIsPath ? frame.pathLevel + 1 : -1};
    case Role::stream:
        startElement();
        return Place{.role = Role::element};
    case Role::element: {
        // Items of an array share the array's selection; only members of an object are looked up
        // by key.
        const auto selection = frame.object ? m_options.members.member(frame.selection, frame.key) : frame.selection;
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

void JSONArrayStream::Parser::requirePathShape(const Place& place, bool isArray, bool isContainer)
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

// The returned pointer becomes a frame's target. It stays valid while that container is open,
// because values join only the innermost container, so a growing array moves only children already
// closed.
nlohmann::json* JSONArrayStream::Parser::addValue(const Place& place, nlohmann::json value)
{
    if (place.parent == nullptr) {
        auto& slot = place.role == Role::element ? m_element : m_envelope;
        slot = std::move(value);
        return &slot;
    }
    if (place.parent->is_object()) {
        // A repeated key overwrites the earlier value.
        auto& slot = (*place.parent)[m_frames[place.parentFrame].key];
        slot = std::move(value);
        return &slot;
    }
    place.parent->push_back(std::move(value));
    return &place.parent->back();
}

void JSONArrayStream::Parser::beginContainer(bool object)
{
    requireValue();
    Place place = placeOfNextValue();
    requirePathShape(place, !object, true);
    m_expect = object ? Expect::keyOrEnd : Expect::valueOrEnd;
    // With a limit of 3 and the document itself the array, the fourth bracket of "[[[[" refuses
    // the element. From there m_deep keeps one flag per container, enough to match the brackets.
    if (depth() + 1 > static_cast<std::size_t>(m_options.depthLimit)) {
        if (!m_inElement) {
            fail(deeperThanMessage(m_options.depthLimit));
        }
        refuse(deeperThanMessage(m_options.depthLimit));
        m_deep.push_back(object);
        return;
    }
    // The role stays skipped for a container that is left out or whose charge is refused below;
    // its frame is pushed all the same, to match its brackets.
    Frame frame;
    frame.object = object;
    const auto empty = object ? nlohmann::json::object() : nlohmann::json::array();
    if (place.role == Role::envelope && place.pathLevel == m_pathLength) {
        addValue(place, nlohmann::json::array());
        frame.role = Role::stream;
        m_streamStarted = true;
        // Counts the frame about to be pushed, so m_frames[m_streamDepth] is the element's own
        // container. A path of one name gives 2.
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

void JSONArrayStream::Parser::endContainer(bool object)
{
    if (!hasOpenContainer() || innermostIsObject() != object) {
        fail("mismatched bracket");
    }
    const bool emptyHere = object ? m_expect == Expect::keyOrEnd : m_expect == Expect::valueOrEnd;
    if (!emptyHere && m_expect != Expect::commaOrEnd) {
        fail(object ? "unexpected '}'" : "unexpected ']'");
    }
    // Containers in m_deep lie inside those in m_frames, so they close first.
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

void JSONArrayStream::Parser::valueDone()
{
    m_expect = hasOpenContainer() ? Expect::commaOrEnd : Expect::done;
    if (!m_deep.empty() || m_frames.empty()) {
        return;
    }
    // From here refuse() counts the member as read whole and keeps it in the partial element.
    m_frames.back().memberOpen = false;
    if (m_inElement && m_frames.size() == m_streamDepth) {
        finishElement();
    }
}

void JSONArrayStream::Parser::startElement()
{
    m_inElement = true;
    m_refused = false;
    // Refused elements take an index too, so it is the position in the array.
    m_elementIndex = m_elementCount++;
    m_elementCharged = 0;
    m_element = nullptr;
}

void JSONArrayStream::Parser::finishElement()
{
    m_inElement = false;
    // refuse() has already told the handler, or ended the stream.
    if (m_refused) {
        return;
    }
    auto element = std::move(m_element);
    m_element = nullptr;
    m_onElement(std::move(element), m_elementIndex);
}

bool JSONArrayStream::Parser::chargeElement(std::size_t bytes)
{
    if (m_refused) {
        return false;
    }
    // The sum only grows within an element. With a bound of 100, three containers at 32 make 96,
    // and a fourth makes 128 and refuses it.
    m_elementCharged += bytes;
    if (m_elementCharged > m_options.elementBytes) {
        refuse("element larger than " + std::to_string(m_options.elementBytes) + " bytes");
        return false;
    }
    return true;
}

void JSONArrayStream::Parser::chargeEnvelope(std::size_t bytes)
{
    m_envelopeCharged += bytes;
    if (m_envelopeCharged > m_options.elementBytes) {
        fail("document around the array larger than " + std::to_string(m_options.elementBytes) + " bytes");
    }
}

void JSONArrayStream::Parser::refuse(const std::string& reason)
{
    // Only the first reason is reported; m_refused stays set until the next element starts.
    if (m_refused) {
        return;
    }
    m_refused = true;
    Refusal refusal{.index = m_elementIndex, .reason = reason};
    if (m_element.is_object()) {
        refusal.partial = std::move(m_element);
        // Drops the member still being read: a fault inside "doc" of {"id":"a","doc":{ leaves only
        // "id". This needs the frame's key, so it comes before the loop that clears it.
        if (m_frames.size() > m_streamDepth && m_frames[m_streamDepth].memberOpen) {
            refusal.partial.erase(m_frames[m_streamDepth].key);
        }
    }
    m_element = nullptr;
    // The frames stay, so that brackets still match, but their targets pointed into the tree just
    // given up and must not be used again.
    for (std::size_t index = m_streamDepth; index < m_frames.size(); ++index) {
        auto& frame = m_frames[index];
        frame.role = Role::skipped;
        frame.target = nullptr;
        frame.key.clear();
    }
    // The token being read belongs to the element: its text is dropped, while m_token is left as
    // it is so that lexing goes on to the token's end.
    if (m_budget == Budget::element) {
        m_keepText = false;
        m_string.clear();
        m_number.clear();
    }
    if (!m_onRefusal) {
        fail("element " + std::to_string(m_elementIndex) + " refused: " + reason);
    }
    // Called last, with the parser's state already settled. m_inElement stays true, so the rest of
    // the element is read past until valueDone() closes it.
    m_onRefusal(std::move(refusal));
}

} // namespace tessavane::JSONCoding
