#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/notifications/notification_center.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tessavane {

class SQLiteCardRepository;
class SQLiteDatabase;

// What a card details page reaches: the repository facade and the database under it for its reads and writes, the
// notification center its observers listen on, and the services of its actions.
struct CardDetailsDependencies {
    std::shared_ptr<SQLiteCardRepository> store;
    std::shared_ptr<SQLiteDatabase> database;
    NotificationCenter* notifications = &NotificationCenter::shared();
    // Root address of the web search that marketplace links fall back to.
    std::string webSearchEndpoint = "https://duckduckgo.com";
    // Saved decks that hold the card or another print of it; until decks can be read, left empty: no decks.
    std::function<std::int64_t(const CardID&)> savedDeckCount;
};

} // namespace tessavane
