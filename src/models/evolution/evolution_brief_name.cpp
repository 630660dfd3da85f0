/*
 * Turns a name into a comparison key through nested calls that run inside out: trimming first,
 * word collapsing last.
 */
#include "models/evolution/evolution_brief_name.h"

#include "foundation/text/text_folding.h"
#include "foundation/text/unicode_normalization.h"
#include "models/evolution/evolution_text.h"

namespace tessavane {

std::string EvolutionBriefName::key(std::string_view text)
{
    return EvolutionText::collapsedWords(EvolutionText::folded(Text::nfc(Text::trimmedView(text))));
}

} // namespace tessavane
