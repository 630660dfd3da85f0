/*
 * Tests how a provider's answer about a card's variants becomes stored verdicts and catalog
 * variants, and how missing classification is filled in. An answer built by a helper goes through
 * applyOwnedProviderVariants, which records confirmed or rejected keys, projects confirmed ones
 * into card_variants and notes the outcome in the card's hydration row. The tests then read those
 * tables directly. Times are passed in rather than taken from the clock, so stamps can be compared
 * exactly.
 */
#include "data/database/statement_values.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/support/catalog_fixture.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
namespace Keys = testing::CatalogFixtureKeys;

const Timestamp ownedAnswerTime = *ISO8601::date("2026-03-01T12:00:00.000Z");

class OwnedVariantAnswersTest : public ::testing::Test {
protected:
    SQLiteDatabase& db() { return fixture.database(); }
    OwnedVariantStore store() { return OwnedVariantStore(db()); }

    // The defaults describe base1-4, so tests for another card overwrite providerCardID
    // afterwards. Passing false for reported means the provider said nothing about variants, which
    // differs from reporting that all are absent.
    static OwnedProviderVariantsAnswer answer(CatalogIngestVariants variants, Timestamp at = ownedAnswerTime,
                                              bool reported = true)
    {
        return OwnedProviderVariantsAnswer{.provider = "tcgdex",
                                           .providerCardID = "base1-4",
                                           .variants = variants,
                                           .variantsWereReported = reported,
                                           .hydratedAt = at,
                                           .providerUpdatedAt = "2026-02-01T00:00:00Z",
                                           .documentChecksum = "sum"};
    }

    // Gives "provenance@time" for one variant key. A row without a time ends in "@", and a key
    // without a row gives "none", so a missing verdict cannot be mistaken for a rejection.
    std::string verdict(const std::string& key, const std::string& cardID = Keys::charizard)
    {
        return db()
            .queryOne(
                "SELECT provenance || '@' || COALESCE(hydrated_at, '') FROM enriched_card_variants "
                "WHERE id = ?;",
                [&](SQLiteStatement& s) { bindAll(s, OwnedVariantStore::variantIdentifier(cardID, key)); },
                [](SQLiteStatement& row) { return row.text(0).value_or(""); })
            .value_or("none");
    }

    std::int64_t count(const std::string& sql) { return db().scalarInt(sql); }

    testing::CatalogFixture fixture;
};

TEST(OwnedVariantIdentifierTest, IdentifierIsTheCardThenTheKeySlug)
{
    EXPECT_EQ(OwnedVariantStore::variantIdentifier("card.tcgdex.swsh3-136", "reverse"),
              "card.tcgdex.swsh3-136.variant.reverse");
    // The key is trimmed and lowercased, "/" and spaces become hyphens and "&" becomes "and", so "
    // Holo/Foil & X " ends as "holo-foil-and-x".
    EXPECT_EQ(OwnedVariantStore::variantIdentifier("card.tcgdex.swsh3-136", " Holo/Foil & X "),
              "card.tcgdex.swsh3-136.variant.holo-foil-and-x");
}

TEST_F(OwnedVariantAnswersTest, AnswerConfirmingHoloOnlyRejectsKnownNormalAndProjectsHolo)
{
    // Pikachu (base) knows only "normal"; the answer confirms "holo".
    const CardID pikachu(Keys::pikachuBase);
    auto holoOnly = answer({.holo = true});
    holoOnly.providerCardID = "base1-58";
    store().applyOwnedProviderVariants(pikachu, holoOnly, false);

    const auto stamp = ISO8601::string(ownedAnswerTime);
    EXPECT_EQ(verdict("holo", Keys::pikachuBase), "provider_confirmed@" + stamp);
    EXPECT_EQ(verdict("normal", Keys::pikachuBase), "provider_rejected@" + stamp);
    // Keys the catalog does not know get no rejection row.
    EXPECT_EQ(verdict("reverse", Keys::pikachuBase), "none");
    // The known "normal" plus the projected "holo" make 2, so a rejected variant keeps its catalog
    // row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM card_variants WHERE card_id = 'card.tcgdex.base1-58'"), 2);
    // The card already had a variant, so the projected one does not become the default.
    EXPECT_EQ(count("SELECT is_default FROM card_variants WHERE id = 'card.tcgdex.base1-58.variant.holo'"), 0);
    // Compares with the number of matching rows in variants instead of a fixed 1, so the check
    // holds whether or not the catalog defines var-holo: the link exists exactly when its target
    // does.
    EXPECT_EQ(count("SELECT COUNT(*) FROM card_variant_attributes WHERE card_variant_id = "
                    "'card.tcgdex.base1-58.variant.holo' AND variant_id = 'var-holo'"),
              db().scalarInt("SELECT COUNT(*) FROM variants WHERE id = 'var-holo'"));
    const auto row = store().ownedVariantHydration(pikachu).value();
    EXPECT_EQ(row.status, OwnedVariantHydrationStatus::succeeded);
    EXPECT_EQ(row.hydratedAt, stamp);
    EXPECT_EQ(row.documentChecksum, "sum");
    EXPECT_EQ(row.attemptCount, 0);

    // A later answer confirming "normal" only turns "holo" rejected and keeps both catalog variants.
    auto normalOnly = answer({.normal = true}, ownedAnswerTime + 60s);
    normalOnly.providerCardID = "base1-58";
    // "holo" became a known key through the first answer, so its absence from this one now counts
    // as a rejection.
    store().applyOwnedProviderVariants(pikachu, normalOnly, false);
    const auto later = ISO8601::string(ownedAnswerTime + 60s);
    EXPECT_EQ(verdict("holo", Keys::pikachuBase), "provider_rejected@" + later);
    EXPECT_EQ(verdict("normal", Keys::pikachuBase), "provider_confirmed@" + later);
    EXPECT_EQ(count("SELECT COUNT(*) FROM card_variants WHERE card_id = 'card.tcgdex.base1-58'"), 2);
}

