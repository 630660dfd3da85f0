/*
 * Evaluates evolution families against the catalog's cards and derives the browser's boards,
 * totals and filter choices from the index's stored tables. A family's cards are gathered, dealt
 * out to its members as stages, and counted into a scoped and a global completion. For a query,
 * candidate families first pass text and shape tests that need no evaluation, then the scope,
 * filter and ownership tests. The survivors become evaluations that share the index's records and
 * are put in order last. Those evaluations hold the storage through a shared owner, so they can
 * outlive the index object they came from.
 */
#include "foundation/text/localized_comparison.h"
#include "models/evolution/evolution_catalog_index.h"
#include "models/evolution/evolution_catalog_index_storage.h"
#include "models/evolution/evolution_representative_selector.h"
#include "models/evolution/evolution_text.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>

namespace tessavane {
namespace {

using Storage = EvolutionCatalogIndex::Storage;
using Card = const EvolutionCardRecord*;
using Cards = std::vector<Card>;

// The starting value for a minimum, so a board without a numbered representative sorts behind the
// others in set order.
constexpr auto largestRank = std::numeric_limits<std::int64_t>::max();

using Stages = std::vector<Storage::StageCards>;

// One family evaluated: its global stages (kept by the index for its own families) and its scoped ones, which are
// the global ones whenever the scope keeps every family card.
struct EvaluationView {
    const EvolutionFamily* family = nullptr;
    // Null for a family evaluated without a place in the index; `ownGlobal` holds its stages then.
    const Stages* cachedGlobal = nullptr;
    Stages ownGlobal;
    Stages ownScoped;
    // While this is set `ownScoped` stays empty, so the scoped stages have to be read through
    // `scopedStages()`.
    bool scopedIsGlobal = false;
    EvolutionCompletion scoped;
    EvolutionCompletion global;
    std::int64_t familyOwned = 0;
    std::int64_t familySpecies = 0;

    // These hand out references because callers compare the addresses of the lists to tell whether
    // they are reading the index's own stages. A copy would break that test.
    const Stages& globalStages() const { return cachedGlobal ? *cachedGlobal : ownGlobal; }
    const Stages& scopedStages() const { return scopedIsGlobal ? globalStages() : ownScoped; }
    // The scoped stages when the view holds them; none when they are the index's.
    Stages* heldScopedStages()
    {
        if (!scopedIsGlobal) {
            return &ownScoped;
        }
        // Null tells `materialized()` to share the index's list instead of moving from it.
        return cachedGlobal ? nullptr : &ownGlobal;
    }
};

// Turns a label's depth into the stage the representative selector looks for. A depth other than
// 0, 1 or 2 gives none.
std::optional<CardEvolutionStage> stageOfLabel(const EvolutionStageLabel& label)
{
    switch (label.depth) {
    case 0:
        return CardEvolutionStage::basic;
    case 1:
        return CardEvolutionStage::stage1;
    case 2:
        return CardEvolutionStage::stage2;
    default:
        return std::nullopt;
    }
}

// A card can stand for a member in three ways: by the member's own identifier, by its species
// identifier, or by being its preferred card. Two members with the same species identifier
// therefore both receive that species' cards.
bool standsFor(const EvolutionCardRecord& card, const EvolutionSpeciesNode& member)
{
    return card.pokemonID == member.id || (member.speciesPokemonID && *member.speciesPokemonID == card.pokemonID) ||
           (member.preferredCardID && *member.preferredCardID == card.id);
}

// Counts one scope's stages and cards. A stage without a single-species card is not required, so
// it neither counts as missing nor blocks completion. Three required stages with 2, 3 and 1
// single-species cards, of which 1, 0 and 1 are owned, give 3 required, 2 owned and 1 missing
// species, and 2 of 6 cards owned: in progress, neither chain nor master complete.
EvolutionCompletion completion(EvolutionCompletionKind kind, const Stages& stages)
{
    EvolutionCompletion result;
    result.kind = std::move(kind);
    for (const auto& stage : stages) {
        if (!stage.hasSingleSpeciesCard()) {
            continue;
        }
        ++result.requiredSpecies;
        result.ownedSpecies += stage.isOwned() ? 1 : 0;
        // Summed over stages, so a card that stands for two members is counted in both.
        result.requiredCards += stage.singleSpeciesCards;
        result.ownedCards += stage.ownedSingleSpeciesCards;
    }
    result.missingSpecies = std::max<std::int64_t>(result.requiredSpecies - result.ownedSpecies, 0);
    // Zero required equals zero owned, so without this test a scope with no required stage would
    // read as complete.
    if (result.requiredSpecies == 0 || result.ownedSpecies == 0) {
        result.status = EvolutionProgressStatus::notStarted;
    } else {
        result.status = result.requiredSpecies == result.ownedSpecies ? EvolutionProgressStatus::complete
                                                                      : EvolutionProgressStatus::inProgress;
    }
    result.isChainComplete = result.requiredSpecies > 0 && result.requiredSpecies == result.ownedSpecies;
    // The chain is complete with one owned card in each required stage; this asks for all of their
    // single-species cards.
    result.isMasterComplete = result.requiredCards > 0 && result.requiredCards == result.ownedCards;
    return result;
}

// The queries over one index body.
class Queries {
public:
    // Keeps a reference only, so the storage has to outlive this object.
    explicit Queries(const Storage& storage)
        : m_storage(storage)
    {
    }

