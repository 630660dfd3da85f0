/*
 * Turns web responses into tournament and standing records. Both public calls build a URL from the
 * trimmed base address, fetch the body through the shared HTTP client and pass it to readList,
 * which parses it and applies one mapping function per array element. The small readers at the top
 * treat null and absent keys alike and throw on a wrong type; readList catches that exception,
 * logs it and throws a single provider error instead. Failures of the fetch itself happen outside
 * readList and pass through unchanged.
 */
#include "data/providers/competitive/limitless_competitive_deck_provider.h"

#include "foundation/errors/app_error.h"
#include "foundation/json/json_coding.h"
#include "foundation/network/http_client.h"
#include "foundation/network/url_reference.h"
#include "foundation/text/percent_encoding.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

namespace tessavane {
namespace {

// A body that does not read as the expected list; the message names what was wrong.
class MalformedLimitlessBody : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Null and absent alike; another type than a string fails the body.
std::optional<std::string> optionalText(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        throw MalformedLimitlessBody(std::string("Expected a string for ") + key);
    }
    return found->get<std::string>();
}

// Only a JSON number written as an integer passes: 8 is accepted, while 8.0 and "8" fail the body.
std::optional<std::int64_t> optionalInteger(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_number_integer()) {
        throw MalformedLimitlessBody(std::string("Expected an integer for ") + key);
    }
    return found->get<std::int64_t>();
}

// The type test is passed as a member function pointer, so one lookup serves arrays and objects.
// The returned pointer refers into the parsed document and must not outlive it; nullptr means
// absent or null, while a wrong type throws.
const nlohmann::json* optionalMember(const nlohmann::json& object, const char* key, bool (nlohmann::json::*is)() const,
                                     const char* what)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return nullptr;
    }
    if (!((*found).*is)()) {
        throw MalformedLimitlessBody(std::string("Expected ") + what + " for " + key);
    }
    return &*found;
}

const nlohmann::json& elementObject(const nlohmann::json& element)
{
    if (!element.is_object()) {
        throw MalformedLimitlessBody("Expected an object");
    }
    return element;
}

// Only "id" is required. A missing name falls back to the id, and a missing format to the one the
// caller asked for. An empty string counts as present, so it is kept rather than replaced.
CompetitiveTournamentRecord tournamentFrom(const nlohmann::json& element, const std::string& format)
{
    const auto& object = elementObject(element);
    const auto id = optionalText(object, "id");
    if (!id) {
        throw MalformedLimitlessBody("Missing key: id");
    }
    CompetitiveTournamentRecord record;
    record.id = *id;
    record.name = optionalText(object, "name").value_or(*id);
    record.format = optionalText(object, "format").value_or(format);
    const auto date = optionalText(object, "date");
    // An empty date is treated like a missing one and never reaches the date parser.
    record.date = date && !date->empty() ? ISO8601::date(*date) : std::nullopt;
    record.playerCount = optionalInteger(object, "players");
    return record;
}

// Appends without clearing, so successive calls gather several sections in one list. A missing
// section adds nothing.
void appendCards(const nlohmann::json& decklist, const char* key, std::vector<CompetitiveDecklistCardRecord>& cards)
{
    const auto* list = optionalMember(decklist, key, &nlohmann::json::is_array, "an array");
    if (!list) {
        return;
    }
    for (const auto& element : *list) {
        const auto& object = elementObject(element);
        CompetitiveDecklistCardRecord card;
        card.name = optionalText(object, "name").value_or("");
        card.setCode = optionalText(object, "set");
        card.number = optionalText(object, "number");
        // An entry without a count stands for one copy; an explicit 0 stays 0.
        card.quantity = optionalInteger(object, "count").value_or(1);
        cards.push_back(std::move(card));
    }
}

