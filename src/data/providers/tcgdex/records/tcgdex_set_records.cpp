/*
 * Decodes sets and series, reading the required texts before the optional members, so an empty
 * object at the top of a document fails at once with "keyNotFound path=.id".
 */
#include "data/providers/tcgdex/records/tcgdex_set_records.h"

#include "data/providers/tcgdex/records/tcgdex_json_reader.h"

namespace tessavane {
// The name may be absent here, whereas the series brief below fails without one.
TCGdexSeriesRefDTO TCGdexSeriesRefDTO::decode(const TCGdexJSONReader& reader)
{
    TCGdexSeriesRefDTO series;
    series.id = reader.requiredText("id");
    series.name = reader.optionalText("name");
    return series;
}

TCGdexSeriesBriefDTO TCGdexSeriesBriefDTO::decode(const TCGdexJSONReader& reader)
{
    TCGdexSeriesBriefDTO series;
    series.id = reader.requiredText("id");
    series.name = reader.requiredText("name");
    series.logo = reader.optionalText("logo");
    return series;
}

TCGdexSetDTO TCGdexSetDTO::decode(const TCGdexJSONReader& reader)
{
    TCGdexSetDTO set;
    set.id = reader.requiredText("id");
    set.name = reader.requiredText("name");
    set.logo = reader.optionalText("logo");
    set.symbol = reader.optionalText("symbol");
    set.releaseDate = reader.optionalText("releaseDate");
    set.cardCount = reader.optionalRecord<TCGdexCardCountDTO>("cardCount");
    set.legal = reader.optionalRecord<TCGdexLegalDTO>("legal");
    set.serie = reader.optionalRecord<TCGdexSeriesRefDTO>("serie");
    // One malformed entry fails the whole set; a null third entry reports "valueNotFound
    // TCGdexCardBriefDTO path=cards.2". An empty list stays distinct from a missing one.
    set.cards = reader.optionalRecords<TCGdexCardBriefDTO>("cards");
    set.abbreviation = reader.optionalRecord<TCGdexSetAbbreviationDTO>("abbreviation");
    set.abbreviations = reader.optionalRecord<TCGdexSetAbbreviationDTO>("abbreviations");
    set.tcgOnline = reader.optionalText("tcgOnline");
    return set;
}

} // namespace tessavane