    // `position` is the family's place in the index, when it is one of the index's own.
    EvaluationView evaluate(const EvolutionFamily& family, std::optional<std::size_t> position,
                            const std::optional<SeriesID>& seriesID, const std::optional<SetID>& setID) const
    {
        EvaluationView view;
        view.family = &family;
        Cards ownCards;
        if (position) {
            // The index already holds the cards and global stages of its own families, so stages
            // are built for them only when the scope is narrower.
            view.cachedGlobal = &m_storage.familyFacts[*position].stages;
        } else {
            ownCards = m_storage.familyCards(family);
            view.ownGlobal = m_storage.stages(family, ownCards);
        }
        const auto& cards = position ? m_storage.familyFacts[*position].cards : ownCards;
        const auto inScope = [&](Card card) {
            // The set wins when both are given, and the series is then not looked at.
            return setID ? card->setID == *setID : !seriesID || card->seriesID == *seriesID;
        };
        // Also true for a family without cards, which then reuses its global stages.
        view.scopedIsGlobal = std::all_of(cards.begin(), cards.end(), inScope);
        if (!view.scopedIsGlobal) {
            Cards scopedCards;
            std::copy_if(cards.begin(), cards.end(), std::back_inserter(scopedCards), inScope);
            // Built anew from the remaining cards instead of filtering the global stages, because
            // a representative may have dropped out of scope and the counts change with the cards.
            view.ownScoped = m_storage.stages(family, scopedCards);
        }
        // Names the scope that was asked for, even when its stages turn out to be the global ones.
        const auto kind = setID      ? EvolutionCompletionKind::set(*setID)
                          : seriesID ? EvolutionCompletionKind::series(*seriesID)
                                     : EvolutionCompletionKind::global();
        view.scoped = completion(kind, view.scopedStages());
        view.global = completion(EvolutionCompletionKind::global(), view.globalStages());
        // A family tied to a set is counted within the selected scope, other families over the
        // whole catalog. The species total counts all stages, also those without a single-species
        // card, so it can be larger than `requiredSpecies`.
        const auto& counting = family.setID ? view.scopedStages() : view.globalStages();
        view.familySpecies = static_cast<std::int64_t>(counting.size());
        view.familyOwned = std::count_if(counting.begin(), counting.end(),
                                         [](const Storage::StageCards& stage) { return stage.isOwned(); });
        return view;
    }

