/*
 * Provides the pieces for syncing price observations: record names, content hashes, precedence
 * between two observations, outcome counts and log lines. Precedence and hashing work on texts and
 * keep no state. Outcomes are added up through MarketObservationSyncStats::count, and pull prints
 * the resulting totals. The line builders are separate from the functions that log, so the text
 * can be had without writing to the log.
 */
#include "models/cloud_sync/market_observation_sync.h"

#include "foundation/checksum/checksum.h"
#include "foundation/json/enum_names.h"
#include "foundation/logging/app_logger.h"
#include "foundation/money/decimal_money.h"
#include "models/pricing/price_observation_hash.h"

#include <tuple>

namespace tessavane {
namespace {

constexpr auto marketObservationApplyOutcomeNames = enumNames<MarketObservationApplyOutcome>(
    {"MarketObservationApplyOutcome"}, {
                                           {MarketObservationApplyOutcome::inserted, "inserted"},
                                           {MarketObservationApplyOutcome::updated, "updated"},
                                           {MarketObservationApplyOutcome::ignoredOlder, "ignoredOlder"},
                                           {MarketObservationApplyOutcome::ignoredIdentical, "ignoredIdentical"},
                                           {MarketObservationApplyOutcome::ignoredMissing, "ignoredMissing"},
                                           {MarketObservationApplyOutcome::rejected, "rejected"},
                                       });

// Gives an empty text for a missing key, so callers cannot tell a missing field from an empty one.
std::string marketObservationFieldText(const SyncFieldMap& fields, std::string_view key)
{
    const auto found = fields.find(std::string(key));
    return found == fields.end() ? std::string() : found->second;
}

} // namespace

std::string_view toString(MarketObservationApplyOutcome outcome)
{
    return marketObservationApplyOutcomeNames.toString(outcome);
}

void MarketObservationSyncStats::count(MarketObservationApplyOutcome outcome)
{
    // Counted before the switch, so each outcome raises received and exactly one other counter,
    // and the other counters add up to received.
    ++received;
    switch (outcome) {
    case MarketObservationApplyOutcome::inserted:
        ++inserted;
        return;
    case MarketObservationApplyOutcome::updated:
        ++updated;
        return;
    case MarketObservationApplyOutcome::ignoredOlder:
        ++ignoredOlder;
        return;
    case MarketObservationApplyOutcome::ignoredIdentical:
        ++ignoredIdentical;
        return;
    // Rejected records have no counter of their own and are added to the missing ones.
    case MarketObservationApplyOutcome::ignoredMissing:
    case MarketObservationApplyOutcome::rejected:
        ++ignoredMissing;
        return;
    }
}

namespace MarketObservationSyncLog {
namespace {

const AppLogger& logger()
{
    static const AppLogger shared(AppLogCategory::sync);
    return shared;
}

} // namespace

std::string pushLine(std::int64_t queued, std::int64_t uploaded)
{
    return "Pricing sync push: queued=" + std::to_string(queued) + " uploaded=" + std::to_string(uploaded);
}

std::string pullLine(const MarketObservationSyncStats& stats)
{
    // ignoredMissing is not printed, so the figures may add up to less than received: received=5
    // with inserted=2, updated=1 and ignoredOlder=1 means one was missing or rejected.
    return "Pricing sync pull: received=" + std::to_string(stats.received) +
           " inserted=" + std::to_string(stats.inserted) + " updated=" + std::to_string(stats.updated) +
           " ignoredOlder=" + std::to_string(stats.ignoredOlder) +
           " ignoredIdentical=" + std::to_string(stats.ignoredIdentical);
}

std::string completeLine(std::int64_t changes)
{
    return "Pricing sync complete: changes=" + std::to_string(changes);
}

void push(std::int64_t queued, std::int64_t uploaded)
{
    logger().info(pushLine(queued, uploaded));
}

void pull(const MarketObservationSyncStats& stats)
{
    logger().info(pullLine(stats));
}

void complete(std::int64_t changes)
{
    logger().info(completeLine(changes));
}

} // namespace MarketObservationSyncLog

namespace MarketObservationSync {

std::string recordName(std::string_view cardID, std::string_view variantID, std::string_view marketplaceID)
{
    std::string text;
    // The separators keep the parts apart: card "a" with variant "bc" hashes differently from "ab"
    // with "c". Without a variant the text is "card||marketplace". Changing this layout would give
    // existing observations new record names.
    text.append(cardID).append("|").append(variantID).append("|").append(marketplaceID);
    return "mv-" + Checksum::sha256(text);
}

std::string canonicalHash(std::string_view stored, std::string_view cardID, std::string_view variantID,
                          std::string_view marketplaceID, std::string_view currency, std::string_view providerTimestamp,
                          const SyncFieldMap& fields)
{
    // A stored hash is taken as it is and not checked against the fields.
    if (!stored.empty()) {
        return std::string(stored);
    }
    // Provider time comes before currency here, the reverse of the parameter order. Both are
    // texts, so the compiler would not notice a swap.
    PriceObservationTexts texts{std::string(cardID), std::string(variantID), std::string(marketplaceID),
                                std::string(providerTimestamp), std::string(currency)};
    for (std::size_t index = 0; index < figureKeys.size(); ++index) {
        // The five texts above fill slots 0 to 4, so the ten figures go to slots 5 to 14.
        // Reordering figureKeys would therefore change the hash.
        texts[5 + index] = marketObservationFieldText(fields, figureKeys[index]);
    }
    return PriceObservationHash::hash(texts);
}

bool hasNumericPrice(const SyncFieldMap& fields)
{
    for (const auto key : figureKeys) {
        // One readable figure is enough; texts that do not decode are passed over.
        if (DecimalMoney::decode(marketObservationFieldText(fields, key))) {
            return true;
        }
    }
    return false;
}

MarketObservationPrecedence precedence(const std::optional<MarketObservationAuthority>& local,
                                       const MarketObservationAuthority& incoming)
{
    if (!local) {
        return MarketObservationPrecedence::incomingNewer;
    }
    // Tuples compare from left to right, so a later text matters only when those before it are
    // equal. With equal retrievedAt, providerTimestamp "B" beats "A" whatever the hashes are. The
    // hash settles the remaining ties, which gives the same winner whichever side is local.
    const auto localKey = std::tie(local->retrievedAt, local->providerTimestamp, local->observationHash);
    const auto incomingKey = std::tie(incoming.retrievedAt, incoming.providerTimestamp, incoming.observationHash);
    if (localKey == incomingKey) {
        return MarketObservationPrecedence::identical;
    }
    return localKey < incomingKey ? MarketObservationPrecedence::incomingNewer
                                  : MarketObservationPrecedence::localNewer;
}

} // namespace MarketObservationSync

} // namespace tessavane
