/*
 * Tests the settings view model against a real SQLite file: what a load reads, what a save writes,
 * and which banner follows. A test prepares the dependencies and stored rows, builds a model,
 * loads it, changes a copy of its settings, hands that back and persists it. Results are mostly
 * read from the settings table instead of the model, so a value that only changed in memory does
 * not pass. The credential tests add a keychain store and are skipped where there is no session
 * bus.
 */
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/settings/settings_view_model.h"
#include "foundation/keychain/keychain_credential_store.h"
#include "foundation/localization/localizable_resource.h"
#include "support/test_environment.h"

#include <QCoroTask>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tessavane {
namespace {

// Stands in for the owner of the sharing choice. The answers are plain public fields, so they stay
// the same whatever the settings page saves.
class FixedCatalogSharing final : public CatalogSharingPreferences {
public:
    CatalogSourcePreference source() const override { return chosen; }
    bool sharingEnabled() const override { return sharing; }

    CatalogSourcePreference chosen = CatalogSourcePreference::desktopOnly;
    bool sharing = false;
};

class SettingsViewModelTest : public ::testing::Test {
protected:
    SettingsViewModelTest()
    {
        database->open();
        database->ensureSchema("1.0.0");
        testing::fillSmallCatalog(*database);
        dependencies.database = database;
        dependencies.store = std::make_shared<SQLiteCardRepository>(database, NotificationCenter::shared());
        dependencies.storageRoot = root.path();
    }

    // The model receives the dependencies when it is built, so a test that adds one, such as
    // catalog sharing, does so before calling this.
    std::unique_ptr<SettingsViewModel> makeModel()
    {
        auto model = std::make_unique<SettingsViewModel>(dependencies);
        model->setFeedback(&feedback);
        return model;
    }

    // Reads the table directly, past the model. An absent key gives an empty optional, which is
    // how the tests tell "never written" from a stored "0".
    std::optional<std::string> stored(std::string_view key) { return SettingsStore(*database).setting(key); }

    // Empty when no banner is showing, so a comparison with an expected title fails cleanly
    // instead of dereferencing nothing.
    std::optional<std::string> bannerTitle() const
    {
        return feedback.current() ? std::optional(feedback.current()->title) : std::nullopt;
    }

    static std::string text(const char* key) { return LocalizableResource{key}.resolve(); }

    void writeFile(const std::filesystem::path& path, std::size_t bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file has its full size before a model measures the folder.
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    }

