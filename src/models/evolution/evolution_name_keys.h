#pragma once

#include "models/catalog/card_family.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tessavane {

// Remembers the name keys, brief keys and printed stages read in one build: catalog names repeat across thousands of
// cards. Not shared between threads; one per build.
class EvolutionNameKeys {
public:
    // `EvolutionAlias::key` of the text.
    const std::string& alias(const std::string& text);
    // `EvolutionBriefName::key` of the text.
    const std::string& brief(const std::string& text);
    // What a card name gives a species title: its species name as written (composed) and that name's key; an empty
    // key when the name counts for no title (blank, or showing "&").
    struct TitlePart {
        std::string writtenForm;
        std::string key;
    };
    const TitlePart& titlePart(const std::string& cardName);
    // `Text::localizedStandardSortKey` of the text: names in the user's order, compared as bytes.
    const std::string& sortKey(const std::string& text);
    // The number of whitespace-separated words.
    std::int64_t wordCount(const std::string& text);
    // The printed stage as `StageParser` reads it; none for an absent text or one naming no stage.
    std::optional<CardEvolutionStage> stage(const std::optional<std::string>& printedStage);

private:
    std::unordered_map<std::string, std::string> m_aliases;
    std::unordered_map<std::string, std::string> m_briefs;
    std::unordered_map<std::string, std::optional<CardEvolutionStage>> m_stages;
    std::unordered_map<std::string, TitlePart> m_titleParts;
    std::unordered_map<std::string, std::int64_t> m_wordCounts;
    std::unordered_map<std::string, std::string> m_sortKeys;
};

} // namespace tessavane