    // The board test of one family of the index; the evaluation when it is a board.
    std::optional<EvaluationView> board(std::size_t position, const EvolutionBrowserQuery& query,
                                        const std::string& needle) const
    {
        const auto& family = m_storage.families[position];
        const auto& text = m_storage.familyFacts[position].searchText;
        // An empty needle lets every family through. With a needle, a family without search text
        // is dropped. This and the shape test run before any stage is built.
        if (!needle.empty() && (!text || text->find(needle) == std::string_view::npos)) {
            return std::nullopt;
        }
        // Boards show linear chains of two or three species, whatever the filters say.
        if (!family.isLinear || family.longestChainLength < 2 || family.longestChainLength > 3) {
            return std::nullopt;
        }
        auto view = evaluate(family, position, query.seriesID, query.setID);
        // Equal addresses mean the scoped stages are the index's own, for which the answer is
        // already stored. Narrower or rebuilt stages have to be tested again.
        const bool covers = &view.scopedStages() == view.cachedGlobal
                                ? m_storage.familyFacts[position].coversEveryMemberFromOneSet
                                : Storage::coversEveryMemberFromOneSet(family, view.scopedStages());
        if (!covers || !matchesScope(view, query.scope) || !matchesFilters(view, query) ||
            !matchesOwnership(view.scoped, query)) {
            return std::nullopt;
        }
        return view;
    }

    // Collects the members whose names match the needle. Stages, members, stage texts and member
    // forms are parallel lists, so index 1 has to mean the same member in each of them.
    std::unordered_set<PokemonID> emphasizedSpecies(const EvaluationView& view, std::size_t position,
                                                    const std::string& needle) const
    {
        std::unordered_set<PokemonID> emphasized;
        if (needle.empty()) {
            return emphasized;
        }
        const auto& facts = m_storage.familyFacts[position];
        const auto& stages = view.scopedStages();
        const bool wholeStages = &stages == &facts.stages;
        for (std::size_t index = 0; index < stages.size(); ++index) {
            // The stage's text is tried first, and a miss rules the member out without looking at
            // single cards.
            if (facts.stageSearchTexts[index].find(needle) == std::string::npos) {
                continue;
            }
            // Stages of a narrower scope hold only some of the cards that text was made of.
            const auto& cards = stages[index].cards;
            // For whole stages the hit above is enough. In a narrower scope the hit may come from
            // a card that is no longer in the stage, so the member's own form or the name of a
            // remaining card has to match.
            const auto matches = wholeStages || facts.memberSearchForms[index].find(needle) != std::string::npos ||
                                 std::any_of(cards.begin(), cards.end(), [&](Card card) {
                                     return m_storage.facts(card).nameSearchForm.find(needle) != std::string::npos;
                                 });
            if (matches) {
                // Room for every stage left, so the set takes its buckets once.
                if (emphasized.empty()) {
                    emphasized.reserve(stages.size() - index);
                }
                emphasized.insert(view.family->members[index].id);
            }
        }
        return emphasized;
    }

    // The evaluation over records that `owner` keeps alive. Stages the index keeps are shared rather than copied;
    // the view's own are moved into one body that every stage of the evaluation shares.
    static EvolutionFamilyEvaluation materialized(EvaluationView&& view, const std::shared_ptr<const void>& owner)
    {
        // Keeps the owner beside the stages, because they hold plain pointers to cards that the
        // owner keeps alive.
        struct HeldStages {
            std::shared_ptr<const void> owner;
            Stages stages;
        };
        EvolutionFamilyEvaluation evaluation(owner, view.family);
        std::shared_ptr<const Stages> held;
        if (auto* own = view.heldScopedStages()) {
            auto body = std::make_shared<const HeldStages>(HeldStages{owner, std::move(*own)});
            held = std::shared_ptr<const Stages>(body, &body->stages);
        } else {
            // The list lies inside the index's storage, so `owner` has to be what keeps that
            // storage alive.
            held = std::shared_ptr<const Stages>(owner, view.cachedGlobal);
        }
        const auto& stages = *held;
        evaluation.stages.reserve(stages.size());
        for (std::size_t index = 0; index < stages.size(); ++index) {
            // Each stage shares `held`, so a single stage copied out of the evaluation still keeps
            // its cards and species alive. The species pointers lead into `view.family`, which
            // must therefore live in what `owner` holds.
            evaluation.stages.emplace_back(std::shared_ptr<const Cards>(held, &stages[index].cards),
                                           &view.family->members[index], stages[index].representative);
        }
        evaluation.scoped = std::move(view.scoped);
        evaluation.global = std::move(view.global);
        evaluation.familyOwned = view.familyOwned;
        evaluation.familySpecies = view.familySpecies;
        return evaluation;
    }