    testing::TemporaryDirectory root;
    std::shared_ptr<SQLiteDatabase> database = std::make_shared<SQLiteDatabase>(root / "catalog.sqlite");
    SettingsDependencies dependencies;
    UserActionFeedbackCenter feedback;
};

TEST_F(SettingsViewModelTest, LoadShowsTheStoredRecordTheFolderSizesAndTheLists)
{
    SettingsStore(*database).setSetting("preferred_currency", "EUR");
    writeFile(root / "Images" / "Cards" / "a.png", 300);
    writeFile(root / "Images" / "Scans" / "b.jpg", 20);
    const auto model = makeModel();
    QCoro::waitFor(model->load());

    EXPECT_TRUE(model->hasReadSettings());
    EXPECT_EQ(model->settings().preferredCurrency, "EUR");
    // The total covers both folders: 300 + 20 = 320.
    EXPECT_EQ(model->cacheBytes(), 320);
    EXPECT_EQ(model->cardImageBytes(), 300);
    EXPECT_EQ(model->scanImageBytes(), 20);
    // A folder that does not exist counts nothing.
    EXPECT_EQ(model->conditionImageBytes(), 0);
    ASSERT_TRUE(model->information());
    EXPECT_FALSE(model->conditions().empty());
    EXPECT_FALSE(model->locations().empty());
}

TEST_F(SettingsViewModelTest, AnUnreadableRecordLoadsTheDefaultsAndLaterEditsWriteNothing)
{
    SettingsStore(*database).setSetting("preferred_currency", "EUR");
    // With the table renamed, reading the settings fails while the rest of the catalog stays
    // readable.
    database->execute("ALTER TABLE settings RENAME TO settings_elsewhere;");
    const auto model = makeModel();
    QCoro::waitFor(model->load());
    EXPECT_FALSE(model->hasReadSettings());
    EXPECT_EQ(model->settings(), AppSettings{});
    // The page still gets everything else.
    EXPECT_FALSE(model->conditions().empty());

    // The table is back before the edit, so a write could succeed now. What holds it back is the
    // earlier failed read: saving the default record would replace the stored EUR with the default
    // currency.
    database->execute("ALTER TABLE settings_elsewhere RENAME TO settings;");
    auto toggled = model->settings();
    toggled.showCostBasis = false;
    model->setSettings(toggled);
    QCoro::waitFor(model->persist());
    EXPECT_EQ(stored("preferred_currency"), "EUR");
    EXPECT_FALSE(stored("show_cost_basis"));
    // The refused save is reported to the user and not dropped silently.
    EXPECT_EQ(bannerTitle(), text("feedback.unable_to_save_settings"));

    // Once a read succeeds, edits are saved again.
    QCoro::waitFor(model->load());
    // Starts from the freshly loaded record, so the save below keeps EUR and changes only the
    // toggle.
    toggled = model->settings();
    toggled.showCostBasis = false;
    model->setSettings(toggled);
    QCoro::waitFor(model->persist());
    EXPECT_EQ(stored("show_cost_basis"), "0");
    EXPECT_EQ(stored("preferred_currency"), "EUR");
}

TEST_F(SettingsViewModelTest, ASaveKeepsTheAllowedPageSizesAndDropsTheRetiredKeys)
{
    const auto model = makeModel();
    QCoro::waitFor(model->load());
    // Each pair is the chosen size and the text expected in the table. 50, 75 and 100 are kept,
    // while 30 and 0 are not allowed sizes and are written as 25.
    for (const auto& [chosen, written] : std::vector<std::pair<std::int64_t, std::string>>{
             {50, "50"}, {75, "75"}, {100, "100"}, {30, "25"}, {0, "25"}, {25, "25"}}) {
        // The retired keys are put back in each round, since the previous save has removed them;
        // each save is thus shown to drop them.
        for (const char* retired : {"auto_capture", "camera_auto_scan_enabled", "camera_capture_delay"}) {
            SettingsStore(*database).setSetting(retired, "1");
        }
        auto settings = model->settings();
        settings.itemsPerPage = chosen;
        model->setSettings(settings);
        QCoro::waitFor(model->persist());
        EXPECT_EQ(stored("items_per_page"), written) << chosen;
        for (const char* retired : {"auto_capture", "camera_auto_scan_enabled", "camera_capture_delay"}) {
            EXPECT_FALSE(stored(retired)) << retired;
        }
    }
}

TEST_F(SettingsViewModelTest, EverySaveCarriesTheSharingOwnersSourceWhateverThePageHeld)
{
    auto sharing = std::make_shared<FixedCatalogSharing>();
    dependencies.catalogSharing = sharing;
    int considered = 0;
    // Counts its calls and finishes without suspending. The counter is declared before the model,
    // so it is still there for a call made while the model lives.
    dependencies.considerReferenceArtworkPrefetch = [&considered]() -> QCoro::Task<void> {
        ++considered;
        co_return;
    };
    const auto model = makeModel();
    QCoro::waitFor(model->load());
    auto settings = model->settings();
    // The page holds a different source from the owner's, which is what an out-of-date page would
    // send.
    settings.catalogSource = CatalogSourcePreference::download;
    settings.showAnalyticsValues = false;
    model->setSettings(settings);
    QCoro::waitFor(model->persist());
    // "macOnly" is the stored text for desktopOnly. The owner's source wins over the page's
    // download both in the table and, after the save, in the model's own record.
    EXPECT_EQ(stored("catalog_source"), "macOnly");
    EXPECT_EQ(stored("catalog_local_sharing_enabled"), "0");
    EXPECT_EQ(model->settings().catalogSource, CatalogSourcePreference::desktopOnly);
    // One load and one save together lead to a single call.
    EXPECT_EQ(considered, 1);
}

TEST_F(SettingsViewModelTest, SavesRunOneAfterAnotherSoTheLastWritesTheNewestRecord)
{
    const auto model = makeModel();
    QCoro::waitFor(model->load());
    // All three saves are started before any is waited for, so they overlap unless the model puts
    // them in line. If an earlier one could finish last, GBP or CAD would be left in the table
    // instead of JPY.
    std::vector<QCoro::Task<void>> saves;
    for (const char* currency : {"GBP", "CAD", "JPY"}) {
        auto settings = model->settings();
        settings.preferredCurrency = currency;
        model->setSettings(settings);
        saves.push_back(model->persist());
    }
    for (auto& save : saves) {
        // A task can be moved but not copied, so each is handed over to the wait.
        QCoro::waitFor(std::move(save));
    }
    EXPECT_EQ(stored("preferred_currency"), "JPY");
}

TEST_F(SettingsViewModelTest, ClearingTheRecognitionCacheRemovesEveryFeatureRow)
{
    // The two rows have different algorithm versions, so clearing has to remove features whichever
    // algorithm made them. They are inserted before the load, which is when the model first counts
    // them.
    database->execute("INSERT INTO image_features (id, card_id, algorithm_version, perceptual_hash) VALUES "
                      "('f1', 'card.tcgdex.base1-4', 'a', 'h'), ('f2', 'card.tcgdex.base1-58', 'b', 'h');");
    const auto model = makeModel();
    QCoro::waitFor(model->load());
    EXPECT_EQ(model->recognition().readiness().preparedCards, 2);
    QCoro::waitFor(model->recognition().clearRecognitionCache());
    EXPECT_EQ(database->scalarInt("SELECT COUNT(*) FROM image_features;"), 0);
    EXPECT_EQ(model->recognition().readiness().preparedCards, 0);
    EXPECT_EQ(bannerTitle(), text("feedback.recognition_cache_cleared"));
}

// Reuses the settings fixture with a real credential store added to the dependencies. The store is
// set in SetUp, before a test body can build a model.
class SettingsCredentialsTest : public SettingsViewModelTest {
protected:
    void SetUp() override
    {
        if (!testing::hasSessionBus()) {
            // Skipping here leaves out the test body, but GoogleTest still calls TearDown, which
            // is why the bus is checked there again.
            GTEST_SKIP() << "no D-Bus session; run the tests through scripts/test.sh";
        }
        dependencies.credentials = credentials;
    }

