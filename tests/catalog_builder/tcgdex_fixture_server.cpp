/*
 * Serves a small, fixed card catalog over a local HTTP server and can misbehave on request. The
 * constructor turns the table of sets into series, set and card documents, registers a route for
 * each and only then starts the server. Card routes run a handler that numbers and times every
 * request before choosing between a 429, a dropped connection, a malformed document and the normal
 * one. The control methods change the values those handlers read, so they take effect while the
 * server is running.
 */
#include "catalog_builder/tcgdex_fixture_server.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace tessavane::testing {
namespace {

using nlohmann::json;

// One row of the table from which all documents are derived. A card's number is its position in
// the name list, counted from 1, so inserting a name renumbers the cards after it and shifts their
// index-based properties.
struct FixtureSet {
    const char* id;
    const char* name;
    // Empty: the set's document names no series.
    const char* seriesID;
    const char* seriesName;
    std::vector<const char*> cardNames;
};

const std::vector<FixtureSet>& fixtureSets()
{
    // Order is meaningful here. Cards are indexed straight through all sets: swsh1 takes 0 to 11,
    // ex13 takes 12 to 21 and mep takes 22 to 29. Prices, hit points, variants and the type of the
    // number follow from that index.
    static const std::vector<FixtureSet> sets{
        {"swsh1",
         "Sword & Shield",
         "swsh",
         "Sword & Shield",
         {"Farfetch’d", "Ho-Oh", "Porygon-Z", "Flabébé", "Professor’s Research", "Pokémon Center Lady", "Mr. Mime",
          "Jangmo-o", "Kommo-o", "Zacian V", "Nidoran♀", "Type: Null"}},
        {"ex13",
         "Holon Phantoms",
         "ex",
         "EX",
         {"Latias δ", "Latios δ", "Rayquaza δ", "Pikachu δ", "Mewtwo δ", "Holon’s Castform", "Flygon δ",
          "Basic Fire Energy", "Éclair de Holon", "Gyarados δ"}},
        {"mep",
         "Mega Evolution Promos",
         "",
         "",
         {"Mega Charizard X ex", "Ninja Boy", "Meowth ex", "Sirfetch’d", "Double Turbo Energy", "Chi-Yu", "Ting-Lu",
          "Wo-Chien"}},
    };
    return sets;
}

json seriesRef(const FixtureSet& set)
{
    return json{{"id", set.seriesID}, {"name", set.seriesName}};
}

// Prices under the spellings the API has used over time, one family per card.
json pricing(std::size_t index)
{
    static const std::vector<std::vector<const char*>> spellings{
        {"normal", "holofoil"},
        {"reverse-holofoil", "1st-edition"},
        {"reverseHolofoil", "1stEdition"},
        {"reverse", "unlimited"},
        {"1st-edition-holofoil", "unlimited-holofoil"},
        {"1stEditionHolofoil", "unlimitedHolofoil"},
    };
    json tcgplayer{{"updated", "2024-05-01T00:00:00.000Z"}, {"unit", "USD"}};
    // The remainder picks the spelling family. Card ex13-3 has index 14, and 14 % 6 = 2 gives
    // "reverseHolofoil" and "1stEdition", each with a low price of 14.5.
    for (const auto* key : spellings[index % spellings.size()]) {
        tcgplayer[key] = json{{"lowPrice", 0.5 + static_cast<double>(index)}, {"marketPrice", 1.25}};
    }
    return json{{"tcgplayer", tcgplayer},
                {"cardmarket",
                 {{"updated", "2024-05-01T00:00:00.000Z"},
                  {"unit", "EUR"},
                  {"avg", 1.5},
                  {"trend", 1.75},
                  {"avg-holo", 3.0},
                  {"trend-holo", 2.5}}}};
}

} // namespace

