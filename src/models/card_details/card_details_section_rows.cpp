/*
 * Builds the rows, captions and notes of a card page's sections from a catalog detail or a
 * collection snapshot. Small helpers turn optional values into optional texts, and the section
 * functions arrange these in display order under localization keys. A missing value usually stays
 * as a row without text, while some rows and captions are added only when their condition holds.
 * Nothing is stored between calls, so each result reflects just the arguments passed in.
 */
#include "models/card_details/card_details_section_rows.h"

#include "foundation/localization/l10n.h"
#include "foundation/money/money_formatter.h"
#include "foundation/text/text_folding.h"
#include "foundation/time/date_display_format.h"
#include "models/catalog/catalog_display_names.h"
#include "models/catalog/foil_type.h"
#include "models/condition/raw_card_condition.h"
#include "models/pricing/pricing_presentation.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace tessavane {
namespace {

// None means an empty list, not an empty text: a list holding one empty string gives an empty
// string. Callers that want empty entries gone filter them first.
std::optional<std::string> joinedWith(const std::vector<std::string>& texts, std::string_view separator)
{
    if (texts.empty()) {
        return std::nullopt;
    }
    std::string result;
    for (const std::string& text : texts) {
        // The address test matters when the first text is empty: {"", "a"} still gets its
        // separator and gives ", a", where testing the result alone would give "a".
        if (!result.empty() || &text != &texts.front()) {
            result += separator;
        }
        result += text;
    }
    return result;
}

std::optional<std::string> integerText(const std::optional<std::int64_t>& value)
{
    return value ? std::optional<std::string>(std::to_string(*value)) : std::nullopt;
}

// A stored word as the page shows it; none stays none.
std::optional<std::string> displayed(const std::optional<std::string>& stored, std::string (*name)(std::string_view))
{
    return stored ? std::optional<std::string>(name(*stored)) : std::nullopt;
}

std::optional<std::string> dateText(const std::optional<Timestamp>& instant)
{
    return instant ? std::optional<std::string>(DateDisplayFormat::abbreviatedDate(*instant)) : std::nullopt;
}

// Trimmed and folded, so keys ignore case, accents and surrounding blanks.
std::string foldedKey(std::string_view text)
{
    return Text::fold(Text::trimmed(text));
}

// A stage word among the mechanics and subtypes reads, and compares, as the stage row shows it.
std::string displayedClassification(std::string_view raw)
{
    return CatalogDisplayNames::stage(Text::trimmed(raw));
}

bool isSpaceOrTab(char character)
{
    return character == ' ' || character == '\t';
}

// Entry texts that are not blank (spaces and tabs), kept untrimmed, joined with ", ".
std::optional<std::string> joinedEntries(const std::vector<std::string>& entries)
{
    std::vector<std::string> kept;
    for (const std::string& entry : entries) {
        // An empty entry passes this test too and is dropped; one made of other white space, such
        // as a line break, is kept.
        if (!std::all_of(entry.begin(), entry.end(), isSpaceOrTab)) {
            kept.push_back(entry);
        }
    }
    return joinedWith(kept, ", ");
}

template <typename Entry> std::optional<std::string> modifierText(const std::vector<Entry>& entries)
{
    std::vector<std::string> texts;
    for (const Entry& entry : entries) {
        // "Fire" with "×2" gives "Fire ×2". An entry with neither name nor value becomes a single
        // blank, which joinedEntries then drops.
        texts.push_back(entry.typeName + " " + entry.value.value_or(""));
    }
    return joinedEntries(texts);
}

std::string conditionWords(RawCardCondition condition)
{
    std::string words(toString(condition));
    // A text such as "near_mint" reads "near mint"; the words come from the enumeration's own text
    // and are not localized.
    std::replace(words.begin(), words.end(), '_', ' ');
    return words;
}

std::optional<std::string> foilText(const CollectionItemRecord& record)
{
    const auto foil = record.foilType();
    // A recognized foil type gives a localized title; otherwise the record's variant name is shown
    // as it stands, or nothing when there is none.
    return foil ? std::optional(L10n::text(foilTitleKey(*foil))) : record.variantName;
}

std::optional<std::string> ownershipWholeNumber(const std::optional<std::int64_t>& number)
{
    return number ? std::optional(std::to_string(*number)) : std::nullopt;
}

CardDetailsOwnershipRules::Line ownershipRow(std::string key, std::optional<std::string> value)
{
    return {CardDetailsOwnershipRules::Line::Kind::row, {std::move(key), std::move(value)}};
}

CardDetailsMarketRules::Line marketRow(std::string key, std::optional<std::string> value)
{
    return {CardDetailsMarketRules::Line::Kind::row, {std::move(key), std::move(value)}};
}

CardDetailsMarketRules::Line
caption(std::string text, CardDetailsMarketRules::Line::Kind kind = CardDetailsMarketRules::Line::Kind::caption)
{
    // Captions and notices have no key; their text travels in the value half of the row.
    return {kind, {std::string(), std::move(text)}};
}

} // namespace

