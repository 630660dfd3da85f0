#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The pieces of JSON text a streaming parser reads one character at a time.
namespace tessavane::JSONCoding {

enum class NumberState { minus, zero, integer, fractionStart, fraction, exponentStart, exponentSign, exponent };

bool isJSONSpace(char character);
bool isDigit(char character);
bool isAcceptingNumber(NumberState state);
// The state after `character`, or none when the character is not part of the number.
std::optional<NumberState> numberStep(NumberState state, char character);
// The value the library's own parser gives the same text: non-negative integers unsigned, negative ones signed,
// either as a double when it does not fit, and fractions read in the C locale whatever the process's locale.
nlohmann::json numberValue(const std::string& text);
void appendUTF8(std::string& text, std::uint32_t codePoint);
// Printable ASCII that a string holds as it is.
bool isPlainStringByte(char character);

} // namespace tessavane::JSONCoding
