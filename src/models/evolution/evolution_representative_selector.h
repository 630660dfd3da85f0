#pragma once

#include "models/catalog/card_family.h"
#include "models/evolution/evolution_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// Which card stands for a species or a stage: a single-species card before a multi-species one, then the wanted
// printed stage, a plain print of the species name, the lowest collector number, the first identifier.
struct EvolutionRepresentativeSelector {
    // A card weighed for the choice with what the rules read of it, worked out once by the caller.
    struct Candidate {
        const EvolutionCardRecord* card = nullptr;
        // The card's printed stage as read; none when it names no stage.
        std::optional<CardEvolutionStage> stage;
        // `EvolutionAlias::key` of the trimmed card name, and the name's word count.
        std::string_view plainNameKey;
        std::int64_t wordCount = 0;
        std::int64_t collectorValue = 0;
    };

    // None for an empty list. `stage` none weighs no printed stage.
    static std::optional<EvolutionCardRecord> choose(const std::vector<EvolutionCardRecord>& cards,
                                                     std::string_view speciesName,
                                                     std::optional<CardEvolutionStage> stage);
    static const EvolutionCardRecord* choose(const std::vector<Candidate>& candidates, std::string_view speciesName,
                                             std::optional<CardEvolutionStage> stage);
    // The candidate form of a card, its keys computed here.
    static Candidate candidate(const EvolutionCardRecord& card, std::string& plainNameKeyStorage);

    // The digits of a collector number read as one number ("TG05" is 5, "25/198" is 25198); the largest integer
    // without a number, without digits, or for digits that do not read as one.
    static std::int64_t collectorValue(const std::optional<std::string>& collectorNumber);
    // The number of whitespace-separated words.
    static std::int64_t wordCount(std::string_view text);
};

} // namespace tessavane