TCGdexFixtureServer::TCGdexFixtureServer()
{
    json seriesList = json::array();
    json setList = json::array();
    for (const auto& set : fixtureSets()) {
        // Only the last series added is compared, so sets of one series must stand next to each
        // other in the table or the series would be listed twice. A set with an empty series id
        // adds none.
        if (*set.seriesID != '\0' && (seriesList.empty() || seriesList.back()["id"] != set.seriesID)) {
            seriesList.push_back(json{{"id", set.seriesID},
                                      {"name", set.seriesName},
                                      {"logo", std::string("https://assets.tcgdex.net/en/") + set.seriesID + "/logo"}});
        }
        const auto count = static_cast<int>(set.cardNames.size());
        setList.push_back(
            json{{"id", set.id}, {"name", set.name}, {"cardCount", {{"total", count}, {"official", count}}}});

        json briefs = json::array();
        for (std::size_t number = 1; number <= set.cardNames.size(); ++number) {
            // The name list counts from 0 and card numbers from 1, so "swsh1-1" is cardNames[0].
            Card card{std::string(set.id) + "-" + std::to_string(number), set.id, set.cardNames[number - 1]};
            briefs.push_back(json{{"id", card.id}, {"localId", std::to_string(number)}, {"name", card.name}});
            m_cards.push_back(std::move(card));
        }
        json document{{"id", set.id},
                      {"name", set.name},
                      {"releaseDate", "2020-02-07"},
                      {"cardCount", {{"total", count}, {"official", count}}},
                      {"legal", {{"standard", false}, {"expanded", true}}},
                      {"cards", briefs}};
        // Without a series the key is left out altogether; it is not sent as null or as an empty
        // object.
        if (*set.seriesID != '\0') {
            document["serie"] = seriesRef(set);
        }
        m_server.route("GET", "/v2/en/sets/" + std::string(set.id), LocalHTTPResponse::text(document.dump()));
    }
    m_server.route("GET", "/v2/en/series", LocalHTTPResponse::text(seriesList.dump()));
    m_server.route("GET", "/v2/en/sets", LocalHTTPResponse::text(setList.dump()));

    for (std::size_t index = 0; index < m_cards.size(); ++index) {
        // The card and its finished document are copied into the handler, because these loop
        // variables are gone when a request arrives.
        const auto card = m_cards[index];
        const auto document = cardDocument(card, index);
        m_server.route("GET", "/v2/en/cards/" + card.id, [this, card, document](const LocalHTTPRequest&) {
            // The increment returns the new value, so the first request is number 1. All cards
            // share the counter.
            const auto count = ++m_cardRequests;
            {
                // The lock covers the times and the rate-limited card, which test threads read
                // through the accessors. The time is noted before an answer is chosen, so refused
                // and dropped requests are recorded as well.
                std::lock_guard lock(m_timesMutex);
                m_cardRequestTimes[card.id].push_back(std::chrono::steady_clock::now());
                // Equality hits a single request: with 3 set, the third gets the 429 and a retry,
                // being a later number, goes through. The initial -1 never matches.
                if (static_cast<long>(count) == m_rateLimited.load()) {
                    m_rateLimitedCard = card.id;
                    auto limited = LocalHTTPResponse::text("{}", 429);
                    limited.headers.push_back({"Retry-After", std::to_string(m_retryAfterSeconds.load())});
                    return limited;
                }
            }
            // A negative value means no limit. With 5, requests 1 to 5 are answered and the sixth
            // is the first to be dropped; with 0 every one is. A request picked for the 429 has
            // already returned above.
            const auto dropAfter = m_dropAfter.load();
            if (dropAfter >= 0 && count > static_cast<std::size_t>(dropAfter)) {
                auto response = LocalHTTPResponse::text(document);
                response.dropConnection = true;
                return response;
            }
            if (card.id == m_malformedCard) {
                return LocalHTTPResponse::text(json{{"id", card.id}, {"localId", "4"}}.dump());
            }
            return LocalHTTPResponse::text(document);
        });
    }
    // Started last, so no client can reach the server before all its routes exist.
    m_server.start();
}

