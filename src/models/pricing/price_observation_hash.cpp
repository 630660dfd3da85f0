/*
 * Joins the identifying texts of an observation and hashes the result, so both their order and
 * their separators affect the hash.
 */
#include "models/pricing/price_observation_hash.h"

#include "foundation/checksum/checksum.h"

namespace tessavane::PriceObservationHash {

std::string text(const PriceObservationTexts& texts)
{
    std::string joined;
    for (const auto& part : texts) {
        // Compares addresses, not contents, so empty or repeated texts still get their bar: 15
        // texts always give 14 separators.
        if (&part != &texts.front()) {
            joined += '|';
        }
        joined += part;
    }
    return joined;
}

std::string hash(const PriceObservationTexts& texts)
{
    return Checksum::sha256(text(texts));
}

} // namespace tessavane::PriceObservationHash
