#pragma once

#include <array>
#include <string>

namespace tessavane {

// What identifies a price observation, in hashing order: card, variant (empty for none), marketplace id, provider
// time as ISO-8601 text (empty for none), currency, then the ten figures low, mid, high, market, direct low,
// average, trend, 1-day, 7-day and 30-day average as decimal text (empty when absent). Retrieval time, source and
// links take no part, so a refetch of unchanged prices hashes the same.
using PriceObservationTexts = std::array<std::string, 15>;

namespace PriceObservationHash {

// The texts joined by "|" (other devices build the same text from a synced record).
std::string text(const PriceObservationTexts& texts);
// SHA-256 of text(texts), 64 lower-case hex digits.
std::string hash(const PriceObservationTexts& texts);

} // namespace PriceObservationHash

} // namespace tessavane
