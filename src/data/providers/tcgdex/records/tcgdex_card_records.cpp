/*
 * Decodes parsed TCGdex JSON into plain records, one static decode per record type, each reading
 * its members by key through a TCGdexJSONReader. Nested objects and lists are decoded by the
 * record type named in the call, so a full card pulls in its attacks, abilities, variants, set and
 * the rest in one pass. Identifiers, names of cards and sets, collector numbers and the type of a
 * typed value are required; the other members may be absent and then stay empty. Values are kept
 * close to what was sent, leaving canonical words, URLs and dates to the mapper.
 */
#include "data/providers/tcgdex/records/tcgdex_card_records.h"

#include "data/providers/tcgdex/records/tcgdex_json_reader.h"

namespace tessavane {
namespace {

// Keeps an absent list apart from an empty one: a missing key gives no value, while [] gives a
// list without elements.
std::optional<std::vector<std::string>> optionalTexts(const TCGdexJSONReader& reader, std::string_view key)
{
    return reader.optionalList(key, "String", [](const TCGdexJSONReader& element) { return element.text(); });
}

// Both card forms read "localId" through this helper, so the short and the full record of one card
// follow the same rule for its collector number.
TCGdexFlexibleString requiredFlexible(const TCGdexJSONReader& reader, std::string_view key)
{
    // A null reads as the text attempt would see it.
    return reader.required(key, "String",
                           [](const TCGdexJSONReader& child) { return TCGdexFlexibleString::decode(child); });
}

// Real cards print attacks and abilities without a name (a Technical Machine's granted attack, some Poké-Bodies):
// such a card keeps its other facts.
std::string unnamedAsEmpty(const TCGdexJSONReader& reader)
{
    // A missing name becomes the empty text instead of an error, so code that reads the record has
    // to treat an empty name as unnamed.
    return reader.optionalText("name").value_or(std::string());
}

} // namespace

TCGdexAttackDTO TCGdexAttackDTO::decode(const TCGdexJSONReader& reader)
{
    TCGdexAttackDTO attack;
    attack.name = unnamedAsEmpty(reader);
    attack.effect = reader.optionalText("effect");
    // Read through the flexible type and not as an integer, because printed damage can carry a
    // sign, as in "30+" or "20×".
    attack.damage =
        reader.optional("damage", [](const TCGdexJSONReader& child) { return TCGdexFlexibleString::decode(child); });
    attack.cost = optionalTexts(reader, "cost");
    return attack;
}

TCGdexAbilityDTO TCGdexAbilityDTO::decode(const TCGdexJSONReader& reader)
{
    TCGdexAbilityDTO ability;
    ability.name = unnamedAsEmpty(reader);
    ability.type = reader.optionalText("type");
    ability.effect = reader.optionalText("effect");
    return ability;
}

// Serves both weaknesses and resistances. An entry must say which type it concerns, but its value,
// such as "×2", may be missing.
TCGdexTypedValueDTO TCGdexTypedValueDTO::decode(const TCGdexJSONReader& reader)
{
    TCGdexTypedValueDTO typed;
    typed.type = reader.requiredText("type");
    typed.value = reader.optionalText("value");
    return typed;
}

// Each flag has three states: true, false and not reported. An object without flags still decodes
// to a record, which is how the provider can tell that variants were reported at all.
TCGdexVariantsDTO TCGdexVariantsDTO::decode(const TCGdexJSONReader& reader)
{
    TCGdexVariantsDTO variants;
    variants.normal = reader.optionalBoolean("normal");
    variants.holo = reader.optionalBoolean("holo");
    variants.reverse = reader.optionalBoolean("reverse");
    variants.firstEdition = reader.optionalBoolean("firstEdition");
    variants.wPromo = reader.optionalBoolean("wPromo");
    return variants;
}

TCGdexLegalDTO TCGdexLegalDTO::decode(const TCGdexJSONReader& reader)
{
    TCGdexLegalDTO legal;
    legal.standard = reader.optionalBoolean("standard");
    legal.expanded = reader.optionalBoolean("expanded");
    return legal;
}

TCGdexHeldItemDTO TCGdexHeldItemDTO::decode(const TCGdexJSONReader& reader)
{
    TCGdexHeldItemDTO item;
    item.name = reader.optionalText("name");
    item.effect = reader.optionalText("effect");
    return item;
}

// An absent count stays without a value and is not turned into 0, so an unknown figure differs
// from a set that has no such cards.
TCGdexCardCountDTO TCGdexCardCountDTO::decode(const TCGdexJSONReader& reader)
{
    TCGdexCardCountDTO count;
    count.official = reader.optionalInteger("official");
    count.total = reader.optionalInteger("total");
    count.reverse = reader.optionalInteger("reverse");
    count.holo = reader.optionalInteger("holo");
    count.normal = reader.optionalInteger("normal");
    count.firstEd = reader.optionalInteger("firstEd");
    return count;
}

TCGdexSetAbbreviationDTO TCGdexSetAbbreviationDTO::decode(const TCGdexJSONReader& reader)
{
    TCGdexSetAbbreviationDTO abbreviation;
    // Walks the members instead of asking for fixed keys, since the language codes are not known
    // beforehand. For {"official": "BS", "en": "BAS", "fr": null, "de": ""} the result is official
    // "BS" and a single language entry, "en" with "BAS".
    reader.forEachMember([&abbreviation](std::string_view key, const TCGdexJSONReader& member) {
        // Has to come before text(), which expects a text value; a null here means no abbreviation
        // and should not fail the set.
        if (member.value().is_null()) {
            return;
        }
        auto text = member.text();
        // An empty abbreviation is treated like a missing one, so neither field ever holds an
        // empty text.
        if (text.empty()) {
            return;
        }
        if (key == "official") {
            abbreviation.official = std::move(text);
        } else {
            // The key is a view, so it is copied into a string the map can own. A later value for
            // the same key would replace the earlier one.
            abbreviation.languageCodes.insert_or_assign(std::string(key), std::move(text));
        }
    });
    return abbreviation;
}

// Used for entries of the set list and for the "set" object inside a full card, so making a field
// required here affects card decoding as well.
TCGdexSetBriefDTO TCGdexSetBriefDTO::decode(const TCGdexJSONReader& reader)
{
    TCGdexSetBriefDTO set;
    set.id = reader.requiredText("id");
    set.name = reader.requiredText("name");
    set.logo = reader.optionalText("logo");
    set.symbol = reader.optionalText("symbol");
    set.cardCount = reader.optionalRecord<TCGdexCardCountDTO>("cardCount");
    set.abbreviation = reader.optionalRecord<TCGdexSetAbbreviationDTO>("abbreviation");
    return set;
}

// The form found in set documents and search results. Its fields are read by the same rules as
// their counterparts in TCGdexCardDTO, and the two should change together.
TCGdexCardBriefDTO TCGdexCardBriefDTO::decode(const TCGdexJSONReader& reader)
{
    TCGdexCardBriefDTO card;
    card.id = reader.requiredText("id");
    card.localId = requiredFlexible(reader, "localId");
    card.name = reader.requiredText("name");
    card.image = reader.optionalText("image");
    return card;
}

// Needs just the identifier, collector number and name; the rest varies with the kind of card, as
// a Trainer has no HP and a Pokémon no trainer type. Prices are not read here, since
// TCGdexPricingEnvelopeDTO decodes them from the same document.
TCGdexCardDTO TCGdexCardDTO::decode(const TCGdexJSONReader& reader)
{
    TCGdexCardDTO card;
    card.id = reader.requiredText("id");
    card.localId = requiredFlexible(reader, "localId");
    card.name = reader.requiredText("name");
    card.image = reader.optionalText("image");
    card.category = reader.optionalText("category");
    card.illustrator = reader.optionalText("illustrator");
    card.rarity = reader.optionalText("rarity");
    card.hp = reader.optionalInteger("hp");
    card.types = optionalTexts(reader, "types");
    card.evolveFrom = reader.optionalText("evolveFrom");
    card.description = reader.optionalText("description");
    card.effect = reader.optionalText("effect");
    card.stage = reader.optionalText("stage");
    card.suffix = reader.optionalText("suffix");
    card.retreat = reader.optionalInteger("retreat");
    card.regulationMark = reader.optionalText("regulationMark");
    // A list because one card can show several Pokémon, each with its own number.
    card.dexId = reader.optionalList("dexId", "Int", [](const TCGdexJSONReader& element) { return element.integer(); });
    card.level = reader.optionalText("level");
    card.attacks = reader.optionalRecords<TCGdexAttackDTO>("attacks");
    card.abilities = reader.optionalRecords<TCGdexAbilityDTO>("abilities");
    card.weaknesses = reader.optionalRecords<TCGdexTypedValueDTO>("weaknesses");
    card.resistances = reader.optionalRecords<TCGdexTypedValueDTO>("resistances");
    card.variants = reader.optionalRecord<TCGdexVariantsDTO>("variants");
    card.set = reader.optionalRecord<TCGdexSetBriefDTO>("set");
    // Kept as sent, without date parsing; fetchOwnedCardDocument passes it on unchanged as
    // providerUpdatedAt.
    card.updated = reader.optionalText("updated");
    card.legal = reader.optionalRecord<TCGdexLegalDTO>("legal");
    card.item = reader.optionalRecord<TCGdexHeldItemDTO>("item");
    card.trainerType = reader.optionalText("trainerType");
    card.energyType = reader.optionalText("energyType");
    return card;
}

} // namespace tessavane
