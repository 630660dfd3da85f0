#pragma once

#include "features/decks/deck_explaining.h"
#include "features/decks/deck_recommending.h"
#include "foundation/time/iso8601.h"

#include <chrono>
#include <functional>
#include <memory>

namespace tessavane {

class CompetitiveDeckProvider;
class DeckRepository;
class SQLiteCardRepository;
class SQLiteDatabase;

// What the Decks page, the deck builder and the deck details page reach. Every call on the repositories blocks and
// runs on a worker thread.
struct DeckScreenDependencies {
    std::shared_ptr<DeckRepository> decks;
    // The card search, the build-around card's detail and the wishlist.
    std::shared_ptr<SQLiteCardRepository> store;
    // The competitive refresh writes its cache here.
    std::shared_ptr<SQLiteDatabase> database;
    // None: the Decks page shows generation as unavailable.
    std::shared_ptr<DeckRecommending> recommender;
    // None: a stored deck shows no explanation.
    std::shared_ptr<DeckExplaining> explainer;
    // A new provider, with its own client, for each competitive refresh; none: the refresh fails.
    std::function<std::shared_ptr<CompetitiveDeckProvider>()> makeCompetitiveProvider;
    std::function<Timestamp()> now = [] { return Timestamp(std::chrono::system_clock::now()); };
};

} // namespace tessavane
