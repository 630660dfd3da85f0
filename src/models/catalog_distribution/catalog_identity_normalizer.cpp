/*
 * Produces comparison keys for identity texts and collector numbers. Both trim and lower-case the
 * text first and then walk it scalar by scalar, but one reduces inner whitespace to single blanks
 * while the other removes it.
 */
#include "models/catalog_distribution/catalog_identity_normalizer.h"

#include "foundation/text/text_folding.h"

#include <cstdint>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tessavane::CatalogIdentityNormalizer {

namespace {

// Calls `visit(character, bytes)` for each scalar of the UTF-8 text; an invalid byte is passed on as itself.
template <typename Visit> void forEachScalar(std::string_view text, Visit&& visit)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t index = 0;
    while (index < length) {
        const auto start = index;
        UChar32 character = 0;
        // Advances `index` past the scalar and sets `character` negative for ill-formed bytes,
        // which is why the two predicates below test the sign before asking ICU.
        U8_NEXT(bytes, index, length, character);
        visit(character, text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(index - start)));
    }
}

bool isWhitespace(UChar32 character)
{
    return character >= 0 && u_isUWhiteSpace(character);
}

bool isNumeric(UChar32 character)
{
    // Wider than 0-9: digits of other scripts and characters such as "½" count too.
    return character >= 0 && u_getIntPropertyValue(character, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

} // namespace

std::string fold(std::string_view text)
{
    const auto lowered = Text::lowercased(Text::trimmedView(text));
    std::string result;
    bool blankPending = false;
    forEachScalar(lowered, [&](UChar32 character, std::string_view bytes) {
        if (isWhitespace(character)) {
            blankPending = true;
            return;
        }
        // A blank is written only once a further character follows, so a run gives one blank and
        // none can lead or trail: "Base   Set" gives "base set".
        if (blankPending && !result.empty()) {
            result.push_back(' ');
        }
        blankPending = false;
        result.append(bytes);
    });
    return result;
}

std::string collectorNumber(std::string_view text)
{
    const auto lowered = Text::lowercased(Text::trimmedView(text));
    std::string compact;
    bool allNumeric = true;
    forEachScalar(lowered, [&](UChar32 character, std::string_view bytes) {
        if (isWhitespace(character)) {
            return;
        }
        allNumeric = allNumeric && isNumeric(character);
        compact.append(bytes);
    });
    // One non-numeric character keeps the leading zeros: "TG 05" gives "tg05" and "004/102" stays
    // whole.
    if (compact.empty() || !allNumeric) {
        return compact;
    }
    const auto firstKept = compact.find_first_not_of('0');
    // "007" gives "7". A number made of zeros alone has nothing left to keep and gives "0", so it
    // stays distinct from an empty one.
    return firstKept == std::string::npos ? std::string("0") : compact.substr(firstKept);
}

} // namespace tessavane::CatalogIdentityNormalizer
