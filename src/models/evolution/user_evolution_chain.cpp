/*
 * Turns the reason a chain cannot be saved into text, from the one kind fixed at construction: a
 * localization key for the editor, or the case name for code that only sees std::exception. Both
 * results are string literals, so they outlive the error object.
 */
#include "models/evolution/user_evolution_chain.h"

namespace tessavane {

std::string_view UserEvolutionChainError::messageKey() const
{
    switch (m_kind) {
    case Kind::duplicateCard:
        return "evolution.duplicate_card";
    case Kind::duplicateSpecies:
        return "evolution.duplicate_species";
    case Kind::missingStage:
        return "evolution.stage_required";
    case Kind::missingCard:
        return "evolution.missing_card";
    case Kind::crossSet:
        return "evolution.cross_set";
    }
    // Reached only by a value without a case above, which then shows the missing-card message.
    return "evolution.missing_card";
}

const char* UserEvolutionChainError::what() const noexcept
{
    switch (m_kind) {
    case Kind::duplicateCard:
        return "duplicateCard";
    case Kind::duplicateSpecies:
        return "duplicateSpecies";
    case Kind::missingStage:
        return "missingStage";
    case Kind::missingCard:
        return "missingCard";
    case Kind::crossSet:
        return "crossSet";
    }
    return "UserEvolutionChainError";
}

} // namespace tessavane