namespace CardDetailsIdentityRules {

std::optional<std::string> metadataLine(const CatalogCardDetail& catalog)
{
    // Parts are added in a fixed order and absent ones take their separator with them: 60 hit
    // points, no rarity and number 25 give "HP 60 · #25". With all three absent the line is none.
    std::vector<std::string> parts;
    if (catalog.card.hp) {
        parts.push_back("HP " + std::to_string(*catalog.card.hp));
    }
    if (catalog.rarity) {
        parts.push_back(catalog.rarity->name);
    }
    if (catalog.card.collectorNumber) {
        const std::string& number = *catalog.card.collectorNumber;
        // A number stored with its own "#" is kept, so the sign is not doubled.
        parts.push_back(number.starts_with('#') ? number : "#" + number);
    }
    return joinedWith(parts, " · ");
}

double symbolSize(bool regularWidth)
{
    return regularWidth ? 48 : 36;
}

} // namespace CardDetailsIdentityRules

namespace CardDetailsInformationRules {

std::optional<std::string> joinedNames(const std::vector<std::string>& names)
{
    std::vector<std::string> kept;
    // Filtering before joining avoids stray separators, and a list of only empty names ends as
    // none.
    std::copy_if(names.begin(), names.end(), std::back_inserter(kept),
                 [](const std::string& name) { return !name.empty(); });
    return joinedWith(kept, ", ");
}

std::vector<CardDetailsRow> rows(const CatalogCardDetail& catalog)
{
    const CatalogCard& card = catalog.card;
    std::vector<std::string> typeNames;
    for (const TCGType& type : catalog.tcgTypes) {
        typeNames.push_back(type.name);
    }
    std::optional<std::string> tcgType = joinedWith(typeNames, ", ");
    // The supertype stands in both when there are no types and when the joined text is empty, as
    // with a single unnamed type.
    if (!tcgType || tcgType->empty()) {
        tcgType = displayed(card.supertype, CatalogDisplayNames::supertype);
    }
    std::vector<std::string> pokemonNames;
    std::vector<std::string> pokedexNumbers;
    for (const PokemonCardLink& link : catalog.pokemon) {
        pokemonNames.push_back(link.pokemon.name);
        // A Pokémon without a number still adds its name, so the two lists can differ in length
        // and must not be paired by index.
        if (link.pokemon.nationalPokedexID) {
            char buffer[32];
            // Pads to at least three digits: 25 becomes "025" and 1025 stays "1025". The buffer
            // has room for any 64-bit value with its sign and terminator.
            std::snprintf(buffer, sizeof buffer, "%03lld", static_cast<long long>(*link.pokemon.nationalPokedexID));
            pokedexNumbers.emplace_back(buffer);
        }
    }
    const auto optionalName = [](const auto& relation) {
        return relation ? std::optional<std::string>(relation->name) : std::nullopt;
    };
    // Rows with no value are listed too, so the result has 14 rows, or 15 with the source row;
    // leaving out empty ones is up to the caller.
    std::vector<CardDetailsRow> result{
        {"card.tcg_type", tcgType},
        {"card.pokemon", joinedNames(pokemonNames)},
        {"card.hp", integerText(card.hp)},
        {"card.rarity", optionalName(catalog.rarity)},
        {"card.collector_number", card.collectorNumber},
        {"card.regulation_mark",
         catalog.regulationMark ? std::optional<std::string>(catalog.regulationMark->code) : std::nullopt},
        {"card.illustrator", optionalName(catalog.illustrator)},
        {"card.stage", displayed(card.stage, CatalogDisplayNames::stage)},
        {"card.evolves_from", card.evolvesFrom},
        {"card.pokedex_number", joinedNames(pokedexNumbers)},
        {"card.set", catalog.set.name},
    };
    // Added at this point to sit between set and series; only cards whose provider is exactly
    // "user" get it.
    if (card.primaryProvider == "user") {
        result.push_back({"card.catalog_source", L10n::text("card.user_created_source")});
    }
    result.push_back({"card.series", catalog.series.name});
    result.push_back({"card.available_finishes", joinedDisplayNames(availableFoilTypes(catalog.variants))});
    // The card's own date wins and the set's fills in only when the card has none.
    result.push_back({"card.release_date", dateText(card.releaseDate ? card.releaseDate : catalog.set.releaseDate)});
    return result;
}

} // namespace CardDetailsInformationRules

