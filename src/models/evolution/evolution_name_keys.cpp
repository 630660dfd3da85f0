/*
 * Memoizes values derived from text, keyed by the exact input string: a lookup searches its own
 * map first and computes and stores the value only on a miss. Strings and title parts come back as
 * references into unordered_map nodes, which stay valid while the map grows, so a caller can hold
 * one result and ask for others. Title parts are built on top of the alias memo, so a species name
 * shared by several card names is folded into a key once.
 */
#include "models/evolution/evolution_name_keys.h"

#include "foundation/text/localized_comparison.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/unicode_normalization.h"
#include "models/catalog/pokemon_species.h"
#include "models/evolution/evolution_brief_name.h"
#include "models/evolution/evolution_graph_builder.h"
#include "models/evolution/evolution_text.h"

#include <algorithm>

namespace tessavane {

const std::string& EvolutionNameKeys::alias(const std::string& text)
{
    auto found = m_aliases.find(text);
    if (found == m_aliases.end()) {
        found = m_aliases.emplace(text, EvolutionAlias::key(text)).first;
    }
    return found->second;
}

const std::string& EvolutionNameKeys::brief(const std::string& text)
{
    auto found = m_briefs.find(text);
    if (found == m_briefs.end()) {
        found = m_briefs.emplace(text, EvolutionBriefName::key(text)).first;
    }
    return found->second;
}

const EvolutionNameKeys::TitlePart& EvolutionNameKeys::titlePart(const std::string& cardName)
{
    auto found = m_titleParts.find(cardName);
    if (found != m_titleParts.end()) {
        return found->second;
    }
    // Stays empty for a blank name or one showing "&", and that empty part is stored too, so a
    // rejected name is not examined again.
    TitlePart part;
    const auto name = Text::trimmed(cardName);
    if (!name.empty() && name.find('&') == std::string::npos) {
        auto species = PokemonNameNormalizer::speciesName(name);
        const bool ascii =
            std::all_of(species.begin(), species.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        // ASCII text is already in composed form, so normalizing it would change nothing.
        if (!ascii) {
            species = Text::nfc(species);
        }
        if (!species.empty() && species.find('&') == std::string::npos) {
            // The key has to be taken before the move below gives the string away.
            part.key = alias(species);
            part.writtenForm = std::move(species);
        }
    }
    return m_titleParts.emplace(cardName, std::move(part)).first->second;
}

const std::string& EvolutionNameKeys::sortKey(const std::string& text)
{
    auto found = m_sortKeys.find(text);
    if (found == m_sortKeys.end()) {
        found = m_sortKeys.emplace(text, Text::localizedStandardSortKey(text)).first;
    }
    return found->second;
}

std::int64_t EvolutionNameKeys::wordCount(const std::string& text)
{
    auto found = m_wordCounts.find(text);
    if (found == m_wordCounts.end()) {
        found =
            m_wordCounts.emplace(text, static_cast<std::int64_t>(Text::whitespaceSeparatedWords(text).size())).first;
    }
    return found->second;
}

std::optional<CardEvolutionStage> EvolutionNameKeys::stage(const std::optional<std::string>& printedStage)
{
    if (!printedStage) {
        return std::nullopt;
    }
    // A stored nullopt means the text was read and named no stage, so finding the entry is what
    // counts, not whether it holds a stage.
    auto found = m_stages.find(*printedStage);
    if (found == m_stages.end()) {
        found = m_stages.emplace(*printedStage, canonicalCardEvolutionStage(printedStage)).first;
    }
    return found->second;
}

} // namespace tessavane