    // The family's place in name order: the root's name in the user's order, then the family identifier.
    std::size_t nameRank(std::size_t position) const { return m_storage.familyFacts[position].nameRank; }

    // Takes the lowest rank among the numbered representatives: ranks 58, 4 and 31 give 4. A
    // representative without a collector number is passed over.
    std::int64_t setOrderRank(const EvaluationView& view) const
    {
        auto rank = largestRank;
        for (const auto& stage : view.scopedStages()) {
            if (stage.representative && stage.representative->collectorNumber) {
                rank = std::min(rank, m_storage.facts(stage.representative).collectorRank);
            }
        }
        return rank;
    }

    // Null means that all families of the index are candidates, while an unknown set or series
    // gives an empty list and so no boards. Callers have to keep the two apart. As in
    // `evaluate()`, the set wins over the series.
    const std::vector<std::size_t>* candidates(const EvolutionBrowserQuery& query) const
    {
        static const std::vector<std::size_t> none;
        if (query.setID) {
            const auto found = m_storage.familyPositionsBySet.find(*query.setID);
            return found == m_storage.familyPositionsBySet.end() ? &none : &found->second;
        }
        if (query.seriesID) {
            const auto found = m_storage.familyPositionsBySeries.find(*query.seriesID);
            return found == m_storage.familyPositionsBySeries.end() ? &none : &found->second;
        }
        return nullptr;
    }

private:
    // Looks through the scoped stages, so a card outside the selected set or series cannot satisfy
    // the test. Multi-species cards can.
    template <typename Test> static bool anyStageCard(const EvaluationView& view, Test test)
    {
        const auto& stages = view.scopedStages();
        return std::any_of(stages.begin(), stages.end(), [&](const Storage::StageCards& stage) {
            return std::any_of(stage.cards.begin(), stage.cards.end(), [&](Card card) { return test(*card); });
        });
    }

    static bool matchesScope(const EvaluationView& view, EvolutionBrowseScope scope)
    {
        switch (scope) {
        case EvolutionBrowseScope::allCatalog:
            return true;
        case EvolutionBrowseScope::collection:
            // A stage without a single-species card is never counted in `ownedSpecies`, whereas
            // any wishlisted card, multi-species ones included, is enough for the wishlist below.
            return view.scoped.ownedSpecies > 0;
        case EvolutionBrowseScope::wishlist:
            return anyStageCard(view, [](const EvolutionCardRecord& card) { return card.isWishlisted; });
        }
        return false;
    }

    static bool matchesFilters(const EvaluationView& view, const EvolutionBrowserQuery& query)
    {
        const auto& family = *view.family;
        // `board()` has already limited the length to 2 or 3, so more than 2 means exactly 3 here.
        if ((query.length == EvolutionLengthFilter::twoStage && family.longestChainLength != 2) ||
            (query.length == EvolutionLengthFilter::threeStage && family.longestChainLength <= 2)) {
            return false;
        }
        // One member of the generation is enough, even if it has no card in the scope.
        if (query.generation && std::none_of(family.members.begin(), family.members.end(), [&](const auto& member) {
                return member.generation == *query.generation;
            })) {
            return false;
        }
        // Type and release year are tested separately, so one card may satisfy the type and
        // another the year.
        if (query.typeName && !anyStageCard(view, [&](const EvolutionCardRecord& card) {
                return card.typeName && *card.typeName == *query.typeName;
            })) {
            return false;
        }
        return !query.releaseYear || anyStageCard(view, [&](const EvolutionCardRecord& card) {
            // The query's year is set at this point, so a card without a year cannot match.
            return card.releaseYear == query.releaseYear;
        });
    }