namespace CardDetailsGameplayRules {

std::optional<std::string> rulesText(const CatalogCardDetail& catalog)
{
    if (!catalog.card.rulesText) {
        return std::nullopt;
    }
    std::string trimmed = Text::trimmed(*catalog.card.rulesText);
    // Text made up of blanks alone counts as no rules, which also keeps hasContent from reporting
    // a section for it.
    return trimmed.empty() ? std::nullopt : std::optional<std::string>(std::move(trimmed));
}

std::vector<AttackEntry> attacks(const CatalogCardDetail& catalog)
{
    std::vector<AttackEntry> entries;
    for (const CardAttack& attack : catalog.attacks) {
        std::vector<std::string> costs;
        for (const AttackEnergyCost& cost : attack.costs) {
            // One name per cost entry, repeats included, so two Fire entries and a Colorless one
            // read "Fire · Fire · Colorless". An attack without costs gets none rather than an
            // empty text.
            costs.push_back(cost.energyName);
        }
        entries.push_back({attack.id.rawValue(), attack.name, attack.damage, joinedWith(costs, " · "),
                           attack.text && !attack.text->empty() ? attack.text : std::nullopt});
    }
    return entries;
}

std::vector<AbilityEntry> abilities(const CatalogCardDetail& catalog)
{
    std::vector<AbilityEntry> entries;
    for (const CardAbility& ability : catalog.abilities) {
        entries.push_back({ability.id.rawValue(), ability.name,
                           displayed(ability.type, CatalogDisplayNames::abilityType),
                           ability.text && !ability.text->empty() ? ability.text : std::nullopt});
    }
    return entries;
}

std::optional<std::string> classificationText(const CatalogCardDetail& catalog)
{
    // The stage goes through the same display step as the candidates, so a subtype that merely
    // repeats it is recognized even if the stored spelling differs.
    const std::string stageKey = foldedKey(displayedClassification(catalog.card.stage.value_or("")));
    std::vector<std::string> values;
    std::set<std::string> seen;
    const auto consider = [&](std::string_view raw) {
        std::string candidate = displayedClassification(raw);
        std::string key = Text::fold(candidate);
        // The insertion comes last, so empty keys and the stage never enter the set; it fails for
        // a key already present, which drops the repeat.
        if (key.empty() || key == stageKey || !seen.insert(key).second) {
            return;
        }
        // The displayed spelling is kept while the folded key serves only for comparison, so the
        // first spelling met is the one shown.
        values.push_back(std::move(candidate));
    };
    // Sorted in a copy because the catalog is read-only; the stable sort leaves mechanics with
    // equal sort order as they came.
    std::vector<CardMechanic> mechanics = catalog.mechanics;
    std::stable_sort(mechanics.begin(), mechanics.end(),
                     [](const CardMechanic& lhs, const CardMechanic& rhs) { return lhs.sortOrder < rhs.sortOrder; });
    // Mechanics go before subtypes and so win a tie. If the words display unchanged, stage
    // "Basic", mechanic "EX" and subtypes "Basic" and "ex" give just "EX".
    for (const CardMechanic& mechanic : mechanics) {
        consider(mechanic.name);
    }
    for (const std::string& subtype : catalog.subtypes) {
        consider(subtype);
    }
    return joinedWith(values, ", ");
}

std::optional<std::string> weakness(const CatalogCardDetail& catalog)
{
    return modifierText(catalog.weaknesses);
}

std::optional<std::string> resistance(const CatalogCardDetail& catalog)
{
    return modifierText(catalog.resistances);
}

std::vector<CardDetailsRow> combatRows(const CatalogCardDetail& catalog)
{
    // All three rows are present even when their values are none, so their positions are fixed.
    return {{"card.weakness", weakness(catalog)},
            {"card.resistance", resistance(catalog)},
            {"card.retreat_cost", integerText(catalog.card.retreatCost)}};
}

bool hasContent(const CatalogCardDetail& catalog)
{
    if (rulesText(catalog)) {
        return true;
    }
    // Tests for presence, not for visible text: a retreat cost of 0 counts because the optional
    // holds a value.
    if (!catalog.attacks.empty() || !catalog.abilities.empty() || !catalog.weaknesses.empty() ||
        !catalog.resistances.empty() || catalog.card.retreatCost) {
        return true;
    }
    // Left to the end because it copies and sorts the mechanics, which the earlier checks often
    // make unnecessary.
    return classificationText(catalog).has_value();
}

} // namespace CardDetailsGameplayRules

