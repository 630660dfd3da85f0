#pragma once

#include "foundation/ids/typed_id.h"
#include "models/evolution/evolution_record_fields.h"
#include "models/evolution/evolution_records.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tessavane {

// The choices of the evolution browser's filters. Each case's raw value is its name.
enum class EvolutionBrowseScope { allCatalog, collection, wishlist };
enum class EvolutionCompletionFilter { all, complete, inProgress, notStarted };
enum class EvolutionLengthFilter { all, twoStage, threeStage };
enum class EvolutionOwnershipFilter { any, anyOwned, allOwned, missingMembers, noneOwned };
enum class EvolutionSort { name, length, mostOwned, leastOwned, setOrder };

template <typename Choice> struct EvolutionChoiceCases;

template <> struct EvolutionChoiceCases<EvolutionBrowseScope> {
    static constexpr std::array<std::pair<EvolutionBrowseScope, std::string_view>, 3> all{{
        {EvolutionBrowseScope::allCatalog, "allCatalog"},
        {EvolutionBrowseScope::collection, "collection"},
        {EvolutionBrowseScope::wishlist, "wishlist"},
    }};
};

template <> struct EvolutionChoiceCases<EvolutionCompletionFilter> {
    static constexpr std::array<std::pair<EvolutionCompletionFilter, std::string_view>, 4> all{{
        {EvolutionCompletionFilter::all, "all"},
        {EvolutionCompletionFilter::complete, "complete"},
        {EvolutionCompletionFilter::inProgress, "inProgress"},
        {EvolutionCompletionFilter::notStarted, "notStarted"},
    }};
};

template <> struct EvolutionChoiceCases<EvolutionLengthFilter> {
    static constexpr std::array<std::pair<EvolutionLengthFilter, std::string_view>, 3> all{{
        {EvolutionLengthFilter::all, "all"},
        {EvolutionLengthFilter::twoStage, "twoStage"},
        {EvolutionLengthFilter::threeStage, "threeStage"},
    }};
};

template <> struct EvolutionChoiceCases<EvolutionOwnershipFilter> {
    static constexpr std::array<std::pair<EvolutionOwnershipFilter, std::string_view>, 5> all{{
        {EvolutionOwnershipFilter::any, "any"},
        {EvolutionOwnershipFilter::anyOwned, "anyOwned"},
        {EvolutionOwnershipFilter::allOwned, "allOwned"},
        {EvolutionOwnershipFilter::missingMembers, "missingMembers"},
        {EvolutionOwnershipFilter::noneOwned, "noneOwned"},
    }};
};

template <> struct EvolutionChoiceCases<EvolutionSort> {
    static constexpr std::array<std::pair<EvolutionSort, std::string_view>, 5> all{{
        {EvolutionSort::name, "name"},
        {EvolutionSort::length, "length"},
        {EvolutionSort::mostOwned, "mostOwned"},
        {EvolutionSort::leastOwned, "leastOwned"},
        {EvolutionSort::setOrder, "setOrder"},
    }};
};

// Every case of a choice, in declaration order.
template <typename Choice> std::vector<Choice> allEvolutionChoices()
{
    std::vector<Choice> cases;
    for (const auto& [choice, raw] : EvolutionChoiceCases<Choice>::all) {
        cases.push_back(choice);
    }
    return cases;
}

template <typename Choice> std::string_view evolutionChoiceRawValue(Choice choice)
{
    for (const auto& [candidate, raw] : EvolutionChoiceCases<Choice>::all) {
        if (candidate == choice) {
            return raw;
        }
    }
    return {};
}

// The case whose raw value is exactly the text (case-sensitive, untrimmed); none for any other text.
template <typename Choice> std::optional<Choice> evolutionChoice(std::string_view raw)
{
    for (const auto& [candidate, name] : EvolutionChoiceCases<Choice>::all) {
        if (name == raw) {
            return candidate;
        }
    }
    return std::nullopt;
}

// The browser's filters; a default query filters nothing.
struct EvolutionBrowserQuery {
    std::string text;
    EvolutionBrowseScope scope = EvolutionBrowseScope::allCatalog;
    std::optional<SeriesID> seriesID;
    std::optional<SetID> setID;
    EvolutionCompletionFilter completion = EvolutionCompletionFilter::all;
    EvolutionLengthFilter length = EvolutionLengthFilter::all;
    std::optional<std::string> typeName;
    std::optional<std::int64_t> generation;
    std::optional<std::int64_t> releaseYear;
    EvolutionOwnershipFilter ownership = EvolutionOwnershipFilter::any;
    EvolutionSort sort = EvolutionSort::name;
    // Only families the user has started but not finished.
    bool findMyEvolutions = false;

