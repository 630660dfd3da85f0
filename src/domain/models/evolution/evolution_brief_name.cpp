/*
 * Reduces a name to a comparison key: trimmed, composed to NFC and folded, with each whitespace
 * run between words collapsed to one space. Blank text gives an empty key.
 */
#include "domain/models/evolution/evolution_brief_name.h"

#include "foundation/text/text_folding.h"
#include "foundation/text/unicode_normalization.h"

#include <sstream>

namespace tessavane {

std::string EvolutionBriefName::key(std::string_view text)
{
    const auto folded = Text::fold(Text::nfc(Text::trimmed(text)));
    std::istringstream pieces(folded);
    std::string piece;
    std::string key;
    while (pieces >> piece) {
        key += key.empty() ? piece : " " + piece;
    }
    return key;
}

} // namespace tessavane
