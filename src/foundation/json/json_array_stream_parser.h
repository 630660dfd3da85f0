#pragma once

#include "foundation/json/json_array_stream.h"
#include "foundation/json/json_stream_lexing.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessavane::JSONCoding {

// Charged for every value an element builds besides its text, so that a flood of empty values is bounded too.
constexpr std::size_t jsonStreamValueCharge = 32;

class JSONArrayStream::Parser {
public:
    Parser(Options options, ElementHandler onElement, RefusalHandler onRefusal);
    void feed(std::string_view piece);
    void finish();
    const nlohmann::json& envelope() const { return m_envelope; }
    bool readArray() const { return m_arrayDone; }
    std::size_t elementCount() const { return m_elementCount; }
    std::uint64_t bytesRead() const { return m_read; }

private:
    enum class Expect { value, valueOrEnd, keyOrEnd, key, colon, commaOrEnd, done };
    enum class Role { envelope, stream, element, skipped };
    enum class Token { none, byteOrderMark, string, number, literal };
    enum class Budget { none, envelope, element };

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

    [[noreturn]] void fail(const std::string& what);
    std::size_t depth() const { return m_frames.size() + m_deep.size(); }
    bool innermostIsObject() const { return m_deep.empty() ? m_frames.back().object : bool(m_deep.back()); }
    bool hasOpenContainer() const { return !m_frames.empty() || !m_deep.empty(); }
    const char* step(const char* at, const char* end);
    void structural(const char* at);
    const char* lexByteOrderMark(const char* at);
    void requireValue();

    // Also opens an element when the value is one.
    Place placeOfNextValue();
    void requirePathShape(const Place& place, bool isArray, bool isContainer);
    nlohmann::json* addValue(const Place& place, nlohmann::json value);
    void beginContainer(bool object);
    void endContainer(bool object);
    void valueDone();
    void startElement();
    void finishElement();

    // False when the element is (now) refused.
    bool chargeElement(std::size_t bytes);
    void chargeEnvelope(std::size_t bytes);
    void refuse(const std::string& reason);

    // ---- Scalars ----

    void beginScalar();
    void completeScalar(nlohmann::json value, bool valid);
    void charge(std::size_t bytes);
    void appendNumber(char character);
    const char* lexNumber(const char* at, const char* end);
    void completeNumber();
    const char* lexLiteral(const char* at, const char* end);

    // ---- Strings ----

    void beginString();
    void appendText(const char* data, std::size_t size);
    void appendCodePoint(std::uint32_t codePoint);
    void stringFault(const char* reason);
    const char* lexString(const char* at, const char* end);
    void beginUTF8(const char* lead);
    void escapeCharacter(char character);
    void escapedCodePoint(std::uint32_t codePoint);
    void endString();
    void completeKey(bool valid);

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

} // namespace tessavane::JSONCoding
