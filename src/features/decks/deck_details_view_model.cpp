/*
 * Collects what the details page shows about one deck and keeps the last published state. A load
 * copies what it needs out of the model, reads and computes in a single worker call, and passes
 * the result to publish, which compares it with the members. The free helpers take the deck and
 * the snapshot as arguments, so the worker and the public getters count copies by the same rule.
 * Both write methods work from the published state, so a load has to finish before they have
 * anything to write.
 */
#include "features/decks/deck_details_view_model.h"

#include "data/repositories/deck_repository.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_wishlist_repository.h"
#include "features/decks/deck_library_writes.h"
#include "foundation/localization/l10n.h"
#include "services/decks/deck_rules_engine.h"
#include "services/decks/deck_setup_simulator.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>

#include <algorithm>

namespace tessavane {
namespace {

std::int64_t detailsOwnedCopies(const std::optional<DeckOwnershipSnapshot>& ownership, const BattleDeckCard& line)
{
    return ownership ? ownership->owned(line) : 0;
}

std::int64_t detailsOwnedCountOf(const std::optional<BattleDeck>& deck,
                                 const std::optional<DeckOwnershipSnapshot>& ownership)
{
    if (!deck || !ownership) {
        return 0;
    }
    std::int64_t total = 0;
    for (const BattleDeckCard& line : deck->cards) {
        // Surplus copies don't count: 6 owned for a line of 4 add 4, and 1 owned for a line of 3
        // adds 1, which makes 5.
        total += std::min(detailsOwnedCopies(ownership, line), line.quantity);
    }
    return total;
}

std::vector<DeckMissingCard> detailsMissingCardsOf(const std::optional<BattleDeck>& deck,
                                                   const std::optional<DeckOwnershipSnapshot>& ownership)
{
    std::vector<DeckMissingCard> result;
    // Without a snapshot nothing is known to be missing, so the list is empty even though the
    // owned count is 0 then.
    if (!deck || !ownership) {
        return result;
    }
    for (const BattleDeckCard& line : deck->cards) {
        // A line of 4 with 1 owned is missing 3; with 6 owned the result is -2 and the line is
        // skipped.
        const std::int64_t missing = line.quantity - detailsOwnedCopies(ownership, line);
        if (missing <= 0) {
            continue;
        }
        DeckMissingCard entry;
        entry.cardID = line.cardID;
        entry.identityID = line.gameplayIdentityID;
        entry.name = line.name.empty() ? L10n::text("decks.unavailable_card") : line.name;
        entry.missing = missing;
        result.push_back(std::move(entry));
    }
    return result;
}

// The identity of the first line playing the primary attacker, whether or not that line has one.
std::optional<GameplayIdentityID> detailsPrimaryAttackerIdentity(const BattleDeck& deck)
{
    for (const BattleDeckCard& line : deck.cards) {
        if (std::find(line.roles.begin(), line.roles.end(), BattleCardRole::primaryAttacker) != line.roles.end()) {
            return line.gameplayIdentityID;
        }
    }
    return std::nullopt;
}

template <typename Value, typename Read> std::optional<Value> detailsNoneOnFailure(Read read)
{
    // Any exception becomes an empty value, so a failed format or ownership read still lets the
    // load publish the deck.
    try {
        return read();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

struct DeckDetailsViewModel::Loaded {
    BattleDeck deck;
    std::optional<BattleFormat> format;
    std::optional<DeckOwnershipSnapshot> ownership;
    std::optional<DeckValidationResult> validation;
    std::optional<DeckExplanation> explanation;
    std::vector<DeckMissingCard> missing;
    DeckConsistencyReport consistency;
};

DeckDetailsViewModel::DeckDetailsViewModel(DeckDetailsSource source, DeckScreenDependencies dependencies,
                                           QObject* parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_dependencies(std::move(dependencies))
{
}

std::int64_t DeckDetailsViewModel::ownedCount() const
{
    return detailsOwnedCountOf(m_deck, m_ownership);
}

std::vector<DeckMissingCard> DeckDetailsViewModel::missingCards() const
{
    return detailsMissingCardsOf(m_deck, m_ownership);
}

std::int64_t DeckDetailsViewModel::owned(const BattleDeckCard& line) const
{
    return detailsOwnedCopies(m_ownership, line);
}

QCoro::Task<void> DeckDetailsViewModel::load()
{
    // The model can be destroyed while the coroutine waits, so this pointer is checked before a
    // member is touched again.
    const QPointer<DeckDetailsViewModel> self(this);
    std::optional<BattleDeck> deck;
    std::optional<DeckExplanation> explanation = m_explanation;
    std::vector<DeckMissingCard> missing = m_missing;
    if (const auto* recommendation = std::get_if<DeckRecommendation>(&m_source)) {
        deck = recommendation->deck;
        // Setting an explanation here keeps the worker from asking the explainer, so a
        // recommendation shows its own reasons.
        explanation = DeckExplanation{};
        explanation->bullets = recommendation->reasons;
        missing = recommendation->missingCards;
    }
    // Copied out so that the worker holds the services itself and doesn't reach into the model,
    // which may be gone while it runs.
    const auto decks = m_dependencies.decks;
    const auto explainer = m_dependencies.explainer;
    // The source holds an id exactly when no deck was taken from it above, so this get can't
    // throw.
    const std::optional<BattleDeckID> savedID = deck ? std::nullopt : std::optional(std::get<BattleDeckID>(m_source));
    // Everything from the read to the simulation runs off this thread.
    auto work1 = onWorker([decks, explainer, savedID, deck, explanation, missing]() mutable {
        if (savedID) {
            deck = detailsNoneOnFailure<BattleDeck>([&] { return decks->battleDeck(*savedID); });
        }
        if (!deck) {
            return std::optional<Loaded>();
        }
        Loaded result;
        result.deck = std::move(*deck);
        result.format = detailsNoneOnFailure<BattleFormat>([&] { return decks->battleFormat(result.deck.formatID); });
        result.ownership = detailsNoneOnFailure<DeckOwnershipSnapshot>([&] { return decks->deckOwnershipSnapshot(); });
        // Without a format there is nothing to validate against; without ownership the deck is
        // still checked against the format alone.
        if (result.format) {
            result.validation = result.ownership
                                    ? DeckRulesEngine().validate(result.deck, *result.format, *result.ownership)
                                    : DeckRulesEngine().validate(result.deck, *result.format);
        }
        const std::optional<BattleDeck> shown = result.deck;
        result.explanation = explanation;
        if (!result.explanation && explainer) {
            result.explanation = explainer->explain(result.deck, detailsOwnedCountOf(shown, result.ownership),
                                                    detailsMissingCardsOf(shown, result.ownership), 0);
        }
        result.missing = missing.empty() ? detailsMissingCardsOf(shown, result.ownership) : std::move(missing);
        // Trials and seed are constants, so reloading the same deck gives the simulator the same
        // inputs.
        const DeckSetupSimulator simulator{simulationTrials, simulationSeed};
        result.consistency = simulator.simulate(result.deck, detailsPrimaryAttackerIdentity(result.deck));
        return std::optional(std::move(result));
    });
    auto loaded = co_await std::move(work1);
    if (self && loaded) {
        publish(std::move(*loaded));
    }
}

// The signal goes out once, after the last assignment, so a listener doesn't run while fields are
// still being replaced.
void DeckDetailsViewModel::publish(Loaded loaded)
{
    bool differs = false;
    const auto assign = [&differs](auto& field, auto value) {
        if (!(field == value)) {
            field = std::move(value);
            differs = true;
        }
    };
    assign(m_deck, std::optional(std::move(loaded.deck)));
    assign(m_format, std::move(loaded.format));
    assign(m_ownership, std::move(loaded.ownership));
    // A load without a validation, as when the format can't be read, keeps the previous result,
    // whereas the format itself is emptied.
    if (loaded.validation) {
        assign(m_validation, std::move(loaded.validation));
    }
    assign(m_explanation, std::move(loaded.explanation));
    assign(m_missing, std::move(loaded.missing));
    assign(m_consistency, std::optional(std::move(loaded.consistency)));
    if (differs) {
        emit changed();
    }
}

QCoro::Task<void> DeckDetailsViewModel::saveRecommendation()
{
    if (!m_deck) {
        co_return;
    }
    BattleDeck copy = recommendationDeckCopy(*m_deck);
    const QPointer<DeckDetailsViewModel> self(this);
    // The worker gets its own copy, leaving the local one whole to be shown afterwards. If the
    // write throws, the lines after the await don't run and the shown deck stays as it was.
    auto work2 = onWorker([decks = m_dependencies.decks, copy] { decks->upsertBattleDeck(copy, true); });
    co_await std::move(work2);
    if (self && m_deck != copy) {
        m_deck = std::move(copy);
        emit changed();
    }
}

QCoro::Task<void> DeckDetailsViewModel::addMissingToWishlist()
{
    // Takes the published list by value instead of counting again. No member is used after the
    // await, so the model's lifetime needs no check here.
    auto work3 = onWorker([store = m_dependencies.store, missing = m_missing] {
        addMissingCardsToWishlist(*store->wishlist(), missing);
    });
    co_await std::move(work3);
}

} // namespace tessavane
