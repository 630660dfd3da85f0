/*
 * Lexes numbers and the literals true, false and null from text that arrives in pieces, and
 * finishes scalars, strings included. beginScalar must come first: it fixes the value's place, the
 * budget that pays for it and whether its text is kept. The lexers then advance through state held
 * in members, so a token may be split between calls, and completeScalar stores or drops the result
 * before valueDone moves the parser on.
 */
#include "foundation/json/json_array_stream_parser.h"

#include <cmath>

namespace tessavane::JSONCoding {

void JSONArrayStream::Parser::beginScalar()
{
    requireValue();
    m_scalarPlace = placeOfNextValue();
    requirePathShape(m_scalarPlace, false, false);
    m_budget = m_scalarPlace.role == Role::envelope  ? Budget::envelope
               : m_scalarPlace.role == Role::element ? Budget::element
                                                     : Budget::none;
    m_keepText = m_budget != Budget::none;
}

void JSONArrayStream::Parser::completeScalar(nlohmann::json value, bool valid)
{
    m_token = Token::none;
    const Place& place = m_scalarPlace;
    if (valid && place.role == Role::envelope) {
        chargeEnvelope(jsonStreamValueCharge);
        addValue(place, std::move(value));
    } else if (valid && place.role == Role::element && chargeElement(jsonStreamValueCharge)) {
        addValue(place, std::move(value));
    }
    // Runs for dropped values too, so the parser steps past them just as it does past stored ones.
    valueDone();
}

void JSONArrayStream::Parser::charge(std::size_t bytes)
{
    if (m_budget == Budget::envelope) {
        chargeEnvelope(bytes);
    } else if (m_budget == Budget::element) {
        chargeElement(bytes);
    }
}

void JSONArrayStream::Parser::appendNumber(char character)
{
    if (m_keepText) {
        m_number += character;
        charge(1);
    }
}

const char* JSONArrayStream::Parser::lexNumber(const char* at, const char* end)
{
    for (; at < end; ++at) {
        const auto next = numberStep(m_numberState, *at);
        // A number has no closing mark: the first character that cannot continue it ends it and is
        // left for the caller. "12" and then "3," in the next piece gives 123, returning at the
        // comma.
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

void JSONArrayStream::Parser::completeNumber()
{
    bool kept = m_keepText;
    auto value = kept ? numberValue(m_number) : nlohmann::json();
    // Text such as 1e999 is valid by grammar but reads as infinity. Within an element only the
    // value is dropped here and parsing goes on.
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

const char* JSONArrayStream::Parser::lexLiteral(const char* at, const char* end)
{
    const std::string_view literal(m_literal);
    // m_literalAt survives the call, so "tr" followed by "ue" still matches.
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

} // namespace tessavane::JSONCoding