    // The ownership choice, the completion choice and `findMyEvolutions` must all hold, so a pair
    // that contradicts itself, such as allOwned with notStarted, gives no boards.
    static bool matchesOwnership(const EvolutionCompletion& scoped, const EvolutionBrowserQuery& query)
    {
        // With 3 required species, owning 1 or 2 counts as started; owning 0 or all 3 does not.
        const bool started = scoped.ownedSpecies > 0 && scoped.missingSpecies > 0;
        bool owned = true;
        switch (query.ownership) {
        case EvolutionOwnershipFilter::any:
            break;
        case EvolutionOwnershipFilter::anyOwned:
            owned = scoped.ownedSpecies > 0;
            break;
        case EvolutionOwnershipFilter::allOwned:
            owned = scoped.requiredSpecies > 0 && scoped.isChainComplete;
            break;
        case EvolutionOwnershipFilter::missingMembers:
            owned = started;
            break;
        case EvolutionOwnershipFilter::noneOwned:
            owned = scoped.ownedSpecies == 0;
            break;
        }
        bool completed = true;
        switch (query.completion) {
        case EvolutionCompletionFilter::all:
            break;
        case EvolutionCompletionFilter::complete:
            completed = scoped.isChainComplete;
            break;
        case EvolutionCompletionFilter::inProgress:
            completed = scoped.status == EvolutionProgressStatus::inProgress;
            break;
        case EvolutionCompletionFilter::notStarted:
            completed = scoped.status == EvolutionProgressStatus::notStarted;
            break;
        }
        return owned && completed && (!query.findMyEvolutions || started);
    }

