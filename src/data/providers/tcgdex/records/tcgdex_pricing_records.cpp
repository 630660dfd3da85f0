/*
 * Decodes the price part of a card answer from the outside in: the envelope takes "pricing", which
 * takes the two market blocks, and the TCGplayer block takes its variants. Missing or null blocks
 * stay absent at each level, while the exception for a malformed value passes through every level,
 * so no half-filled record is returned. Two helpers cover what the plain optional reads do not:
 * alternative key spellings and a loosely typed "updated".
 */
#include "data/providers/tcgdex/records/tcgdex_pricing_records.h"

#include "data/providers/tcgdex/client/tcgdex_log.h"
#include "data/providers/tcgdex/records/tcgdex_json_reader.h"

#include <initializer_list>

namespace tessavane {
namespace {

std::optional<TCGdexTCGPlayerVariantDTO> variant(const TCGdexJSONReader& reader,
                                                 std::initializer_list<std::string_view> keys)
{
    // A present key with a malformed block fails here, before any later spelling is looked at.
    const auto block = reader.firstMember(keys);
    if (!block) {
        return std::nullopt;
    }
    return TCGdexTCGPlayerVariantDTO::decode(*block);
}

// Checks the JSON type by hand instead of calling optionalText, which would throw on a number. A
// boolean, list or object reaches the last return and counts as absent.
std::optional<std::string> lenientUpdated(const TCGdexJSONReader& reader)
{
    const auto member = reader.optionalMember("updated");
    if (!member) {
        return std::nullopt;
    }
    const auto& value = member->value();
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number()) {
        return TCGdexLog::decimalText(value.get<double>());
    }
    return std::nullopt;
}

} // namespace

// Whole numbers are accepted as prices, so 3 reads as 3.0, but the text "3" fails, for example
// with "typeMismatch Double path=pricing.tcgplayer.normal.lowPrice" when read through the
// envelope.
TCGdexTCGPlayerVariantDTO TCGdexTCGPlayerVariantDTO::decode(const TCGdexJSONReader& reader)
{
    TCGdexTCGPlayerVariantDTO prices;
    prices.lowPrice = reader.optionalNumber("lowPrice");
    prices.midPrice = reader.optionalNumber("midPrice");
    prices.highPrice = reader.optionalNumber("highPrice");
    prices.marketPrice = reader.optionalNumber("marketPrice");
    prices.directLowPrice = reader.optionalNumber("directLowPrice");
    return prices;
}

TCGdexTCGPlayerPricingDTO TCGdexTCGPlayerPricingDTO::decode(const TCGdexJSONReader& reader)
{
    TCGdexTCGPlayerPricingDTO block;
    block.updated = lenientUpdated(reader);
    block.unit = reader.optionalText("unit");
    block.normal = variant(reader, {"normal"});
    block.holofoil = variant(reader, {"holofoil"});
    // Shares two spellings with the next field: if only "reverseHolofoil" is sent, both fields
    // hold the same prices; if "reverse" is sent as well, this one takes "reverse".
    block.reverse = variant(reader, {"reverse", "reverseHolofoil", "reverse-holofoil"});
    block.reverseHolofoil = variant(reader, {"reverseHolofoil", "reverse-holofoil"});
    block.firstEdition = variant(reader, {"1stEdition", "1st-edition"});
    block.firstEditionHolofoil = variant(reader, {"1stEditionHolofoil", "1st-edition-holofoil"});
    block.unlimited = variant(reader, {"unlimited"});
    block.unlimitedHolofoil = variant(reader, {"unlimitedHolofoil", "unlimited-holofoil"});
    return block;
}

TCGdexCardmarketPricingDTO TCGdexCardmarketPricingDTO::decode(const TCGdexJSONReader& reader)
{
    TCGdexCardmarketPricingDTO block;
    // Strict, unlike the TCGplayer field of the same name: a number here fails the answer.
    block.updated = reader.optionalText("updated");
    block.unit = reader.optionalText("unit");
    block.avg = reader.optionalNumber("avg");
    block.low = reader.optionalNumber("low");
    block.trend = reader.optionalNumber("trend");
    block.avg1 = reader.optionalNumber("avg1");
    block.avg7 = reader.optionalNumber("avg7");
    block.avg30 = reader.optionalNumber("avg30");
    block.avgHolo = reader.optionalNumber("avg-holo");
    block.lowHolo = reader.optionalNumber("low-holo");
    block.trendHolo = reader.optionalNumber("trend-holo");
    block.avg1Holo = reader.optionalNumber("avg1-holo");
    block.avg7Holo = reader.optionalNumber("avg7-holo");
    block.avg30Holo = reader.optionalNumber("avg30-holo");
    return block;
}

TCGdexPricingDTO TCGdexPricingDTO::decode(const TCGdexJSONReader& reader)
{
    TCGdexPricingDTO pricing;
    pricing.tcgplayer = reader.optionalRecord<TCGdexTCGPlayerPricingDTO>("tcgplayer");
    pricing.cardmarket = reader.optionalRecord<TCGdexCardmarketPricingDTO>("cardmarket");
    return pricing;
}

TCGdexPricingEnvelopeDTO TCGdexPricingEnvelopeDTO::decode(const TCGdexJSONReader& reader)
{
    // An empty "pricing" object still gives a record, with both blocks absent, which differs from
    // no pricing at all.
    return {reader.optionalRecord<TCGdexPricingDTO>("pricing")};
}

} // namespace tessavane