CompetitiveStandingRecord standingFrom(const nlohmann::json& element)
{
    const auto& object = elementObject(element);
    CompetitiveStandingRecord record;
    record.player = optionalText(object, "player");
    record.name = optionalText(object, "name");
    record.placing = optionalInteger(object, "placing");
    if (const auto* deck = optionalMember(object, "deck", &nlohmann::json::is_object, "an object")) {
        record.archetypeID = optionalText(*deck, "id");
        record.archetypeName = optionalText(*deck, "name");
    }
    // The section a card came from is not recorded; only this call order shows it. With 2 pokemon,
    // 3 trainer and 1 energy entries, the cards land at indexes 0-1, 2-4 and 5.
    if (const auto* decklist = optionalMember(object, "decklist", &nlohmann::json::is_object, "an object")) {
        appendCards(*decklist, "pokemon", record.cards);
        appendCards(*decklist, "trainer", record.cards);
        appendCards(*decklist, "energy", record.cards);
    }
    return record;
}

// Reads the body as a JSON array and maps every element; one bad element fails the whole answer.
template <typename Map>
auto readList(const std::string& url, const std::vector<std::uint8_t>& body, const AppLogger& log, Map&& map)
{
    // The element type is whatever the map returns, so the same function yields tournaments or
    // standings.
    std::vector<std::invoke_result_t<Map&, const nlohmann::json&>> records;
    try {
        // The view reads the body's bytes in place. The parsed document ends with the try block,
        // so mapped records must own their values and keep no pointer into it.
        const auto json = JSONCoding::parse(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
        if (!json.is_array()) {
            throw MalformedLimitlessBody("Expected an array");
        }
        records.reserve(json.size());
        for (const auto& element : json) {
            records.push_back(map(element));
        }
    } catch (const std::exception& error) {
        // Parse errors, wrong types and failures in the map all arrive here. The detail goes to
        // the log only; the caller gets the host, or "unknown" when the URL yields none.
        log.error("Malformed response from " + url, error);
        const auto host = URLReference::host(url);
        throw AppError::malformedProviderResponse(host && !host->empty() ? *host : "unknown");
    }
    return records;
}

} // namespace

LimitlessCompetitiveDeckProvider::LimitlessCompetitiveDeckProvider(std::shared_ptr<HTTPClient> client, std::string base)
    : m_client(std::move(client))
    , m_base(std::move(base))
{
    // Paths are appended with a leading slash, so trailing ones are dropped first: "/api//"
    // becomes "/api". The empty check keeps back() valid for a base made only of slashes.
    while (!m_base.empty() && m_base.back() == '/') {
        m_base.pop_back();
    }
}

std::vector<CompetitiveTournamentRecord>
LimitlessCompetitiveDeckProvider::tournaments(const std::string& game, const std::string& format, std::int64_t limit,
                                              const CancellationToken& cancellation)
{
    const auto url = m_base + "/tournaments?game=" + PercentEncoding::encodedQueryValue(game) +
                     "&format=" + PercentEncoding::encodedQueryValue(format) + "&limit=" + std::to_string(limit);
    // A base address that gives no absolute URL is reported as an unavailable provider before any
    // request is sent.
    if (!URLReference::absolute(url)) {
        throw AppError::apiUnavailable(providerName);
    }
    const auto body = m_client->getDataRetrying(url, cancellation);
    // Capturing format by reference is sound because readList runs the lambda before returning.
    return readList(url, body, m_log, [&](const nlohmann::json& element) { return tournamentFrom(element, format); });
}

std::vector<CompetitiveStandingRecord>
LimitlessCompetitiveDeckProvider::standings(const std::string& tournamentID, const CancellationToken& cancellation)
{
    // The slash is not among the extra characters left as they are, so an id "a/b" travels as
    // "a%2Fb" and adds no path level.
    const auto url = m_base + "/tournaments/" + PercentEncoding::encoded(tournamentID, "-._~") + "/standings";
    const auto body = m_client->getDataRetrying(url, cancellation);
    return readList(url, body, m_log, standingFrom);
}

} // namespace tessavane
