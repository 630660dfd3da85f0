/*
 * Checks the text of the identifiers built for accessibility, down to their case, dots and blanks.
 * Each test walks a table of inputs and exact results, so a changed identifier fails on its own
 * row while the other rows still run. Card names, rarities and set names reach an identifier as
 * slugs; some other arguments are copied in unchanged, and the tables pin which is which.
 */
#include "ui/accessibility/certification_ids.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CertificationIDsTest, BuildsIdentifiersFromSlugs)
{
    // The identifiers are built while the table is initialised, before the loop starts. A set's
    // slug is followed by the action as given, so "Owned Now" keeps its capitals and blank. A name
    // with nothing to keep, such as "&&", leaves an empty part between two dots.
    const struct {
        std::string actual;
        const char* expected;
    } cases[] = {
        {TypeCertificationIDs::collectionCard("Pokémon Trainer"), "collection.card.pokemon-trainer"},
        {TypeCertificationIDs::homeRecentTile("Flabébé"), "home.recent.tile.flabebe"},
        {AnalyticsCertificationIDs::rarity("Rare Holo V"), "analytics.rarity.rare-holo-v"},
        {AnalyticsCertificationIDs::tradeRarity("Rare Holo V"), "analytics.trade.rarity.rare-holo-v"},
        {ScanQueueCertificationIDs::alternate(" Nidoran♀"), "scanQueue.cert.alternate.nidoran"},
        {AnalyticsCertificationIDs::setAction("Scarlet & Violet", "missing"), "analytics.set.scarlet-violet.missing"},
        {AnalyticsCertificationIDs::setAction("Scarlet & Violet", "Owned Now"),
         "analytics.set.scarlet-violet.Owned Now"},
        {AnalyticsCertificationIDs::setContext("Scarlet & Violet"), "analytics.set.scarlet-violet.context"},
        {AnalyticsCertificationIDs::setContext("&&"), "analytics.set..context"},
        {AnalyticsCertificationIDs::storageDestination("Binder #2"), "collection.storage.destination.binder-2"},
        {AnalyticsCertificationIDs::duplicateRarity(" Rare Holo É "), "analytics.duplicate.rarity.rare-holo-e"},
        {AnalyticsCertificationIDs::duplicateLanguage("unspecified"), "analytics.duplicate.language.unspecified"},
        {AnalyticsCertificationIDs::tradeType("fire"), "analytics.trade.type.fire"},
        {AnalyticsCertificationIDs::setRing("Pokémon GO"), "analytics.set.pokemon-go"},
        {AnalyticsCertificationIDs::chip("for-trade"), "analytics.chip.for-trade"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.actual, testCase.expected);
    }
}

TEST(CertificationIDsTest, SlugIgnoresCaseBlanksAndSeparators)
{
    // É and é fold to e, but ñ and Ü count as separators: "Señor Über" breaks at both, giving
    // "se-or-ber", and "ñ" alone gives an empty slug. A run of separators becomes one hyphen, and
    // none is left at either end.
    const struct {
        const char* text;
        const char* slug;
    } cases[] = {
        {"  Charizard   EX\n", "charizard-ex"},
        {"charizard ex", "charizard-ex"},
        {"--Ho--Oh--", "ho-oh"},
        {"ÉTÉ", "ete"},
        {"Señor Über", "se-or-ber"},
        {"ñ", ""},
        {"Mr. Mime 2", "mr-mime-2"},
        {" Pokémon  Card! ", "pokemon-card"},
        {" Étoile & Sun—Promo ", "etoile-sun-promo"},
    };
    for (const auto& testCase : cases) {
        // The input is printed on failure because two rows share the slug "charizard-ex".
        EXPECT_EQ(certificationSlug(testCase.text), testCase.slug) << testCase.text;
    }
}

TEST(CertificationIDsTest, ValueBandsMatchExactly)
{
    // Only the exact keys band-0 to band-6 are translated. Another case, a leading blank or the
    // unknown band-7 passes through as written after the prefix.
    const struct {
        const char* band;
        const char* identifier;
    } cases[] = {
        {"band-0", "analytics.pricing.band.under1"},   {"band-1", "analytics.pricing.band.1to5"},
        {"band-2", "analytics.pricing.band.5to10"},    {"band-3", "analytics.pricing.band.10to25"},
        {"band-4", "analytics.pricing.band.25to50"},   {"band-5", "analytics.pricing.band.50to100"},
        {"band-6", "analytics.pricing.band.100plus"},  {"BAND-3", "analytics.pricing.band.BAND-3"},
        {" band-3", "analytics.pricing.band. band-3"}, {"band-7", "analytics.pricing.band.band-7"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(AnalyticsCertificationIDs::valueBand(testCase.band), testCase.identifier) << testCase.band;
    }
}

} // namespace
} // namespace tessavane
