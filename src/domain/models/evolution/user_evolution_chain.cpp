/*
 * Gives each reason for refusing a chain a fixed name. The texts are string literals, so the
 * returned pointer stays valid after the exception is gone.
 */
#include "domain/models/evolution/user_evolution_chain.h"

namespace tessavane {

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
    // Reached only when m_kind holds none of the listed values.
    return "UserEvolutionChainError";
}

} // namespace tessavane
