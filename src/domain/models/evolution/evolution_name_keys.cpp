/*
 * Remembers the keys and stages derived from card texts, so each distinct text is worked out once
 * and later calls only look it up. Each of the three lookups has its own map.
 */
#include "domain/models/evolution/evolution_name_keys.h"

#include "domain/models/evolution/evolution_brief_name.h"
#include "domain/models/evolution/evolution_graph_builder.h"

namespace tessavane {

const std::string& EvolutionNameKeys::alias(const std::string& text)
{
    auto found = m_aliases.find(text);
    if (found == m_aliases.end()) {
        // Stored under the text as given, so two spellings with the same key take two entries.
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

std::optional<CardEvolutionStage> EvolutionNameKeys::stage(const std::optional<std::string>& printedStage)
{
    // An absent stage is answered at once and never enters the map, which needs a text as its key.
    if (!printedStage) {
        return std::nullopt;
    }
    auto found = m_stages.find(*printedStage);
    if (found == m_stages.end()) {
        found = m_stages.emplace(*printedStage, canonicalCardEvolutionStage(printedStage)).first;
    }
    return found->second;
}

} // namespace tessavane