namespace CardDetailsOwnershipRules {

std::string latestSummary(const ConditionAnalysisRun& run)
{
    const std::string date = DateDisplayFormat::abbreviatedDate(run.createdAt);
    // A range needs both ends; with either one missing only the date is shown.
    if (!run.suggestedConditionMin || !run.suggestedConditionMax) {
        return date;
    }
    // Equal ends collapse to one condition, so the text does not read as a range from a condition
    // to itself.
    if (*run.suggestedConditionMin == *run.suggestedConditionMax) {
        return conditionWords(*run.suggestedConditionMin) + " · " + date;
    }
    return conditionWords(*run.suggestedConditionMin) + " – " + conditionWords(*run.suggestedConditionMax) + " · " +
           date;
}

bool hasPurchaseDetails(const CollectionItemRecord& record)
{
    const CollectionItem& item = record.item;
    // A purchase currency alone does not count, nor does an empty source. This test decides
    // whether the three purchase rows appear at all.
    return item.acquiredAt || item.purchasePrice || (item.purchaseSource && !item.purchaseSource->empty());
}

std::vector<Line> lines(const CardDetailsSnapshot& snapshot, const std::optional<ConditionAnalysisRun>& latestAnalysis)
{
    std::vector<Line> result;
    // A quantity below one, negative included, shows the "not owned" text instead of a number.
    result.push_back(ownershipRow("card.owned_quantity", snapshot.ownedQuantity < 1
                                                             ? L10n::text("card.not_owned")
                                                             : std::to_string(snapshot.ownedQuantity)));
    // The rows inside describe one particular copy; without a focused copy just the quantity row
    // and perhaps the link below remain.
    if (snapshot.focusedCopy) {
        const CollectionItemRecord& copy = *snapshot.focusedCopy;
        const CollectionItem& item = copy.item;
        // The copy's own quantity appears only beside other copies; with a single one the owned
        // quantity above stands alone.
        if (snapshot.copies.size() >= 2) {
            result.push_back(ownershipRow("collection.quantity", std::to_string(item.quantity)));
        }
        result.push_back(ownershipRow("collection.condition", copy.conditionName));
        result.push_back({Line::Kind::analysisHint, {"condition.analyze", L10n::text("condition.analyze")}});
        if (latestAnalysis) {
            result.push_back(ownershipRow("condition.latest_analysis", latestSummary(*latestAnalysis)));
        }
        result.push_back(ownershipRow("card.foil_type", foilText(copy)));
        result.push_back(ownershipRow("collection.language", copy.languageName));
        result.push_back(
            ownershipRow("collection.graded", L10n::text(item.isGraded ? "collection.graded" : "collection.raw")));
        // Grade and certification belong to graded copies; a raw copy gets no such rows, not even
        // empty ones.
        if (item.isGraded) {
            result.push_back(ownershipRow("collection.grade", item.grade));
            result.push_back(ownershipRow("collection.certification", item.certificationNumber));
        }
        result.push_back(ownershipRow("collection.storage", copy.locationPath));
        result.push_back(ownershipRow("collection.page", ownershipWholeNumber(item.page)));
        result.push_back(ownershipRow("collection.slot", ownershipWholeNumber(item.slot)));
        result.push_back(ownershipRow("collection.notes", item.notes));
        result.push_back(ownershipRow("collection.date_added", DateDisplayFormat::abbreviatedDate(item.createdAt)));
        result.push_back(ownershipRow("collection.scanned_on", dateText(item.scannedAt)));
        // The three purchase rows come together: one known detail brings in the others, whose
        // values may be none. A price without a stored currency is formatted as USD.
        if (hasPurchaseDetails(copy)) {
            result.push_back(ownershipRow("collection.purchase_date", dateText(item.acquiredAt)));
            result.push_back(
                ownershipRow("collection.purchase_price",
                             MoneyFormatter::display(item.purchasePrice, item.purchaseCurrency.value_or("USD"))));
            result.push_back(ownershipRow("collection.acquisition_source", item.purchaseSource));
        }
    }
    // Uses the snapshot's copy count, not the length of its copy list, and does not depend on a
    // focused copy.
    if (snapshot.ownedCopyCount >= 2) {
        result.push_back(
            {Line::Kind::ownedCopiesLink, {"card.view_owned_copies", L10n::text("card.view_owned_copies")}});
    }
    return result;
}

} // namespace CardDetailsOwnershipRules