    auto fields() const
    {
        return std::tie(text, scope, seriesID, setID, completion, length, typeName, generation, releaseYear, ownership,
                        sort, findMyEvolutions);
    }
    TESSAVANE_EVOLUTION_RECORD_EQUALITY(EvolutionBrowserQuery)
};

// The scope a completion was computed for: the whole catalog, one series or one set.
struct EvolutionCompletionKind {
    enum class Scope { global, series, set };

    Scope scope = Scope::global;
    // The series or set identifier; empty for `global`.
    std::string scopeID;

    static EvolutionCompletionKind global() { return {}; }
    static EvolutionCompletionKind series(const SeriesID& id) { return {Scope::series, id.rawValue()}; }
    static EvolutionCompletionKind set(const SetID& id) { return {Scope::set, id.rawValue()}; }
    std::optional<SeriesID> seriesID() const;
    std::optional<SetID> setID() const;

    auto fields() const { return std::tie(scope, scopeID); }
    TESSAVANE_EVOLUTION_RECORD_EQUALITY(EvolutionCompletionKind)
};

// How far the user has got with one family in one scope.
struct EvolutionCompletion {
    EvolutionCompletionKind kind;
    // Stages with a single-species card in the scope, and those of them owned.
    std::int64_t requiredSpecies = 0;
    std::int64_t ownedSpecies = 0;
    std::int64_t missingSpecies = 0;
    // Single-species cards of the required stages, and those of them owned.
    std::int64_t requiredCards = 0;
    std::int64_t ownedCards = 0;
    EvolutionProgressStatus status = EvolutionProgressStatus::notStarted;
    bool isChainComplete = false;
    bool isMasterComplete = false;

    auto fields() const
    {
        return std::tie(kind, requiredSpecies, ownedSpecies, missingSpecies, requiredCards, ownedCards, status,
                        isChainComplete, isMasterComplete);
    }
    TESSAVANE_EVOLUTION_RECORD_EQUALITY(EvolutionCompletion)
};

// One stage of a family as a board shows it. It shares the records it shows with their owner (the index that made
// it, or a body of its own when made from records), so copies stay cheap; it compares by what it shows.
class EvolutionStagePresentation {
public:
    EvolutionStagePresentation();
    EvolutionStagePresentation(EvolutionSpeciesNode species, std::vector<EvolutionCardRecord> cards,
                               std::optional<EvolutionCardRecord> representative);
    // Over records that `owner` keeps alive.
    EvolutionStagePresentation(std::shared_ptr<const void> owner, const EvolutionSpeciesNode* species,
                               std::vector<const EvolutionCardRecord*> cards,
                               const EvolutionCardRecord* representative);
    // Over a card list whose holder also keeps the species and every card alive, so many stages can share the
    // lists an index keeps without copying them.
    EvolutionStagePresentation(std::shared_ptr<const std::vector<const EvolutionCardRecord*>> cards,
                               const EvolutionSpeciesNode* species, const EvolutionCardRecord* representative);

    // The member this stage shows.
    const EvolutionSpeciesNode& species() const { return *m_species; }
    // The species' cards in the evaluated scope, multi-species cards included, in stage order.
    const std::vector<const EvolutionCardRecord*>& cards() const { return *m_cards; }
    // The card whose artwork stands for the stage; none when no card does.
    const EvolutionCardRecord* representative() const { return m_representative; }

    const PokemonID& id() const { return m_species->id; }
    std::vector<const EvolutionCardRecord*> singleSpeciesCards() const;
    // A copy of a single-species card is owned; multi-species cards never own a stage.
    bool isOwned() const;
    // Copies of the single-species cards; a negative quantity counts as none.
    std::int64_t ownedQuantity() const;

    friend bool operator==(const EvolutionStagePresentation& lhs, const EvolutionStagePresentation& rhs);

private:
    // Keeps everything the stage points at alive.
    std::shared_ptr<const std::vector<const EvolutionCardRecord*>> m_cards;
    const EvolutionSpeciesNode* m_species;
    const EvolutionCardRecord* m_representative = nullptr;
};

