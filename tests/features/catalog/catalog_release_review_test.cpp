/*
 * Checks the review in which cards a user entered by hand are matched with official ones and kept,
 * put off or replaced. Each test writes provisional cards into a real SQLite catalog, reloads the
 * model and reads the outcome from the model, the view and the tables. The view is built on the
 * model and follows its reloads and decisions, so tests act on the model and then look at the
 * widgets. The artwork tests also cover which addresses are accepted and what is painted when a
 * test server answers with success or failure.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/catalog_distribution/catalog_reconciliation_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/support/catalog_fixture.h"
#include "features/artwork/catalog_image_loading.h"
#include "features/catalog/catalog_release_review_artwork.h"
#include "features/catalog/catalog_release_review_model.h"
#include "features/catalog/catalog_release_review_view.h"
#include "services/images/artwork_test_support.h"
#include "support/test_environment.h"

#include <QCoroTask>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

class CatalogReleaseReviewTest : public ::testing::Test {
protected:
    CatalogReleaseReviewTest()
    {
        database->open();
        database->ensureSchema("1.0.0");
        testing::fillSmallCatalog(*database);
        // Only the cards each test adds are the user's own.
        database->execute("PRAGMA foreign_keys = OFF; DELETE FROM cards WHERE primary_provider = 'user'; "
                          "PRAGMA foreign_keys = ON;");
    }

    // The stable ID inside the raw JSON ties the card to its official partner: base1-58 leads to
    // card.tcgdex.base1-58. It is pasted in without escaping, so it must not contain quotes or
    // backslashes. The card's own ID also serves as the provider's card ID.
    void addProvisionalCard(const std::string& id, const std::string& stableID)
    {
        database->run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                      "supertype, provider_raw_json, created_at, updated_at) VALUES (?, 'user', ?, "
                      "'set.user.binder-finds', ?, '1', 'Pokemon', ?, '2025-01-01', '2025-01-01');",
                      [&](SQLiteStatement& s) {
                          s.bind(id, 1);
                          s.bind(id, 2);
                          s.bind("Binder " + id, 3);
                          s.bind(R"({"stableProviderCardID":")" + stableID + R"("})", 4);
                      });
    }

    // Age is counted back from the start of 2025, so a larger minutesAgo means an older copy.
    void addCopy(const std::string& id, const std::string& card, std::int64_t quantity,
                 const std::optional<std::string>& variant, int minutesAgo)
    {
        CollectionItem item;
        item.id = CollectionItemID(id);
        item.cardID = CardID(card);
        item.quantity = quantity;
        if (variant) {
            item.cardVariantID = CardVariantID(*variant);
        }
        item.createdAt = std::chrono::sys_days{std::chrono::year{2025} / 1 / 1} - std::chrono::minutes(minutesAgo);
        item.updatedAt = item.createdAt;
        // When this fails, ASSERT leaves just this helper, and the calling test goes on.
        ASSERT_TRUE(CollectionStore(*database).insertCollectionItem(item, CollectionActivitySource::manual,
                                                                    {.enqueueSync = true, .recordsActivity = true}));
    }

    // The official card's address as the store offers it.
    void setOfficialImageURL(const std::optional<std::string>& url)
    {
        // An empty optional is stored as SQL NULL, which stands for an official card without an
        // address.
        database->run("UPDATE card_images SET remote_url = ? WHERE card_id = 'card.tcgdex.base1-58';",
                      [&](SQLiteStatement& s) { s.bind(url, 1); });
    }

    // Null means that the row has no artwork. The row itself must exist, because the second lookup
    // is made on it unchecked.
    CatalogReleaseReviewArtwork* artworkOf(const CatalogReleaseReviewView& view, const std::string& sourceCardID) const
    {
        return view.findChild<QWidget*>(QString::fromStdString("catalog.release.candidate." + sourceCardID))
            ->findChild<CatalogReleaseReviewArtwork*>("artwork");
    }

    std::vector<std::string> listed() const
    {
        std::vector<std::string> ids;
        for (const auto& candidate : model.candidates()) {
            ids.push_back(candidate.sourceCardID + "=" + candidate.decision);
        }
        return ids;
    }

    // The order matters: members are destroyed in reverse, so the model and the database go before
    // the directory that holds the file.
    testing::TemporaryDirectory root;
    std::shared_ptr<SQLiteDatabase> database = std::make_shared<SQLiteDatabase>(root / "catalog.sqlite");
    CatalogReleaseReviewModel model{database};
};

TEST_F(CatalogReleaseReviewTest, WithoutCandidatesTheSummaryCountsZeroAndOffersNoReplaceAll)
{
    CatalogReleaseReviewView view(model, {});
    view.show();
    // Runs the event loop until the reload has finished, so the view can be checked straight after
    // it.
    QCoro::waitFor(model.reload());
    EXPECT_TRUE(model.candidates().empty());
    EXPECT_EQ(view.summaryLabel()->text(),
              QStringLiteral("New official catalog data is available for 0 cards in your collection."));
    // Asks whether the button is hidden within the view, whatever the state of the window on
    // screen.
    EXPECT_FALSE(view.replaceAllButton()->isVisibleTo(&view));
}

TEST_F(CatalogReleaseReviewTest, KeepingDropsARowAtTheNextLoadAndLaterKeepsIt)
{
    addProvisionalCard("card.user.a", "base1-58");
    addProvisionalCard("card.user.b", "base1-4");
    CatalogReleaseReviewView view(model, {});
    view.show();
    QCoro::waitFor(model.reload());
    ASSERT_EQ(listed(), (std::vector<std::string>{"card.user.a=pending", "card.user.b=pending"}));
    EXPECT_TRUE(view.replaceAllButton()->isVisibleTo(&view));
    EXPECT_NE(view.findChild<QWidget*>("catalog.release.candidate.card.user.a")->findChild<QPushButton*>("replace"),
              nullptr);

    // A skipped candidate leaves the list, while a deferred one stays and shows its new decision.
    QCoro::waitFor(model.decide("card.user.a", "skipped"));
    QCoro::waitFor(model.decide("card.user.b", "deferred"));
    EXPECT_EQ(listed(), (std::vector<std::string>{"card.user.b=deferred"}));

    // Replace-all still takes a deferred exact match.
    QCoro::waitFor(model.replaceAll());
    EXPECT_TRUE(model.candidates().empty());
    // Replacing removes the provisional card's row; it is not just marked as settled.
    EXPECT_EQ(database->scalarInt("SELECT COUNT(*) FROM cards WHERE id = 'card.user.b';"), 0);
}

TEST_F(CatalogReleaseReviewTest, ARejectedReplaceShowsTheAlertAndChangesNothing)
{
    addProvisionalCard("card.user.a", "base1-58");
    CatalogReleaseReviewView view(model, {});
    view.show();
    QCoro::waitFor(model.reload());
    ASSERT_EQ(model.candidates().size(), 1u);
    // The official card is no longer official.
    database->execute("UPDATE cards SET primary_provider = 'user' WHERE id = 'card.tcgdex.base1-58';");

    // The candidate was loaded before the change above, so the model still offers it, and the
    // replace has to notice on its own that the target no longer qualifies.
    QCoro::waitFor(model.replace("card.user.a"));
    EXPECT_EQ(model.message(), CatalogReleaseReviewModel::failureText());
    EXPECT_TRUE(view.alert()->isVisibleTo(&view));
    // The candidate and its card both survive the failure, so the user can decide again.
    // Dismissing the message then hides the alert.
    EXPECT_EQ(model.candidates().size(), 1u);
    EXPECT_EQ(database->scalarInt("SELECT COUNT(*) FROM cards WHERE id = 'card.user.a';"), 1);
    model.dismissMessage();
    EXPECT_FALSE(view.alert()->isVisibleTo(&view));
}

TEST_F(CatalogReleaseReviewTest, AReplacementWithASharedVariantAndTooManyCopiesToMergeKeepsEveryCopy)
{
    // The provisional card gets a variant with the key normal, the same as the official card's, so
    // its copies have a counterpart to move to.
    addProvisionalCard("card.user.n", "base1-58");
    database->execute("INSERT INTO card_variants (id, card_id, provider, provider_variant_key, display_name, "
                      "is_default, created_at) VALUES ('card.user.n.variant.normal', 'card.user.n', 'user', 'normal', "
                      "'Standard', 1, '2025-01-01');");
    // Older than every other copy of the official card, so it is the one a merge would grow.
    addCopy("official", "card.tcgdex.base1-58", 2000, "card.tcgdex.base1-58.variant.normal", 5000000);
    // The official copy dates from about the middle of 2015 and this one from half an hour before
    // 2025. Merged into one row they would make 2000 + 9000 = 11000.
    addCopy("mine", "card.user.n", 9000, "card.user.n.variant.normal", 30);
    QCoro::waitFor(model.reload());
    ASSERT_EQ(model.exactCount(), 1);

    QCoro::waitFor(model.replace("card.user.n"));
    EXPECT_FALSE(model.message());
    EXPECT_TRUE(model.candidates().empty());
    // The sum shows that no copy was lost and that both rows now carry the official variant. The
    // largest row is still 9000, so they were kept side by side and not merged.
    EXPECT_EQ(database->scalarInt("SELECT SUM(quantity) FROM collection_items WHERE card_id = 'card.tcgdex.base1-58' "
                                  "AND card_variant_id = 'card.tcgdex.base1-58.variant.normal';"),
              11000);
    EXPECT_EQ(database->scalarInt("SELECT MAX(quantity) FROM collection_items;"), 9000);
}

TEST_F(CatalogReleaseReviewTest, AnExactMatchWithoutAnAddressThatParsesShowsNoArtwork)
{
    addProvisionalCard("card.user.a", "base1-58");
    // No address, plain text, a space in the host name and a path without a host.
    const std::optional<std::string> addresses[] = {std::nullopt, "not an address", "https://exa mple.test/a.webp",
                                                    "/relative/low.webp"};
    for (const auto& address : addresses) {
        SCOPED_TRACE(address.value_or("(none)"));
        setOfficialImageURL(address);
        CatalogReleaseReviewView view(model, {});
        view.show();
        QCoro::waitFor(model.reload());
        ASSERT_EQ(model.exactCount(), 1);
        // The model passes the address on unchanged; it is the artwork that turns it down, so the
        // row stays but has no picture.
        EXPECT_EQ(model.candidates().front().imageURL, address);
        EXPECT_EQ(artworkOf(view, "card.user.a"), nullptr);
    }
    // An ambiguous candidate never shows artwork, whatever it carries.
    CatalogMatchCandidate ambiguous{.sourceCardID = "card.user.b", .imageURL = "https://assets.test/a.webp"};
    // This address would parse, so the empty result comes from the kind of match and not from the
    // text.
    EXPECT_EQ(CatalogReleaseReviewArtwork::artworkAddress(ambiguous), std::nullopt);
}

TEST_F(CatalogReleaseReviewTest, TheOfficialArtworkFitsAFrame120HighAndStaysEmptyWhenItCannotBeLoaded)
{
    struct Case {
        int status;
        bool shown;
    };
    for (const Case c : {Case{200, true}, Case{404, false}}) {
        SCOPED_TRACE(c.status);
        // Storage and server are new in each round, so a picture cached in the first cannot answer
        // for the second.
        testing::TemporaryDirectory storage;
        testing::ArtworkHost host(storage.path());
        // Both rounds serve the same picture bytes; the status alone makes the difference.
        host.serve("/en/base/base1/58/low.webp", testing::artworkWebP(60, 84, 90), c.status);
        CatalogImageLoading::install(CatalogImageLoading::live(host.cache, nullptr, nullptr));
        // A shared_ptr with a null pointer still runs its deleter, which makes this a guard for
        // the end of the round. It is declared after the host and before the view, so the view
        // goes first, then background loads finish and the loader is removed, and the host with
        // its cache goes last.
        const std::shared_ptr<void> uninstall(nullptr, [](void*) {
            CatalogImageLoading::waitForBackgroundLoads();
            CatalogImageLoading::install(nullptr);
        });
        // The card from the previous round has the same ID and would make the insert below fail.
        database->execute("DELETE FROM cards WHERE primary_provider = 'user';");
        addProvisionalCard("card.user.a", "base1-58");
        setOfficialImageURL(host.server.url("/en/base/base1/58/low.webp"));

        CatalogReleaseReviewView view(model, {});
        view.resize(560, 640);
        view.show();
        QCoro::waitFor(model.reload());
        auto* artwork = artworkOf(view, "card.user.a");
        ASSERT_NE(artwork, nullptr);
        // Waits for any outcome, success or failure, since both rounds pass through here.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return artwork->controller().availability() != CatalogArtworkAvailability::loading; }));
        // Proves that the server was asked, so an empty frame in the second round is an answer to
        // the 404 and not a load that was never tried.
        EXPECT_GE(host.server.requestCount("/en/base/base1/58/low.webp"), 1U);
        EXPECT_EQ(artwork->height(), CatalogReleaseReviewArtwork::frameHeight);

        QImage drawn(artwork->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        // Empty render flags leave out the window background and the children, so a pixel that
        // stays transparent was not painted by the artwork.
        artwork->render(&drawn, {}, {}, QWidget::RenderFlags());
        const QRect picture = artwork->pictureRect();
        if (c.shown) {
            // 60 × 84 fitted to the frame's height, keeping its shape.
            EXPECT_EQ(picture.height(), CatalogReleaseReviewArtwork::frameHeight);
            // 60 × 120 / 84 is about 85.7, and the tolerance of 1 allows for either way of
            // rounding.
            EXPECT_NEAR(picture.width(), 86, 1);
            EXPECT_EQ(drawn.pixelColor(picture.center()), QColor(90, 90, 90));
            // Four pixels beyond the picture's right edge nothing is painted, so the picture is
            // not stretched and the rest of the frame gets no fill.
            EXPECT_EQ(drawn.pixelColor(picture.right() + 4, picture.center().y()).alpha(), 0);
        } else {
            EXPECT_TRUE(artwork->controller().image().isNull());
            EXPECT_TRUE(picture.isEmpty());
            // The centre and a point near the corner are both clear: a failed load leaves no
            // placeholder, border or background there, though the frame keeps its height.
            EXPECT_EQ(drawn.pixelColor(drawn.rect().center()).alpha(), 0);
            EXPECT_EQ(drawn.pixelColor(4, 4).alpha(), 0);
        }
    }
}

} // namespace
} // namespace tessavane
