#pragma once

#include "features/decks/deck_route.h"
#include "features/decks/deck_screen_dependencies.h"
#include "models/decks/battle_deck.h"
#include "models/decks/battle_format.h"
#include "models/decks/deck_consistency_report.h"
#include "models/decks/deck_ownership_snapshot.h"
#include "models/decks/deck_recommendation.h"
#include "models/decks/deck_validation.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

// One deck in full, stored or recommended: its format, its validation against the format and the collection, the
// owned copies, the missing cards, an explanation and the seeded opening simulation. Reads on worker threads, and
// runs the validation and the simulation there too. A publication signals only when its value changes. Main thread
// only.
class DeckDetailsViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr int simulationTrials = 1500;
    static constexpr std::uint64_t simulationSeed = 42;

    DeckDetailsViewModel(DeckDetailsSource source, DeckScreenDependencies dependencies, QObject* parent = nullptr);

    const DeckDetailsSource& source() const { return m_source; }
    const std::optional<BattleDeck>& deck() const { return m_deck; }
    const std::optional<BattleFormat>& format() const { return m_format; }
    const std::optional<DeckValidationResult>& validation() const { return m_validation; }
    const std::optional<DeckOwnershipSnapshot>& ownership() const { return m_ownership; }
    const std::optional<DeckExplanation>& explanation() const { return m_explanation; }
    const std::optional<DeckConsistencyReport>& consistency() const { return m_consistency; }
    const std::vector<DeckMissingCard>& missing() const { return m_missing; }

    // The deck's copies the user owns, each line counted at most to its quantity; 0 without deck or snapshot.
    std::int64_t ownedCount() const;
    // One entry per line the collection does not cover, in deck order; empty without deck or snapshot.
    std::vector<DeckMissingCard> missingCards() const;
    // The owned copies of one line: by identity when the snapshot knows it, else by card.
    std::int64_t owned(const BattleDeckCard& line) const;

    // Never throws; a deck that cannot be read ends the load with nothing changed.
    QCoro::Task<void> load();
    // Stores the shown deck as a new deck under new ids and shows it; throws the store's error.
    QCoro::Task<void> saveRecommendation();
    // Puts each missing card on the default wishlist; a card already there keeps its entry. Throws the first
    // failure once every other entry has been written.
    QCoro::Task<void> addMissingToWishlist();

signals:
    void changed();

private:
    struct Loaded;
    void publish(Loaded loaded);

    DeckDetailsSource m_source;
    DeckScreenDependencies m_dependencies;
    std::optional<BattleDeck> m_deck;
    std::optional<BattleFormat> m_format;
    std::optional<DeckValidationResult> m_validation;
    std::optional<DeckOwnershipSnapshot> m_ownership;
    std::optional<DeckExplanation> m_explanation;
    std::optional<DeckConsistencyReport> m_consistency;
    std::vector<DeckMissingCard> m_missing;
};

} // namespace tessavane