namespace CardDetailsMarketRules {

std::vector<Line> focusedCopyLines(const CardDetailsSnapshot& snapshot)
{
    std::vector<Line> result;
    if (!snapshot.focusedCopy) {
        return result;
    }
    const auto found = snapshot.copyValuations.find(snapshot.focusedCopy->item.id);
    // No valuation for the focused copy means no lines, the same result as having no focused copy.
    if (found == snapshot.copyValuations.end()) {
        return result;
    }
    const ItemValuation& entry = found->second;
    // A graded copy without an amount gets a notice and the raw market price as a reference, so
    // that price is not presented as the graded copy's value.
    if (snapshot.focusedCopy->item.isGraded && !entry.valuation.amount) {
        result.push_back(caption(L10n::text("pricing.graded_unavailable"), Line::Kind::notice));
        result.push_back(
            marketRow("pricing.raw_market_reference",
                      MoneyFormatter::display(entry.valuation.rawMarketReference, entry.valuation.currency)));
    }
    if (entry.unrealizedChange) {
        // The change is the line value less the purchase price taken into the valuation's currency, so it is in
        // that currency whatever the copy was bought in.
        const auto& currency = entry.valuation.currency;
        // The currency recorded with the valuation comes first; the item's own is used only when
        // the valuation has none.
        const auto bought =
            entry.purchaseCurrency ? entry.purchaseCurrency : snapshot.focusedCopy->item.purchaseCurrency;
        // The cost basis is shown only when the purchase was in another currency. For a copy
        // bought in EUR and valued in USD it appears in USD, so the change below can be followed;
        // bought in USD, the row is left out.
        if (entry.costBasis && bought && *bought != currency) {
            result.push_back(marketRow("dashboard.cost_basis", MoneyFormatter::display(*entry.costBasis, currency)));
        }
        result.push_back(
            marketRow("dashboard.unrealized_change", MoneyFormatter::signedDisplay(*entry.unrealizedChange, currency)));
        // The percentage is a caption under the change, and without one the change stands alone.
        if (const auto percent = MoneyFormatter::percent(entry.unrealizedPercent)) {
            result.push_back(caption(*percent));
        }
    }
    return result;
}

std::vector<Line> marketLines(const CardDetailsSnapshot& snapshot, const std::string& updatedCaption)
{
    std::vector<Line> result;
    const auto& valuation = snapshot.marketValuation;
    // This row is present in every case, with the "price unavailable" text when there is no
    // valuation.
    result.push_back(marketRow("card.estimated_market_value", valuation ? PricingPresentation::valueText(*valuation)
                                                                        : L10n::text("card.price_unavailable")));
    // An ambiguous valuation still has its value row but no source caption.
    if (valuation && !valuation->isAmbiguous) {
        result.push_back(caption(PricingPresentation::source(valuation->source).resolve()));
    }
    // Without a price (no valuation, or one whose amount is unknown) there is nothing that was updated.
    const bool showsPrice =
        valuation && (valuation->amount || (valuation->isAmbiguous && valuation->rangeLow && valuation->rangeHigh));
    if (showsPrice) {
        result.push_back(caption(updatedCaption));
    }
    result.push_back(caption(L10n::text("card.no_value_guarantee")));
    const auto value = snapshot.collectionValue();
    const auto currency = snapshot.collectionValueCurrency();
    // Needs an owned card and both a total and its currency; if any is missing the row is skipped
    // rather than shown empty.
    if (snapshot.ownedQuantity >= 1 && value && currency) {
        result.push_back(marketRow("pricing.owned_value", MoneyFormatter::display(value, *currency)));
    }
    // The returned vector lives until the loop ends, so its lines can be moved out instead of
    // copied.
    for (Line& line : focusedCopyLines(snapshot)) {
        result.push_back(std::move(line));
    }
    return result;
}

std::optional<std::vector<Line>> priceSourceLines(const CardDetailsSnapshot& snapshot)
{
    // None says there is no valuation at all; otherwise the list always has at least the six rows
    // below.
    if (!snapshot.marketValuation) {
        return std::nullopt;
    }
    const CardValuation& valuation = *snapshot.marketValuation;
    // Refers to a string inside the snapshot without copying it. The low, mid and high prices are
    // formatted in the native currency when there is one, else in the valuation's currency; no
    // amount is converted here.
    const std::string& code = valuation.nativeCurrency ? *valuation.nativeCurrency : valuation.currency;
    std::vector<Line> result;
    // The hint to name a variant goes above the prices, which are listed all the same.
    if (valuation.isAmbiguous) {
        result.push_back(caption(L10n::text("pricing.specify_variant")));
    }
    result.push_back(marketRow("pricing.low", MoneyFormatter::display(valuation.low, code)));
    result.push_back(marketRow("pricing.mid", MoneyFormatter::display(valuation.mid, code)));
    result.push_back(marketRow("pricing.high", MoneyFormatter::display(valuation.high, code)));
    result.push_back(
        marketRow("pricing.last_updated",
                  valuation.retrievedAt
                      ? std::optional<std::string>(DateDisplayFormat::abbreviatedDateShortTime(*valuation.retrievedAt))
                      : std::nullopt));
    result.push_back(marketRow("pricing.data_source", valuation.dataSource));
    result.push_back(marketRow("pricing.marketplace", valuation.marketplaceName));
    return result;
}

} // namespace CardDetailsMarketRules

} // namespace tessavane
