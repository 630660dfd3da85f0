/*
 * Compares, hashes and folds text so that canonically equivalent spellings are treated alike. Pure
 * ASCII takes a short path, as composition leaves it unchanged; other text goes through the Text
 * functions. Equality, order and hash must agree, because maps and sorted lists depend on them
 * together.
 */
#include "models/evolution/evolution_text.h"

#include "foundation/text/localized_comparison.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/unicode_normalization.h"

#include <algorithm>
#include <functional>

namespace tessavane::EvolutionText {
namespace {

bool isASCII(std::string_view text)
{
    // The cast matters where char is signed, since bytes from 0x80 up would be negative and pass
    // the test.
    return std::all_of(text.begin(), text.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

} // namespace

// Scalar order is UTF-8 byte order; composing first makes equivalent spellings meet.
std::string composed(std::string_view text)
{
    return isASCII(text) ? std::string(text) : Text::nfc(text);
}

bool equal(std::string_view lhs, std::string_view rhs)
{
    if (lhs == rhs) {
        return true;
    }
    // Only two ASCII texts can be told apart by bytes alone; the Kelvin sign, for instance,
    // composes to a plain K.
    if (isASCII(lhs) && isASCII(rhs)) {
        return false;
    }
    return Text::nfc(lhs) == Text::nfc(rhs);
}

bool less(std::string_view lhs, std::string_view rhs)
{
    if (isASCII(lhs) && isASCII(rhs)) {
        return lhs < rhs;
    }
    return composed(lhs) < composed(rhs);
}

std::size_t hash(std::string_view text)
{
    if (isASCII(text)) {
        return std::hash<std::string_view>{}(text);
    }
    return std::hash<std::string>{}(Text::nfc(text));
}

bool localizedLess(std::string_view lhs, std::string_view rhs)
{
    return Text::localizedStandardCompare(lhs, rhs) < 0;
}

std::string folded(std::string_view text)
{
    return isASCII(text) ? Text::asciiLowercased(text) : Text::fold(text);
}

std::string collapsedWords(std::string_view text)
{
    std::string joined;
    for (const auto& word : Text::whitespaceSeparatedWords(text)) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += word;
    }
    return joined;
}

} // namespace tessavane::EvolutionText
