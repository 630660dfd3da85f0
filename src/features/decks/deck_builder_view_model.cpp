/*
 * Holds one deck in memory and carries its edits, card search and rule check between the page and
 * the repositories. An edit changes m_deck first, so deckChanged goes out before anything is
 * written; edit() then has save() store the deck, take over the stored copy and validate it.
 * Repository calls run in onWorker() on copies of what they need. The model can be deleted during
 * such a wait, so coroutines test a QPointer to it before using members again. Failed reads in
 * load(), validate() and search() become empty results, while a failure in save() travels through
 * edit() to the caller.
 */
#include "features/decks/deck_builder_view_model.h"

#include "data/repositories/deck_repository.h"
#include "data/repositories/search_repository.h"
#include "foundation/ids/uuid.h"
#include "foundation/text/text_folding.h"
#include "models/decks/deck_card_kinds.h"
#include "services/decks/deck_rules_engine.h"
#include "ui/concurrency/worker_call.h"

#include <QCoroFuture>
#include <QPointer>
#include <QPromise>

#include <algorithm>
#include <exception>

namespace tessavane {
namespace {

// Ends an edit's turn however the edit ends.
struct BuilderEditTurn {
    std::shared_ptr<QPromise<void>> promise;
    ~BuilderEditTurn() { promise->finish(); }
};

} // namespace

DeckBuilderViewModel::DeckBuilderViewModel(BattleDeck deck, DeckScreenDependencies dependencies,
                                           std::shared_ptr<SearchRepository> search, QObject* parent)
    : QObject(parent)
    , m_deck(std::move(deck))
    , m_dependencies(std::move(dependencies))
    , m_search(std::move(search))
{
}

DeckBuilderViewModel::~DeckBuilderViewModel() = default;

std::string DeckBuilderViewModel::countText() const
{
    // Until load() has read the format the fallback counts, so a deck of 12 cards shows "12 / 60".
    const std::int64_t size = m_format ? m_format->deckSize : fallbackDeckSize;
    return std::to_string(m_deck.totalCards()) + " / " + std::to_string(size);
}

std::vector<BattleDeckCard> DeckBuilderViewModel::lines(CardFamily family) const
{
    std::vector<BattleDeckCard> result;
    std::copy_if(m_deck.cards.begin(), m_deck.cards.end(), std::back_inserter(result),
                 [family](const BattleDeckCard& line) { return line.family == family; });
    return result;
}

void DeckBuilderViewModel::setDeck(BattleDeck deck)
{
    if (deck != m_deck) {
        m_deck = std::move(deck);
        emit deckChanged();
    }
}

void DeckBuilderViewModel::setValidation(std::optional<DeckValidationResult> validation)
{
    if (validation != m_validation) {
        m_validation = std::move(validation);
        emit validationChanged();
    }
}

void DeckBuilderViewModel::setResults(std::vector<CatalogCardSummary> results)
{
    if (results != m_results) {
        m_results = std::move(results);
        emit resultsChanged();
    }
}

QCoro::Task<void> DeckBuilderViewModel::load()
{
    const QPointer<DeckBuilderViewModel> self(this);
    auto work1 = onWorker([decks = m_dependencies.decks, id = m_deck.formatID] {
        try {
            return decks->battleFormat(id);
        } catch (...) {
            // A format that cannot be read becomes an empty one: validate() then returns at once,
            // but the search still runs.
            return std::optional<BattleFormat>();
        }
    });
    auto format = co_await std::move(work1);
    if (!self) {
        co_return;
    }
    m_format = std::move(format);
    co_await validate();
    if (self) {
        co_await search();
    }
}

QCoro::Task<void> DeckBuilderViewModel::validate()
{
    // Nothing can be checked without a format; m_validation keeps the value it had.
    if (!m_format) {
        co_return;
    }
    const QPointer<DeckBuilderViewModel> self(this);
    std::optional<DeckOwnershipSnapshot> snapshot;
    if (m_ownedOnly) {
        auto work2 = onWorker([decks = m_dependencies.decks] {
            try {
                return std::optional(decks->deckOwnershipSnapshot());
            } catch (...) {
                // If the owned cards cannot be read, the deck is validated without them instead of
                // not at all.
                return std::optional<DeckOwnershipSnapshot>();
            }
        });
        snapshot = co_await std::move(work2);
        if (!self) {
            co_return;
        }
    }
    // Reads m_deck after the wait, so the result belongs to the deck as it is now and not as it
    // was when the snapshot was asked for.
    setValidation(snapshot ? DeckRulesEngine().validate(m_deck, *m_format, *snapshot)
                           : DeckRulesEngine().validate(m_deck, *m_format));
}

SearchQuery DeckBuilderViewModel::searchQuery() const
{
    SearchQuery query;
    query.text = m_queryText;
    query.ownedOnly = m_ownedOnly ? std::optional(true) : std::nullopt;
    query.supertype = CardFamilyResolver::catalogSupertype(m_familyFilter);
    // A paper deck never takes a digital-only card.
    query.excludedProviderSeriesIDs.assign(std::begin(DeckCardKinds::digitalOnlySeriesIDs),
                                           std::end(DeckCardKinds::digitalOnlySeriesIDs));
    query.limit = searchLimit;
    query.offset = 0;
    return query;
}

QCoro::Task<void> DeckBuilderViewModel::search()
{
    // Counted up before the blank check, so clearing the text also outdates a search still
    // running. If search 5 is under way and the text is cleared, this becomes 6 and the list is
    // emptied; when 5 comes back it no longer matches and is dropped.
    const std::uint64_t generation = ++m_searchGeneration;
    const SearchQuery query = searchQuery();
    if (Text::isBlank(query.text) || !m_search) {
        setResults({});
        co_return;
    }
    const QPointer<DeckBuilderViewModel> self(this);
    auto work3 = onWorker([search = m_search, query] {
        try {
            return search->search(query);
        } catch (...) {
            return std::vector<CatalogCardSummary>();
        }
    });
    auto results = co_await std::move(work3);
    // A newer search owns the results.
    if (self && generation == m_searchGeneration) {
        setResults(std::move(results));
    }
}

// Edits form a chain of futures. A new edit takes the previous one's future and puts its own into
// m_lastEdit before it first waits, so of three quick edits the third waits for the second and the
// second for the first. Moving the wait ahead of that exchange would let two edits follow the same
// predecessor and overlap.
QCoro::Task<void> DeckBuilderViewModel::edit(std::function<QCoro::Task<bool>()> change)
{
    const QPointer<DeckBuilderViewModel> self(this);
    const std::optional<QFuture<void>> previous = m_lastEdit;
    const BuilderEditTurn turn{std::make_shared<QPromise<void>>()};
    turn.promise->start();
    m_lastEdit = turn.promise->future();
    if (previous && !previous->isFinished()) {
        co_await *previous;
    }
    if (!self) {
        co_return;
    }
    // Taken after the wait, so that undoing this edit keeps what the earlier ones changed.
    const std::vector<BattleDeckCard> linesBefore = m_deck.cards;
    const std::string nameBefore = m_deck.name;
    std::exception_ptr failure;
    try {
        // A change that returns false altered nothing, and nothing is written.
        if (co_await change() && self) {
            co_await save();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_return;
    }
    if (self) {
        // Only the lines and the name go back; other fields stay as they are in m_deck. When the
        // write itself fails, validate() has not run yet, so m_validation still fits the restored
        // lines.
        BattleDeck restored = m_deck;
        restored.cards = linesBefore;
        restored.name = nameBefore;
        setDeck(std::move(restored));
    }
    std::rethrow_exception(failure);
}

QCoro::Task<void> DeckBuilderViewModel::add(CatalogCardSummary card)
{
    const QPointer<DeckBuilderViewModel> self(this);
    // edit() keeps this closure in its own parameter while it runs, so the captures stay valid
    // across the wait inside.
    auto editing6 = edit([this, self, card]() -> QCoro::Task<bool> {
        BattleDeck changed = m_deck;
        const auto found = std::find_if(changed.cards.begin(), changed.cards.end(),
                                        [&](const BattleDeckCard& line) { return line.cardID == card.id; });
        if (found != changed.cards.end()) {
            // A further copy of a card already in the deck raises its line, up to the limit: 3
            // becomes 4, and 4 stays 4.
            found->quantity = std::min(found->quantity + 1, addedCopyLimit);
            setDeck(std::move(changed));
            co_return true;
        }
        auto work4 = onWorker([decks = m_dependencies.decks, id = card.id] {
            try {
                return decks->gameplayIdentityID(id);
            } catch (...) {
                // A failed lookup does not stop the add; the line goes in without an identity.
                return std::optional<GameplayIdentityID>();
            }
        });
        auto identity = co_await std::move(work4);
        if (!self) {
            co_return false;
        }
        changed = m_deck;
        BattleDeckCard line;
        line.id = BattleDeckCardID(UUID::random().lowercasedString());
        line.deckID = changed.id;
        line.cardID = card.id;
        line.gameplayIdentityID = std::move(identity);
        line.quantity = 1;
        // Puts the line last: with 12 lines in the deck it gets 12.
        line.displayOrder = static_cast<std::int64_t>(changed.cards.size());
        line.name = card.name;
        line.family = CardFamilyResolver::effectiveFamily(card.supertype, card.name);
        line.setStandardLegal = true;
        line.setExpandedLegal = true;
        changed.cards.push_back(std::move(line));
        setDeck(std::move(changed));
        co_return true;
    });
    co_await std::move(editing6);
}

QCoro::Task<void> DeckBuilderViewModel::changeQuantity(BattleDeckCard line, std::int64_t delta)
{
    auto editing7 = edit([this, line, delta]() -> QCoro::Task<bool> {
        BattleDeck changed = m_deck;
        // Only the id of the passed line counts; the quantity comes from the current deck. Two
        // quick clicks on minus for a line of 3 therefore end at 1, even if both passed the same
        // old copy.
        const auto found = std::find_if(changed.cards.begin(), changed.cards.end(),
                                        [&](const BattleDeckCard& entry) { return entry.id == line.id; });
        if (found == changed.cards.end()) {
            co_return false;
        }
        const std::int64_t quantity = found->quantity + delta;
        // Taking the last copy away removes the line, so no line is left with a quantity of 0 or
        // less.
        if (quantity < 1) {
            changed.cards.erase(found);
        } else {
            found->quantity = quantity;
        }
        setDeck(std::move(changed));
        co_return true;
    });
    co_await std::move(editing7);
}

QCoro::Task<void> DeckBuilderViewModel::rename(std::string name)
{
    auto editing8 = edit([this, name]() -> QCoro::Task<bool> {
        BattleDeck changed = m_deck;
        changed.name = name;
        setDeck(std::move(changed));
        co_return true;
    });
    co_await std::move(editing8);
}

QCoro::Task<void> DeckBuilderViewModel::save()
{
    const QPointer<DeckBuilderViewModel> self(this);
    // Copies the deck for the worker and does the write and the read back in one call. Nothing is
    // caught here, because edit() needs the exception to restore the deck.
    auto work5 = onWorker([decks = m_dependencies.decks, deck = m_deck] {
        decks->upsertBattleDeck(deck, true);
        return decks->battleDeck(deck.id);
    });
    auto stored = co_await std::move(work5);
    if (!self) {
        co_return;
    }
    // If nothing is read back, the edited deck stays and is validated as it is.
    if (stored) {
        setDeck(std::move(*stored));
    }
    co_await validate();
}

} // namespace tessavane
