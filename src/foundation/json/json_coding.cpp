/*
 * Turns JSON values into text and text into JSON values under one set of rules. Writing goes
 * through nlohmann's dump and then escapes slashes; encodeToString and prettyText first refuse
 * numbers that JSON cannot hold. Reading bounds the nesting depth, by a scan ahead of parsing for
 * text in memory and inside the parser callback for streams. The throwing readers turn nlohmann's
 * exceptions into DecodingError.
 */
#include "foundation/json/json_coding.h"

#include "foundation/errors/app_error.h"
#include "foundation/json/json_documents.h"

#include <cmath>

namespace tessavane::JSONCoding {
namespace {

// Needed because dump writes NaN and infinity as null without complaint. Walks arrays and objects
// recursively, so the depth of the value is the depth of the calls.
void rejectNonFiniteNumbers(const nlohmann::json& value)
{
    if (value.is_number_float() && !std::isfinite(value.get<double>())) {
        throw std::invalid_argument("JSON cannot encode a non-finite number");
    }
    if (value.is_structured()) {
        for (const auto& element : value) {
            rejectNonFiniteNumbers(element);
        }
    }
}

std::string escapingSlashes(std::string text)
{
    // Outside strings the text has no "/", and inside them nlohmann leaves it bare.
    if (text.find('/') == std::string::npos) {
        return text;
    }
    std::string escaped;
    escaped.reserve(text.size());
    for (const char character : text) {
        if (character == '/') {
            escaped += '\\';
        }
        escaped += character;
    }
    return escaped;
}

} // namespace

std::string compactText(const nlohmann::json& value, nlohmann::json::error_handler_t invalidUTF8)
{
    return escapingSlashes(value.dump(-1, ' ', false, invalidUTF8));
}

std::string prettyText(const nlohmann::json& value)
{
    rejectNonFiniteNumbers(value);
    return escapingSlashes(value.dump(2));
}

// String and escape state carry over between calls, so a piece may end anywhere, even between a
// backslash and the character it escapes. With a limit of 1, "[[" raises the depth to 2 and fails,
// while "[\"[\"]" stays at 1. Once exceeded, the result stays false for later pieces.
bool NestingGauge::feed(std::string_view text)
{
    for (const char character : text) {
        if (m_exceeded) {
            break;
        }
        if (m_inString) {
            if (m_escaped) {
                m_escaped = false;
            } else if (character == '\\') {
                m_escaped = true;
            } else if (character == '"') {
                m_inString = false;
            }
        } else if (character == '"') {
            m_inString = true;
        } else if (character == '[' || character == '{') {
            m_exceeded = ++m_depth > m_limit;
        } else if (character == ']' || character == '}') {
            --m_depth;
        }
    }
    return !m_exceeded;
}

bool nestsDeeperThan(std::string_view text, int limit)
{
    NestingGauge gauge(limit);
    return !gauge.feed(text);
}

std::string encodeToString(const nlohmann::json& value)
{
    rejectNonFiniteNumbers(value);
    try {
        return compactText(value);
    } catch (const nlohmann::json::type_error&) {
        throw AppError::malformedProviderResponse("local");
    }
}

nlohmann::json encodeDate(Timestamp instant)
{
    return ISO8601::string(instant);
}

Timestamp decodeDate(const nlohmann::json& value)
{
    // A value that is not a string goes on as empty text, so it does not raise nlohmann's
    // type_error from get.
    const std::string text = value.is_string() ? value.get<std::string>() : std::string();
    const auto parsed = ISO8601::date(text);
    if (!parsed) {
        throw DecodingError("Unrecognized date: " + text);
    }
    return *parsed;
}

std::string deeperThanMessage(int depthLimit)
{
    return "JSON nested deeper than " + std::to_string(depthLimit) + " levels";
}

nlohmann::json parse(std::string_view text, int depthLimit)
{
    // The library's parser keeps its own stack, but what it builds is walked recursively afterwards.
    if (nestsDeeperThan(text, depthLimit)) {
        throw DecodingError(deeperThanMessage(depthLimit));
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        throw DecodingError(error.what());
    }
}

nlohmann::json parse(std::istream& input, int depthLimit, const ParseFilter& filter)
{
    const nlohmann::json::parser_callback_t bounded = [&](int depth, nlohmann::json::parse_event_t event,
                                                          nlohmann::json& parsed) {
        // A container opening at depth d is the (d + 1)th one inside another.
        const bool opens =
            event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start;
        // The outermost container opens at depth 0, so with a limit of 2 the third level, at depth
        // 2, is the first refused. The exception is not one of nlohmann's and passes the catch
        // below unchanged.
        if (opens && depth >= depthLimit) {
            throw DecodingError(deeperThanMessage(depthLimit));
        }
        return filter(depth, event, parsed);
    };
    try {
        return nlohmann::json::parse(input, bounded);
    } catch (const nlohmann::json::exception& error) {
        throw DecodingError(error.what());
    }
}

std::optional<nlohmann::json> parseIfValid(std::string_view text, int depthLimit)
{
    if (nestsDeeperThan(text, depthLimit)) {
        return std::nullopt;
    }
    // With exceptions turned off, malformed text comes back as a discarded value. The text "null"
    // is valid and yields a JSON null, not an empty optional.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        return std::nullopt;
    }
    return parsed;
}

} // namespace tessavane::JSONCoding
