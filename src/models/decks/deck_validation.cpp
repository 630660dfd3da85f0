/*
 * Names the kinds of deck findings, builds their ids and filters the warnings out of a validation
 * result. The id relies on the kind's stored name, so the table below shapes both.
 */
#include "models/decks/deck_validation.h"

#include "foundation/json/enum_names.h"

#include <algorithm>

namespace tessavane {
namespace {

using Kind = DeckValidationIssue::Kind;

// Renaming a string changes the stored kind and the front of each id made from it. A new kind
// needs a row here as well as an enumerator.
constexpr auto kindNames = enumNames<Kind>({"issue kind"}, {
                                                               {Kind::size, "size"},
                                                               {Kind::copyLimit, "copyLimit"},
                                                               {Kind::missingBasicPokemon, "missingBasicPokemon"},
                                                               {Kind::illegalCard, "illegalCard"},
                                                               {Kind::bannedCard, "bannedCard"},
                                                               {Kind::rotatedCard, "rotatedCard"},
                                                               {Kind::collectionShortage, "collectionShortage"},
                                                               {Kind::malformed, "malformed"},
                                                               {Kind::evolution, "evolution"},
                                                               {Kind::energy, "energy"},
                                                               {Kind::recovery, "recovery"},
                                                               {Kind::setup, "setup"},
                                                           });

} // namespace

std::string_view toString(DeckValidationIssue::Kind kind)
{
    return kindNames.toString(kind);
}

std::string DeckValidationIssue::id() const
{
    // Card, identity and line are left out, so two findings with the same kind and code have equal
    // ids.
    return std::string(toString(kind)) + "." + code;
}

std::vector<DeckValidationIssue> DeckValidationResult::warnings() const
{
    // Returns copies in the order of issues, and an empty vector when none is a warning; the
    // result itself is left unchanged.
    std::vector<DeckValidationIssue> found;
    std::copy_if(issues.begin(), issues.end(), std::back_inserter(found),
                 [](const DeckValidationIssue& issue) { return issue.isWarning; });
    return found;
}

} // namespace tessavane