    void TearDown() override
    {
        if (testing::hasSessionBus()) {
            // Both entries are removed even when an assertion ended the test early, because the
            // keychain outlives the process and the temporary folder.
            credentials->remove(SettingsCredentials::ebayAccount);
            credentials->remove(SettingsCredentials::priceChartingAccount);
        }
    }

    // The process id in the service name keeps test processes running at the same time from
    // reading or removing each other's entries.
    std::shared_ptr<KeychainCredentialStore> credentials =
        std::make_shared<KeychainCredentialStore>("app.tessavane.Tessavane.settings-tests." + std::to_string(getpid()));
};

TEST_F(SettingsCredentialsTest, TypedCredentialsAreStoredAsTypedAndNeverReadBack)
{
    const auto model = makeModel();
    QCoro::waitFor(model->load());

    // An empty field saves nothing and says nothing.
    QCoro::waitFor(model->credentials().saveEbayToken());
    EXPECT_FALSE(credentials->get(SettingsCredentials::ebayAccount));
    EXPECT_FALSE(feedback.current());

    // Spaces alone count as typed text: they are neither trimmed nor treated as an empty field,
    // and are stored as three spaces.
    model->credentials().setEbayToken("   ");
    QCoro::waitFor(model->credentials().saveEbayToken());
    EXPECT_EQ(credentials->get(SettingsCredentials::ebayAccount), "   ");
    EXPECT_TRUE(model->credentials().ebayConfigured());
    // The typed text does not stay in the model once it has been saved; the configured flag is
    // what remains.
    EXPECT_EQ(model->credentials().ebayToken(), "");
    EXPECT_EQ(bannerTitle(), text("feedback.credential_saved"));

    // A fresh model learns only that a credential exists.
    const auto reopened = makeModel();
    QCoro::waitFor(reopened->load());
    EXPECT_TRUE(reopened->credentials().ebayConfigured());
    EXPECT_EQ(reopened->credentials().ebayToken(), "");
    EXPECT_FALSE(reopened->credentials().priceChartingConfigured());

    // Removing a credential that was never stored succeeds.
    QCoro::waitFor(model->credentials().clearPriceChartingKey());
    EXPECT_EQ(bannerTitle(), text("feedback.credential_removed"));
    QCoro::waitFor(model->credentials().clearEbayToken());
    EXPECT_FALSE(model->credentials().ebayConfigured());
}

TEST_F(SettingsCredentialsTest, ACredentialStoredAsEmptyTextShowsAsNotConfigured)
{
    // The value comes first and the account second. The entry is written straight to the store,
    // past the view model, whose own save skips an empty field.
    credentials->set("", SettingsCredentials::priceChartingAccount);
    const auto model = makeModel();
    QCoro::waitFor(model->load());
    EXPECT_FALSE(model->credentials().priceChartingConfigured());
}

} // namespace
} // namespace tessavane
