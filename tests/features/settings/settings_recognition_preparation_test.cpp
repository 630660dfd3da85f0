/*
 * Prepares recognition features for a catalog of 40 cards through the settings view model, with
 * the real artwork, feature generation and store classes over a fixture's database. Cards and
 * artwork are added first, then a feature row without a card, and a single call must bring the
 * pending count from 40 to 0 and delete that row. The database is both read directly and shared
 * with the model, so the counts come from what the run stored.
 */
#include "data/repositories/sqlite_card_repository.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/settings/settings_view_model.h"
#include "foundation/localization/localizable_resource.h"
#include "services/images/local_catalog_artwork_service.h"
#include "services/recognition/visual/cached_candidate_image_provider.h"
#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/visual_catalog_fixture.h"

#include <QCoroTask>

#include <cstdio>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(SettingsRecognitionPreparationTest, WithoutAVisualIndexOneRunPreparesEveryPendingCardThenDropsOrphans)
{
    testing::VisualCatalogFixture fixture;
    // More than two pages of cards, in an order by name that the prepared cards leave behind them.
    for (int index = 0; index < 40; ++index) {
        char id[32];
        std::snprintf(id, sizeof id, "card.prep-%02d", index);
        // Index 0 is "Name 140" and index 39 is "Name 101", so name order is the reverse of id
        // order. All numbers have three digits, which keeps text order and numeric order the same.
        fixture.addCard(id, "Name " + std::to_string(140 - index));
        fixture.storeArtwork(id, ImageKind::cardLarge,
                             testing::VisualCatalogFixture::artworkPNG(static_cast<std::uint32_t>(index), 90, 126));
    }
    // The fixture owns the database, so the shared pointer gets a deleter that does nothing; the
    // default one would delete an object it does not own. The fixture is declared first and
    // therefore outlives every holder of this pointer in the test.
    auto database = std::shared_ptr<SQLiteDatabase>(&fixture.database(), [](SQLiteDatabase*) {});
    // A print whose card left the catalog.
    database->execute("PRAGMA foreign_keys = OFF;");
    // SQLite would refuse this row while foreign keys are enforced, as its card does not exist.
    // Enforcement is switched back on before the services are built, so the run works under the
    // usual rules.
    database->execute("INSERT INTO image_features (id, card_id, algorithm_version, perceptual_hash) VALUES "
                      "('orphan', 'card.gone', 'hue-gradient-grid', 'h');");
    database->execute("PRAGMA foreign_keys = ON;");

    auto similarity = std::make_shared<HueGradientGridSimilarityProvider>(1);
    auto artwork = std::make_shared<LocalCatalogArtworkService>(fixture.database(), fixture.root());
    SettingsDependencies dependencies;
    dependencies.database = database;
    dependencies.store = std::make_shared<SQLiteCardRepository>(database, NotificationCenter::shared());
    dependencies.storageRoot = fixture.root();
    dependencies.featureGeneration = std::make_shared<ImageFeatureGenerationService>(
        fixture.database(), std::make_shared<CachedCandidateImageProvider>(fixture.cache(), artwork), similarity,
        std::make_shared<RecognitionCatalogStore>(fixture.database()));
    UserActionFeedbackCenter feedback;
    SettingsViewModel model(dependencies);
    model.setFeedback(&feedback);
    QCoro::waitFor(model.load());
    // Checked before the run so that the 0 afterwards proves work was done; the orphan row does
    // not change this count.
    EXPECT_EQ(ArtworkStore(fixture.database()).countCardsNeedingFeatureIndex("hue-gradient-grid", 1), 40);

    QCoro::waitFor(model.recognition().prepareRecognition());

    EXPECT_EQ(ArtworkStore(fixture.database()).countCardsNeedingFeatureIndex("hue-gradient-grid", 1), 0);
    EXPECT_EQ(database->scalarInt("SELECT COUNT(*) FROM image_features WHERE id = 'orphan';"), 0);
    // After the run the model is back at rest, with the busy flag down and the progress at 0
    // instead of staying full.
    EXPECT_FALSE(model.recognition().isPreparingRecognition());
    EXPECT_EQ(model.recognition().prepareProgressFraction(), 0);
    ASSERT_TRUE(feedback.current());
    EXPECT_EQ(feedback.current()->title, LocalizableResource{"feedback.changes_saved"}.resolve());
}

} // namespace
} // namespace tessavane