std::string TCGdexFixtureServer::cardDocument(const Card& card, std::size_t index) const
{
    // The search result is dereferenced unchecked: it relies on every card having taken its set id
    // from this same table.
    const auto& set = *std::find_if(fixtureSets().begin(), fixtureSets().end(),
                                    [&](const auto& candidate) { return card.setID == candidate.id; });
    // Everything after the first hyphen is the number, "12" for "swsh1-12". This holds as long as
    // no set id contains a hyphen itself.
    const auto number = card.id.substr(card.id.find('-') + 1);
    // The update time carries an offset, so 12:00 here means 10:00 UTC, while the price times are
    // given in UTC directly.
    json document{
        {"id", card.id},
        {"name", card.name},
        {"image", "https://assets.tcgdex.net/en/" + card.setID + "/" + number},
        {"rarity", "Common"},
        {"illustrator", "Ken Sugimori"},
        {"set",
         {{"id", set.id},
          {"name", set.name},
          {"cardCount", {{"official", set.cardNames.size()}, {"total", set.cardNames.size()}}}}},
        {"variants", {{"normal", true}, {"reverse", index % 2 == 0}, {"holo", false}}},
        {"updated", "2024-05-01T12:00:00+02:00"},
        {"pricing", pricing(index)},
    };
    // Numbers come as texts and as integers.
    document["localId"] = index % 3 == 0 ? json(std::stoi(number)) : json(number);
    // Category is decided by name alone, and a name matching neither test falls through to
    // Pokemon. A new trainer or energy card in the table needs a name these tests catch.
    const bool trainer = card.name.find("Professor") != std::string::npos ||
                         card.name.find("Lady") != std::string::npos || card.name == "Ninja Boy";
    const bool energy = card.name.find("Energy") != std::string::npos;
    if (trainer) {
        document["category"] = "Trainer";
        document["trainerType"] = "Supporter";
        document["effect"] = "Draw 7 cards.";
    } else if (energy) {
        document["category"] = "Energy";
        document["energyType"] = "Special";
    } else {
        document["category"] = "Pokemon";
        // Grows by 10 with the index, so ex13-3 at index 14 has 60 + 140 = 200 hit points.
        document["hp"] = 60 + static_cast<int>(index) * 10;
        // The second type has blanks around it, so a reader that does not trim sees something
        // other than "Fire".
        document["types"] = json::array({"Psychic", " Fire "});
        document["stage"] = "Basic";
        document["attacks"] = json::array({json{{"name", "Tackle"}, {"cost", {"Colorless"}}, {"damage", 20}}});
        document["weaknesses"] = json::array({json{{"type", "Darkness"}, {"value", "×2"}}});
        document["retreat"] = 1;
        document["dexId"] = json::array({25});
    }
    if (card.name == "Rayquaza δ") {
        // As real cards of the era come: a second attack and a Poké-Body without a name.
        document["attacks"].push_back(json{{"cost", {"Grass"}}, {"damage", 10}});
        document["abilities"] = json::array({json{{"type", "Poke-BODY"}}});
    }
    return document.dump();
}

std::string TCGdexFixtureServer::baseURL() const
{
    return m_server.url("/v2");
}

// Counting starts over at zero, also for a pending rate limit, since both controls use one
// counter. The same reset shows in cardRequests().
void TCGdexFixtureServer::dropCardRequestsAfter(std::optional<std::size_t> count)
{
    m_cardRequests = 0;
    m_dropAfter = count ? static_cast<long>(*count) : -1;
}

void TCGdexFixtureServer::rateLimitCardRequest(std::size_t which, int retryAfterSeconds)
{
    m_cardRequests = 0;
    m_retryAfterSeconds = retryAfterSeconds;
    // Stored after the seconds, so a handler that sees the new number also sees the delay
    // belonging to it.
    m_rateLimited = static_cast<long>(which);
}

// Returns a copy made under the lock, as handlers may append while the caller looks at it. A card
// never asked for gives an empty list.
std::vector<std::chrono::steady_clock::time_point> TCGdexFixtureServer::cardRequestTimes(const std::string& id) const
{
    std::lock_guard lock(m_timesMutex);
    const auto found = m_cardRequestTimes.find(id);
    return found == m_cardRequestTimes.end() ? std::vector<std::chrono::steady_clock::time_point>{} : found->second;
}

// Keeps the card of the latest 429; setting a new limit does not clear it.
std::optional<std::string> TCGdexFixtureServer::rateLimitedCard() const
{
    std::lock_guard lock(m_timesMutex);
    return m_rateLimitedCard;
}

void TCGdexFixtureServer::serveMalformedCard(const std::string& id)
{
    m_malformedCard = id;
}

} // namespace tessavane::testing
