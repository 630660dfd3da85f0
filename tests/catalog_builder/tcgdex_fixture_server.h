#pragma once

#include "support/local_http_server.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tessavane::testing {

// A small card API of the TCGdex shape on 127.0.0.1: two series, three sets (one without a series) and thirty cards
// with awkward names ("’", "-", "δ", accents), a trainer without hit points, numbers as texts and as integers, an
// attack and an ability without a name (ex13-3), and prices under every key spelling the API uses.
class TCGdexFixtureServer {
public:
    struct Card {
        std::string id;
        std::string setID;
        std::string name;
    };

    TCGdexFixtureServer();

    // "http://127.0.0.1:<port>/v2".
    std::string baseURL() const;
    const std::vector<Card>& cards() const { return m_cards; }
    LocalHTTPServer& http() { return m_server; }

    // From the next card request on, every card request past the first `count` has its connection dropped
    // half-way; none lifts that.
    void dropCardRequestsAfter(std::optional<std::size_t> count);
    // The `which`-th card request from now on (from 1) is answered 429 with "Retry-After: <seconds>".
    void rateLimitCardRequest(std::size_t which, int retryAfterSeconds);
    // When each request for the card arrived, in order.
    std::vector<std::chrono::steady_clock::time_point> cardRequestTimes(const std::string& id) const;
    // The card of the request answered 429, once it was.
    std::optional<std::string> rateLimitedCard() const;
    // The card's document lacks its name, which every card has.
    void serveMalformedCard(const std::string& id);
    std::size_t cardRequests() const { return m_cardRequests.load(); }

private:
    std::string cardDocument(const Card& card, std::size_t index) const;

    LocalHTTPServer m_server;
    std::vector<Card> m_cards;
    std::atomic<std::size_t> m_cardRequests{0};
    std::atomic<long> m_dropAfter{-1};
    std::string m_malformedCard;
    std::atomic<long> m_rateLimited{-1};
    std::atomic<int> m_retryAfterSeconds{0};
    mutable std::mutex m_timesMutex;
    std::map<std::string, std::vector<std::chrono::steady_clock::time_point>> m_cardRequestTimes;
    std::optional<std::string> m_rateLimitedCard;
};

} // namespace tessavane::testing