    const Storage& m_storage;
};

// Ties of names in the user's order fall back to identifier text, so the choices come out the same every time.
template <typename Option> void sortByName(std::vector<Option>& options)
{
    std::stable_sort(options.begin(), options.end(), [](const Option& lhs, const Option& rhs) {
        const auto order = Text::localizedStandardCompare(lhs.name, rhs.name);
        if (order != 0) {
            return order < 0;
        }
        return EvolutionText::less(lhs.id.rawValue(), rhs.id.rawValue());
    });
}

} // namespace

// Gathers the cards in member order: those filed under the member, then under its species, then
// its preferred card. A card reached by several ways keeps its first place.
Cards Storage::familyCards(const EvolutionFamily& family) const
{
    Cards result;
    const auto add = [&](Card card) {
        // A family tied to a set takes no card from another set, not even a preferred one.
        if (family.setID && !(card->setID == *family.setID)) {
            return;
        }
        const auto& id = card->id.rawValue();
        // Searching the result itself drops repeats without losing the order, at a cost that grows
        // with the square of the family's card count.
        if (std::none_of(result.begin(), result.end(), [&](Card known) { return known->id.rawValue() == id; })) {
            result.push_back(card);
        }
    };
    const auto addFiledUnder = [&](const PokemonID& id) {
        if (const auto found = cardsByPokemon.find(id); found != cardsByPokemon.end()) {
            std::for_each(found->second.begin(), found->second.end(), add);
        }
    };
    for (const auto& member : family.members) {
        addFiledUnder(member.id);
        if (member.speciesPokemonID) {
            addFiledUnder(*member.speciesPokemonID);
        }
        if (member.preferredCardID) {
            // Looked up by its own identifier because it may be filed under another species. One
            // that the index does not hold is skipped.
            if (const auto found = cardsByID.find(*member.preferredCardID); found != cardsByID.end()) {
                add(found->second);
            }
        }
    }
    return result;
}

// Makes one stage for each member, in member order, even if no card stands for it. Later code
// pairs stages and members by index, so none may be left out.
std::vector<Storage::StageCards> Storage::stages(const EvolutionFamily& family, const Cards& familyCards) const
{
    std::vector<StageCards> stages;
    stages.reserve(family.members.size());
    std::vector<EvolutionRepresentativeSelector::Candidate> candidates;
    for (const auto& member : family.members) {
        StageCards stage;
        std::copy_if(familyCards.begin(), familyCards.end(), std::back_inserter(stage.cards),
                     [&](Card card) { return standsFor(*card, member); });
        for (const auto card : stage.cards) {
            if (!card->isMultiSpecies) {
                ++stage.singleSpeciesCards;
                // Counts owned cards and not copies: a card held three times adds 1.
                stage.ownedSingleSpeciesCards += card->ownedQuantity > 0 ? 1 : 0;
            }
        }
        // Collector rank decides, and identifier text settles equal ranks. The candidates for the
        // representative are listed in this order too.
        std::stable_sort(stage.cards.begin(), stage.cards.end(), [&](Card lhs, Card rhs) {
            const auto left = facts(lhs).collectorRank;
            const auto right = facts(rhs).collectorRank;
            if (left != right) {
                return left < right;
            }
            return EvolutionText::less(lhs->id.rawValue(), rhs->id.rawValue());
        });
        if (member.preferredCardID) {
            // The preferred card is taken only if it is in this stage and shows a single species.
            // In a narrower scope it may be missing, and the selector then chooses.
            const auto preferred = std::find_if(stage.cards.begin(), stage.cards.end(), [&](Card card) {
                return card->id == *member.preferredCardID && !card->isMultiSpecies;
            });
            if (preferred != stage.cards.end()) {
                stage.representative = *preferred;
            }
        }
        if (!stage.representative) {
            // The buffer is reused from member to member; without clearing, an earlier member's
            // cards would compete for this stage.
            candidates.clear();
            for (const auto card : stage.cards) {
                const auto& cardFacts = facts(card);
                candidates.push_back(
                    {card, cardFacts.stage, cardFacts.plainNameKey, cardFacts.wordCount, cardFacts.collectorRank});
            }
            // The selector is offered all cards of the stage, multi-species ones included, along
            // with facts the index has already worked out.
            stage.representative =
                EvolutionRepresentativeSelector::choose(candidates, member.name, stageOfLabel(member.stageLabel));
        }
        stages.push_back(std::move(stage));
    }
    return stages;
}

// Tells whether all members have a single-species card and the representatives share one set.
// Other cards of the stages may come from elsewhere. Three representatives from sets A, A and B
// fail; so do three members of which one has no such card, since 2 required stages do not equal 3
// members.
bool Storage::coversEveryMemberFromOneSet(const EvolutionFamily& family, const std::vector<StageCards>& stages)
{
    std::int64_t required = 0;
    const SetID* set = nullptr;
    for (const auto& stage : stages) {
        if (!stage.hasSingleSpeciesCard()) {
            continue;
        }
        ++required;
        // A stage without a representative still counts as required but has no say in the
        // comparison of sets.
        if (stage.representative) {
            if (set && !(*set == stage.representative->setID)) {
                return false;
            }
            set = &stage.representative->setID;
        }
    }
    return required == static_cast<std::int64_t>(family.members.size()) && required >= 2;
}

EvolutionFamilyEvaluation EvolutionCatalogIndex::evaluate(const EvolutionFamily& family,
                                                          const std::optional<SeriesID>& seriesID,
                                                          const std::optional<SetID>& setID) const
{
    // The caller's family may not outlive the evaluation: it keeps a copy, beside the index's cards.
    struct Held {
        std::shared_ptr<const Storage> storage;
        EvolutionFamily family;
    };
    const auto held = std::make_shared<const Held>(Held{m_storage, family});
    // Evaluates the copy in `held` and not the argument, so that the family and species pointers
    // lead into the object passed as owner. Without a position the stages are built anew, even for
    // a family equal to one in the index.
    return Queries::materialized(Queries(*m_storage).evaluate(held->family, std::nullopt, seriesID, setID), held);
}

std::vector<EvolutionFamilyEvaluation> EvolutionCatalogIndex::boards(const EvolutionBrowserQuery& query) const
{
    const Queries queries(*m_storage);
    // Brings the text into search form once for all families. A text whose form comes out empty
    // filters nothing.
    const auto needle = searchForm(query.text);
    struct Board {
        std::size_t position;
        // Where its evaluation is in `result`.
        std::size_t found;
        std::int64_t familyOwned;
        std::int64_t setRank;
        std::size_t nameRank;
    };
    std::vector<Board> boards;
    std::vector<EvolutionFamilyEvaluation> result;
    const std::shared_ptr<const void> owner = m_storage;
    // Evaluated in candidate order, which reads the index's tables front to back; only the keys are sorted.
    const auto consider = [&](std::size_t position) {
        auto view = queries.board(position, query, needle);
        if (!view) {
            return;
        }
        // Without a selected set the ranks are all 0, so sorting by set order then falls back to
        // the name order.
        const auto rank = query.sort == EvolutionSort::setOrder && query.setID ? queries.setOrderRank(*view) : 0;
        // `result.size()` is the index this evaluation takes when it is pushed below, so nothing
        // else may be added to `result` in between.
        boards.push_back({position, result.size(), view->familyOwned, rank, queries.nameRank(position)});
        // Has to run before the view is moved from, since it reads the view's stages.
        auto emphasized = queries.emphasizedSpecies(*view, position, needle);
        result.push_back(Queries::materialized(std::move(*view), owner));
        result.back().emphasizedSpeciesIDs = std::move(emphasized);
    };
    const auto* positions = queries.candidates(query);
    if (positions) {
        std::for_each(positions->begin(), positions->end(), consider);
    } else {
        for (std::size_t position = 0; position < m_storage->families.size(); ++position) {
            consider(position);
        }
    }
    const auto& families = m_storage->families;
    // The name order ends every comparison and ranks no two families alike, so no two boards tie.
    std::sort(boards.begin(), boards.end(), [&](const Board& lhs, const Board& rhs) {
        // A case returns only when its key differs; equal keys break out to the name rank.
        switch (query.sort) {
        case EvolutionSort::name:
            break;
        case EvolutionSort::length: {
            const auto left = families[lhs.position].longestChainLength;
            const auto right = families[rhs.position].longestChainLength;
            if (left != right) {
                return left > right;
            }
            break;
        }
        case EvolutionSort::mostOwned:
            if (lhs.familyOwned != rhs.familyOwned) {
                return lhs.familyOwned > rhs.familyOwned;
            }
            break;
        case EvolutionSort::leastOwned:
            if (lhs.familyOwned != rhs.familyOwned) {
                return lhs.familyOwned < rhs.familyOwned;
            }
            break;
        case EvolutionSort::setOrder:
            if (lhs.setRank != rhs.setRank) {
                return lhs.setRank < rhs.setRank;
            }
            break;
        }
        return lhs.nameRank < rhs.nameRank;
    });
    // Into board order in place: along each cycle of the order every evaluation moves once.
    for (std::size_t start = 0; start < boards.size(); ++start) {
        // Either the evaluation was in place from the start or an earlier cycle put it there,
        // since each filled slot is marked with its own index.
        if (boards[start].found == start) {
            continue;
        }
        // With `found` values 2, 0, 1 the evaluation at 0 is set aside, slot 0 takes the one from
        // 2, slot 2 the one from 1, and slot 1, which wanted 0, gets the one set aside.
        auto held = std::move(result[start]);
        auto slot = start;
        while (boards[slot].found != start) {
            const auto from = boards[slot].found;
            result[slot] = std::move(result[from]);
            boards[slot].found = slot;
            slot = from;
        }
        result[slot] = std::move(held);
        boards[slot].found = slot;
    }
    return result;
}

EvolutionMetrics EvolutionCatalogIndex::metrics(const std::vector<EvolutionFamilyEvaluation>& boards, bool setScoped)
{
    EvolutionMetrics metrics;
    metrics.families = static_cast<std::int64_t>(boards.size());
    for (const auto& board : boards) {
        // For completions made here, complete, in progress and not started exclude each other, so
        // the three totals add up to `families`.
        metrics.complete += board.scoped.isChainComplete ? 1 : 0;
        metrics.inProgress += board.scoped.status == EvolutionProgressStatus::inProgress ? 1 : 0;
        metrics.notStarted += board.scoped.status == EvolutionProgressStatus::notStarted ? 1 : 0;
        metrics.completeThreeStage += board.family().longestChainLength > 2 && board.scoped.isChainComplete ? 1 : 0;
    }
    if (setScoped && metrics.families > 0) {
        // Rounded to the nearest whole percent with halves going up: 2 of 3 gives 67 and 1 of 8
        // gives 13. The test for an empty list also prevents a division by zero.
        metrics.setCompletionPercent = static_cast<std::int64_t>(
            std::llround(static_cast<double>(metrics.complete) / static_cast<double>(metrics.families) * 100.0));
    }
    return metrics;
}

std::vector<EvolutionSeriesOption> EvolutionCatalogIndex::seriesOptions() const
{
    std::vector<EvolutionSeriesOption> options;
    std::unordered_set<SeriesID> seen;
    for (const auto& card : m_storage->cards) {
        // The first card of a series supplies its name; a different name on a later card is
        // ignored.
        if (seen.insert(card.seriesID).second) {
            options.push_back({card.seriesID, card.seriesName});
        }
    }
    sortByName(options);
    return options;
}

std::vector<EvolutionSetOption> EvolutionCatalogIndex::setOptions(const std::optional<SeriesID>& seriesID) const
{
    std::vector<EvolutionSetOption> options;
    std::unordered_set<SetID> seen;
    for (const auto& card : m_storage->cards) {
        // The series is tested first, so a set is marked as seen only by a card that qualifies.
        if ((!seriesID || card.seriesID == *seriesID) && seen.insert(card.setID).second) {
            options.push_back({card.setID, card.setName, card.seriesID});
        }
    }
    sortByName(options);
    return options;
}

std::vector<std::string> EvolutionCatalogIndex::typeNames() const
{
    // Drops exact repeats and fixes a starting order, which the stable sort keeps for names that
    // the user's order ranks alike.
    std::set<std::string> distinct;
    for (const auto& card : m_storage->cards) {
        if (card.typeName) {
            distinct.insert(*card.typeName);
        }
    }
    std::vector<std::string> names(distinct.begin(), distinct.end());
    std::stable_sort(names.begin(), names.end(),
                     [](const auto& lhs, const auto& rhs) { return EvolutionText::localizedLess(lhs, rhs); });
    return names;
}

std::vector<std::int64_t> EvolutionCatalogIndex::generations() const
{
    // Read from the families' members and not from cards, so a generation is listed even if no
    // card shows it. They come out in ascending order.
    std::set<std::int64_t> distinct;
    for (const auto& family : m_storage->families) {
        for (const auto& member : family.members) {
            distinct.insert(member.generation);
        }
    }
    return {distinct.begin(), distinct.end()};
}

std::vector<std::int64_t> EvolutionCatalogIndex::releaseYears() const
{
    // Sorted in descending order, so the newest year comes first.
    std::set<std::int64_t, std::greater<>> distinct;
    for (const auto& card : m_storage->cards) {
        if (card.releaseYear) {
            distinct.insert(*card.releaseYear);
        }
    }
    return {distinct.begin(), distinct.end()};
}

std::vector<EvolutionSetSummary> EvolutionCatalogIndex::setSummaries(const SeriesID& seriesID) const
{
    std::vector<EvolutionSetSummary> summaries;
    // Runs a full board query for each set, in the name order of `setOptions()`. A set without
    // boards gets no line.
    for (const auto& option : setOptions(seriesID)) {
        EvolutionBrowserQuery query;
        // Carried along for completeness of the query; once a set is given, the set alone decides
        // the candidates and the scope.
        query.seriesID = seriesID;
        query.setID = option.id;
        const auto setBoards = boards(query);
        if (setBoards.empty()) {
            continue;
        }
        EvolutionSetSummary summary;
        summary.id = option.id;
        summary.name = option.name;
        summary.seriesID = seriesID;
        summary.familyCount = static_cast<std::int64_t>(setBoards.size());
        summary.completeCount = std::count_if(setBoards.begin(), setBoards.end(),
                                              [](const auto& board) { return board.scoped.isChainComplete; });
        // Takes in the families not yet started as well as those in progress.
        summary.incompleteCount = summary.familyCount - summary.completeCount;
        // The series name and logo come from one card of the set. If none is found, they keep
        // their empty defaults.
        if (const auto logo = m_storage->firstCardOfSet.find(option.id); logo != m_storage->firstCardOfSet.end()) {
            summary.seriesName = logo->second->seriesName;
            summary.logoPath = logo->second->setLogoPath;
            summary.logoURL = logo->second->setLogoURL;
        }
        summaries.push_back(std::move(summary));
    }
    return summaries;
}

} // namespace tessavane
