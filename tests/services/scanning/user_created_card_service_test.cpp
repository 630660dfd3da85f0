/*
 * Runs the service that turns a scan and a typed form into a stored card, against the SQLite
 * database and scan files of the persistence fixture. A test begins a scan through the fixture's
 * service, fills a draft, calls createCard, then compares the returned detail with the rows in the
 * same database. The scan has to exist before the card, because the card's id and picture come
 * from it. The tests cover form parsing, repeated saves, missing pictures and database failure.
 */
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_image_repository.h"
#include "foundation/localization/l10n.h"
#include "services/scanning/scan_persistence_fixture.h"
#include "services/scanning/user_created_card_service.h"

#include <nlohmann/json.hpp>

namespace tessavane::testing {
namespace {

class UserCreatedCardServiceTest : public ScanPersistenceFixture {
public:
    UserCreatedCardServiceTest()
    {
        // The persistence service gets the fixture's own database and image cache, so the cards
        // land where count() and the scans of the tests look. The assignment belongs in the body,
        // once the repository member below has been built.
        auto persistence = std::make_shared<ScanPersistenceService>(database, imageCache);
        userCards = UserCreatedCardService{repository->catalog(), repository->catalog(), repository->images(),
                                           imageCache, persistence};
    }

    // Sets the title alone, leaving the rest of the form at its defaults. Tests that use it
    // directly therefore also cover a blank set name.
    static UserCreatedCardDraft draft(std::string title)
    {
        UserCreatedCardDraft value;
        value.title = std::move(title);
        return value;
    }

    std::int64_t userCardCount() { return count("SELECT COUNT(*) FROM cards WHERE primary_provider = 'user';"); }

