#pragma once

#include <memory>

namespace tessavane {

class CoreWiring;
class DeckRepository;

// Saved decks over the application's database, listed with the statuses of the deck rules.
class DeckWiring {
public:
    explicit DeckWiring(const CoreWiring& core);
    ~DeckWiring();
    DeckWiring(const DeckWiring&) = delete;
    DeckWiring& operator=(const DeckWiring&) = delete;

    const std::shared_ptr<DeckRepository>& decks() const { return m_decks; }

private:
    std::shared_ptr<DeckRepository> m_decks;
};

} // namespace tessavane