// One family evaluated for one scope: one board of the browser. Shares its family like its stages do.
class EvolutionFamilyEvaluation {
public:
    EvolutionFamilyEvaluation();
    explicit EvolutionFamilyEvaluation(EvolutionFamily family);
    // Over a family that `owner` keeps alive.
    EvolutionFamilyEvaluation(std::shared_ptr<const void> owner, const EvolutionFamily* family);

    const EvolutionFamily& family() const { return *m_family; }
    const std::string& id() const { return m_family->id; }
    // The representatives of the stages not owned, in stage order, repeats kept; wishlisted cards included.
    std::vector<CardID> missingWishlistCardIDs() const;

    std::vector<EvolutionStagePresentation> stages;
    // In the selected set, else series, else the whole catalog.
    EvolutionCompletion scoped;
    EvolutionCompletion global;
    std::int64_t familyOwned = 0;
    std::int64_t familySpecies = 0;
    // The species that match the search text.
    std::unordered_set<PokemonID> emphasizedSpeciesIDs;

    friend bool operator==(const EvolutionFamilyEvaluation& lhs, const EvolutionFamilyEvaluation& rhs);

private:
    std::shared_ptr<const void> m_owner;
    const EvolutionFamily* m_family;
};

// One set's line in a series overview.
struct EvolutionSetSummary {
    SetID id;
    std::string name;
    SeriesID seriesID;
    std::string seriesName;
    std::int64_t familyCount = 0;
    std::int64_t completeCount = 0;
    std::int64_t incompleteCount = 0;
    std::string logoPath;
    std::optional<std::string> logoURL;

    auto fields() const
    {
        return std::tie(id, name, seriesID, seriesName, familyCount, completeCount, incompleteCount, logoPath, logoURL);
    }
    TESSAVANE_EVOLUTION_RECORD_EQUALITY(EvolutionSetSummary)
};

// The totals over a list of boards.
struct EvolutionMetrics {
    std::int64_t families = 0;
    std::int64_t complete = 0;
    std::int64_t inProgress = 0;
    std::int64_t notStarted = 0;
    std::int64_t completeThreeStage = 0;
    // Only for a list of one set that is not empty.
    std::optional<std::int64_t> setCompletionPercent;

    auto fields() const
    {
        return std::tie(families, complete, inProgress, notStarted, completeThreeStage, setCompletionPercent);
    }
    TESSAVANE_EVOLUTION_RECORD_EQUALITY(EvolutionMetrics)
};

struct EvolutionSeriesOption {
    SeriesID id;
    std::string name;

    auto fields() const { return std::tie(id, name); }
    TESSAVANE_EVOLUTION_RECORD_EQUALITY(EvolutionSeriesOption)
};

struct EvolutionSetOption {
    SetID id;
    std::string name;
    SeriesID seriesID;

    auto fields() const { return std::tie(id, name, seriesID); }
    TESSAVANE_EVOLUTION_RECORD_EQUALITY(EvolutionSetOption)
};

struct EvolutionArtworkIdentity {
    // True when the card's own artwork paths read back as this card: the picture shown is the card's.
    static bool matchesDisplayedCard(const EvolutionCardRecord& card);
};

} // namespace tessavane

TESSAVANE_EVOLUTION_RECORD_HASH(tessavane::EvolutionBrowserQuery)
TESSAVANE_EVOLUTION_RECORD_HASH(tessavane::EvolutionCompletionKind)
TESSAVANE_EVOLUTION_RECORD_HASH(tessavane::EvolutionCompletion)
template <> struct std::hash<tessavane::EvolutionStagePresentation> {
    std::size_t operator()(const tessavane::EvolutionStagePresentation& stage) const;
};
template <> struct std::hash<tessavane::EvolutionFamilyEvaluation> {
    std::size_t operator()(const tessavane::EvolutionFamilyEvaluation& evaluation) const;
};
TESSAVANE_EVOLUTION_RECORD_HASH(tessavane::EvolutionSetSummary)
TESSAVANE_EVOLUTION_RECORD_HASH(tessavane::EvolutionMetrics)
TESSAVANE_EVOLUTION_RECORD_HASH(tessavane::EvolutionSeriesOption)
TESSAVANE_EVOLUTION_RECORD_HASH(tessavane::EvolutionSetOption)