    std::shared_ptr<SQLiteCardRepository> repository =
        std::make_shared<SQLiteCardRepository>(database, NotificationCenter::shared());
    UserCreatedCardService userCards;
};

TEST_F(UserCreatedCardServiceTest, TheFormBecomesACardOfTheUserWithTheScanAsIdentityAndPicture)
{
    const auto scan = service.beginScan(jpeg(240, 336));
    // The blanks around the title are trimmed away: the card's name is expected to be "Sparky".
    auto form = draft("  Sparky  ");
    form.setName = "Garage & Attic/Box";
    form.setTotal = "102";
    // A number field has to be a plain number. "120 HP" gives no hp rather than 120, while "102"
    // and "2" in the neighbouring fields parse.
    form.hp = "120 HP";
    form.retreatCost = "2";
    form.pokemonType = "lightning/Metal, Glitter";
    form.attacksText = "Zap \xE2\x80\x94 30 \xE2\x80\x94 more\nTackle-10\nShock\xE2\x80\x94"
                       "20\n\n";
    form.abilitiesText = "Static\n  \n";
    form.weakness = "Fighting \xC3\x97"
                    "2";
    form.resistance = "Metal";
    form.reverseHolo = true;
    form.ocrText = "";

    const auto detail = userCards.createCard(form, scan);

    EXPECT_EQ(detail.card.id, CardID("card.user." + scan.id.rawValue()));
    EXPECT_EQ(detail.card.primaryProvider, "user");
    EXPECT_EQ(detail.card.name, "Sparky");
    // With no collector number typed, the scan's id takes its place.
    EXPECT_EQ(detail.card.collectorNumber, scan.id.rawValue());
    EXPECT_EQ(detail.card.supertype, "Pokemon");
    EXPECT_EQ(detail.card.hp, std::nullopt);
    EXPECT_EQ(detail.card.retreatCost, 2);
    EXPECT_EQ(detail.card.setTotal, 102);
    EXPECT_EQ(detail.set.name, "Garage & Attic/Box");
    EXPECT_EQ(detail.series.name, L10n::text("scanner.user_created_series"));
    ASSERT_EQ(detail.attacks.size(), 3u);
    EXPECT_EQ(detail.attacks[0].name, "Zap");
    EXPECT_EQ(detail.attacks[0].damage, "30 \xE2\x80\x94 more");
    EXPECT_EQ(detail.attacks[1].name, "Tackle-10");
    EXPECT_EQ(detail.attacks[1].damage, std::nullopt);
    EXPECT_EQ(detail.attacks[2].name, "Shock\xE2\x80\x94"
                                      "20");
    ASSERT_EQ(detail.abilities.size(), 1u);
    ASSERT_EQ(detail.weaknesses.size(), 1u);
    EXPECT_EQ(detail.weaknesses[0].value, "\xC3\x97"
                                          "2");
    ASSERT_EQ(detail.resistances.size(), 1u);
    EXPECT_EQ(detail.resistances[0].value, std::nullopt);
    // The set's provider id is a slug of its name: lower case, "&" written as "and", blanks and
    // the slash turned into hyphens.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sets WHERE provider_set_id = 'garage-and-attic-box';"), 1);

    const auto stored =
        database->queryOne("SELECT provider_raw_json FROM cards WHERE id = ?;", bindValues(detail.card.id.rawValue()),
                           [](SQLiteStatement& row) { return row.string(0); });
    ASSERT_TRUE(stored);
    const auto payload = nlohmann::json::parse(*stored);
    EXPECT_EQ(payload.at("source"), "user");
    EXPECT_EQ(payload.at("scanID"), scan.id.rawValue());
    EXPECT_EQ(payload.at("ocrText"), "");
    // An empty OCR text is kept as "", but the collector number has no key here, even though the
    // card itself shows the scan's id as its number.
    EXPECT_FALSE(payload.contains("collectorNumber"));

    // The large and the small picture each have a row of their own, and both keep the scan's width
    // of 240.
    for (const auto* kind : {"cardLarge", "cardSmall"}) {
        EXPECT_EQ(count("SELECT COUNT(*) FROM card_images WHERE id = '" + detail.card.id.rawValue() + ".image." + kind +
                        "' AND provider = 'user' AND width = 240 AND local_relative_path IS NOT NULL;"),
                  1)
            << kind;
    }
}

TEST_F(UserCreatedCardServiceTest, SavingAgainFromTheScanUpdatesTheSameCardAndBlankSetsShareTheUnlistedSet)
{
    // Counted first so that the test doesn't depend on user cards already in the database. Three
    // saves from two scans must add two.
    const auto before = userCardCount();
    const auto scan = service.beginScan(jpeg(120, 168));
    const auto first = userCards.createCard(draft("Sparky"), scan);
    const auto second = userCards.createCard(draft("Sparky II"), scan);
    const auto other = userCards.createCard(draft("Bolt"), service.beginScan(jpeg(120, 168)));

    EXPECT_EQ(first.card.id, second.card.id);
    EXPECT_EQ(second.card.name, "Sparky II");
    EXPECT_EQ(userCardCount(), before + 2);
    EXPECT_EQ(other.card.setID, first.card.setID);
    EXPECT_EQ(first.set.name, L10n::text("scanner.user_created_unlisted_set"));
}

TEST_F(UserCreatedCardServiceTest, AScanWithoutAnyReadableImageGivesACardWithoutPicture)
{
    auto scan = service.beginScan(jpeg(120, 168));
    // Both files have to be spoiled, one removed and one overwritten with text, or a readable
    // picture would remain.
    std::filesystem::remove(scanFile(scan.id, "original.jpg"));
    writeScanFile(scan.id, "normalized.jpg", "not an image");

    const auto detail = userCards.createCard(draft("Sparky"), scan);

    EXPECT_EQ(detail.card.name, "Sparky");
    EXPECT_EQ(count("SELECT COUNT(*) FROM card_images WHERE card_id = '" + detail.card.id.rawValue() + "';"), 0);
}

TEST_F(UserCreatedCardServiceTest, ADatabaseFailureIsThrownToTheCaller)
{
    const auto scan = service.beginScan(jpeg(120, 168));
    // Renaming the table makes SQL that names cards fail. The scan is begun earlier, so the
    // failure falls inside createCard.
    database->execute("ALTER TABLE cards RENAME TO cards_away;");

    EXPECT_ANY_THROW(userCards.createCard(draft("Sparky"), scan));
}

} // namespace
} // namespace tessavane::testing