TEST_F(OwnedVariantAnswersTest, UnreportedVariantsKeepRowsAndLeaveTheCardEmpty)
{
    const CardID charizard(Keys::charizard);
    store().applyOwnedProviderVariants(charizard, answer({.holo = true}), false);
    // Claims the card between the two answers, as a hydration attempt would.
    store().claimOwnedVariantHydration(charizard, ownedAnswerTime, true);
    store().applyOwnedProviderVariants(charizard, answer({}, ownedAnswerTime + 1s, false), false);

    // The verdict keeps its first time, which shows that an answer without variant data does not
    // touch earlier rows.
    EXPECT_EQ(verdict("holo"), "provider_confirmed@" + ISO8601::string(ownedAnswerTime));
    const auto row = store().ownedVariantHydration(charizard).value();
    EXPECT_EQ(row.status, OwnedVariantHydrationStatus::empty);
    // One claim was made and the empty answer did not reset the count, whereas a success leaves it
    // at 0.
    EXPECT_EQ(row.attemptCount, 1);
}

TEST_F(OwnedVariantAnswersTest, FirstProjectedVariantOfABareCardIsItsDefault)
{
    const CardID raichu(Keys::raichu);
    auto both = answer({.normal = true, .reverse = true});
    both.providerCardID = "base1-14";
    store().applyOwnedProviderVariants(raichu, both, false);
    // Raichu starts without catalog variants and gets two at once. The sum of 1 proves that only
    // one is flagged, and the next check that it is "normal".
    EXPECT_EQ(count("SELECT SUM(is_default) FROM card_variants WHERE card_id = 'card.tcgdex.base1-14'"), 1);
    EXPECT_EQ(count("SELECT is_default FROM card_variants WHERE id = 'card.tcgdex.base1-14.variant.normal'"), 1);

    // Re-projection keeps the default flag and the creation time.
    const auto created =
        db().queryOne("SELECT created_at FROM card_variants WHERE id = 'card.tcgdex.base1-14.variant.normal';", {},
                      [](SQLiteStatement& row) { return row.text(0); });
    // Removes only the catalog row. The stored verdict for "reverse" remains, and reprojection
    // rebuilds the variant from it, giving 2 again.
    db().execute("DELETE FROM card_variants WHERE id = 'card.tcgdex.base1-14.variant.reverse';");
    store().reprojectEnrichedVariants();
    EXPECT_EQ(count("SELECT COUNT(*) FROM card_variants WHERE card_id = 'card.tcgdex.base1-14'"), 2);
    EXPECT_EQ(count("SELECT is_default FROM card_variants WHERE id = 'card.tcgdex.base1-14.variant.normal'"), 1);
    EXPECT_EQ(db().queryOne("SELECT created_at FROM card_variants WHERE id = 'card.tcgdex.base1-14.variant.normal';",
                            {}, [](SQLiteStatement& row) { return row.text(0); }),
              created);
}

TEST_F(OwnedVariantAnswersTest, FailureInTheMiddleLeavesNoneOfTheAnswer)
{
    // Fails the write of the hydration row. ABORT undoes just that statement, so verdicts already
    // written in the same call disappear only through a rollback of the whole answer.
    db().execute("CREATE TEMP TRIGGER owned_answer_fails BEFORE INSERT ON owned_variant_hydration "
                 "BEGIN SELECT RAISE(ABORT, 'injected'); END;");
    EXPECT_THROW(store().applyOwnedProviderVariants(CardID(Keys::charizard), answer({.holo = true}), true),
                 SQLiteError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM enriched_card_variants"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'cardVariant'"), 0);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(OwnedVariantAnswersTest, ClassificationIsReingestedOnlyFromARecordThatCarriesIt)
{
    const CardID card(Keys::professorsResearch);
    // Clearing the supertype is what makes the card count as unclassified.
    db().execute("UPDATE cards SET supertype = NULL WHERE id = 'card.tcgdex.sv01-189';");
    EXPECT_TRUE(store().cardNeedsCatalogClassification(card));

    CatalogIngestCardData bare;
    bare.providerID = "whatever";
    bare.name = "Professor's Research";
    bare.localID = "189";
    // A stage of blanks and a line break counts as no value, so this record carries no
    // classification and is turned down.
    bare.stage = "  \n";
    EXPECT_FALSE(store().applyOwnedCatalogClassification(card, "tcgdex", CatalogIngestCard(bare)));

    auto classified = bare;
    classified.category = "Trainer";
    classified.trainerType = "Supporter";
    // The record's providerID does not match the card, yet it is applied, so the card passed in
    // decides which row is filled.
    EXPECT_TRUE(store().applyOwnedCatalogClassification(card, "tcgdex", CatalogIngestCard(classified)));
    EXPECT_FALSE(store().cardNeedsCatalogClassification(card));
    // A card missing from the catalog gives false rather than an exception or a new row.
    EXPECT_FALSE(store().applyOwnedCatalogClassification(CardID("card.tcgdex.missing"), "tcgdex",
                                                         CatalogIngestCard(classified)));
}

} // namespace
} // namespace tessavane
