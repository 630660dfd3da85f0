/*
 * Opens the desktop settings window over an installed copy of the real catalog and checks the
 * counts and versions its categories show. Each test gets its own profile folder, environment
 * variables that point the application at it, and a container bootstrapped after both are in
 * place. open() builds the page for one category, and summary() and valueOf() read its labels back
 * as text. Values that arrive later are polled for with a long patience.
 */
#include "app/app_dependencies.h"
#include "app/settings_app_page.h"
#include "data/database/sqlite_database.h"
#include "desktop/desktop_root_services.h"
#include "desktop/desktop_workspace.h"
#include "features/catalog_setup/catalog_release_publisher.h"
#include "features/settings/desktop_settings_workspace.h"
#include "features/trust_manifest/trust_release_summary_rows.h"
#include "foundation/preferences/preference_store.h"
#include "support/appearance_switches.h"
#include "support/desktop_font_families.h"
#include "support/drawn_contrast.h"
#include "support/real_catalog/installed_real_catalog.h"
#include "support/test_environment.h"
#include "ui/settings/tz_desktop_settings_components.h"
#include "ui/theme/app_appearance.h"
#include "ui/theme/theme_controller.h"

#include <QCoroTask>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <cstdlib>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Milliseconds, and an upper limit only: qWaitFor returns as soon as its condition holds, so a
// generous figure costs time just when a test fails.
constexpr int realCatalogPatience = 20'000;

// A first start's profile: the real catalog installed from its channel, which stays configured, and a release host
// that answers nothing.
class SettingsRealCatalogAppTest : public ::testing::Test {
protected:
    // The profile is copied and the variables are set before bootstrap runs, so that start-up
    // finds the test's folders and addresses and not those of the user running the tests.
    void SetUp() override
    {
        // A null catalog skips the test here. GoogleTest still calls TearDown after a skip, which
        // then meets a null page, a null container and an empty list of variables.
        catalog = testing::InstalledRealCatalog::shared();
        if (catalog == nullptr) {
            GTEST_SKIP() << testing::InstalledRealCatalog::absentReason;
        }
        catalog->copyProfile(root / "data" / "Tessavane");
        setVariable("XDG_DATA_HOME", (root / "data").string());
        setVariable("XDG_CONFIG_HOME", (root / "config").string());
        setVariable("TESSAVANE_CATALOG_MANIFEST_URL", catalog->channelURL());
        // Picture and card requests of the launch work end at once on a closed local port.
        setVariable("TESSAVANE_TCGDEX_API_URL", "http://127.0.0.1:9/v2");
        setVariable("TESSAVANE_TCGDEX_ASSETS_URL", "http://127.0.0.1:9");
        // bootstrap is a coroutine; waitFor runs the event loop until it has finished, so the test
        // body starts with a complete container.
        container = QCoro::waitFor(AppDependencies::bootstrap(true));
        ASSERT_TRUE(container);
    }

    void TearDown() override
    {
        // The page was opened on the container, so it goes first. The pool's jobs are then waited
        // for before the variables are put back, because setenv must not run while another thread
        // may be reading the environment.
        page.reset();
        container.reset();
        QThreadPool::globalInstance()->waitForDone();
        // Newest first, so a name set twice ends at its oldest value. If an unset name was set to
        // "x" and then to "y", the list holds nothing and then "x"; walking it backwards restores
        // "x" and then unsets the name.
        for (auto it = m_previous.rbegin(); it != m_previous.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

    void setVariable(const char* name, const std::string& value)
    {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // A null pointer means the name was unset, which is kept apart from an empty value so that
        // TearDown knows whether to set or to unset.
        const char* previous = std::getenv(name);
        m_previous.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }

    // A second call replaces the page, so references and label pointers taken from the earlier one
    // must not be used afterwards.
    DesktopSettingsWorkspace& open(DesktopSettingsCategory category)
    {
        page = testing::openSettingsPage(*container, workspace, category, realCatalogPatience);
        return *page;
    }

    // The shown value of each summary row, by its label.
    std::map<QString, QString> summary() const
    {
        std::map<QString, QString> values;
        auto* rows = page->findChild<TrustReleaseSummaryRows*>();
        // Without the rows the map stays empty, and a caller that reads it with [] gets an empty
        // string, which lets a polling condition simply try again.
        if (rows == nullptr) {
            return values;
        }
        // Direct children only: each is one line of the summary. A recursive search would also
        // return the labels inside the lines.
        for (auto* line : rows->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            auto* label = line->findChild<QLabel*>(QStringLiteral("label"));
            auto* value = line->findChild<QLabel*>(QStringLiteral("value"));
            if (label && value) {
                values[label->text()] = value->text();
            }
        }
        return values;
    }

    // Finds the row by its accessible name. An absent row gives an empty string, so a wait on the
    // value goes on until the row exists.
    QString valueOf(const char* title) const
    {
        for (auto* row : page->findChildren<TzDesktopSettingsValueRow*>()) {
            if (row->accessibleName() == QString::fromUtf8(title)) {
                return row->valueLabel()->text();
            }
        }
        return {};
    }

    const testing::InstalledRealCatalog* catalog = nullptr;
    // Members are destroyed from the last one up, so even without TearDown the page would go
    // before the workspace and the container, and the folder after them.
    testing::TemporaryDirectory root;
    std::shared_ptr<AppDependencies> container;
    DesktopWorkspace workspace{DesktopDestination::settings};
    std::unique_ptr<DesktopSettingsWorkspace> page;

private:
    // In the order of the setVariable calls, with nullopt for a name that was not set.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_previous;
};

// The phone catalog's counts of the installed catalog ("218 sets" and the like) and every other text of the category,
// read as drawn in both appearances after each switch, on desktops of each family.
TEST_F(SettingsRealCatalogAppTest, ThePhoneCatalogsCountsReadAsDrawnInBothAppearancesAfterEachSwitch)
{
    PreferenceStore defaults(root / "defaults.json");
    ThemeController theme(defaults, nullptr);
    const QString sets = QString::number(catalog->setCount()) + QStringLiteral(" sets");
    testing::onEachDesktopFamily([&](const char*) {
        open(DesktopSettingsCategory::phoneCatalog);
        // Waiting for the counts first makes the contrast check cover them. A failed assertion
        // leaves only this lambda, so the remaining desktop families still run.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Looked up again on each poll, as the label may not exist or be visible yet.
                auto* label = page->findChild<QLabel*>(QStringLiteral("catalog_sync.local.sets"));
                return label && label->isVisible() && label->text() == sets;
            },
            realCatalogPatience));
        testing::afterEachAppearanceSwitch(theme, AppAppearance::light, [&](AppAppearance appearance) {
            // Comparing with an empty list, and not just testing for emptiness, makes a failure
            // print the texts concerned.
            EXPECT_EQ(testing::unreadableTexts(*page), std::vector<std::string>{}) << storedText(appearance);
        });
    });
}

TEST_F(SettingsRealCatalogAppTest, TheCatalogSummaryReadsTheCheckedChannelBesideTheInstalledRelease)
{
    const std::string release = catalog->release();
    open(DesktopSettingsCategory::catalog);
    // Before the channel is read the shipped manifest's placeholder is not a published catalog.
    EXPECT_EQ(summary()[QStringLiteral("Latest Published Catalog Version")], QStringLiteral("Not published"));

    // Only now does the launch work run that reads the channel, which is why the placeholder had
    // to be checked above.
    QCoro::waitFor(container->startDeferredLaunchWork());
    const auto shown = [&] {
        return summary()[QStringLiteral("Latest Published Catalog Version")] == QString::fromStdString(release);
    };
    ASSERT_TRUE(QTest::qWaitFor(shown, realCatalogPatience))
        << summary()[QStringLiteral("Latest Published Catalog Version")].toStdString();
    // From here at() is used in place of []. A missing row would otherwise read as an empty
    // string, and the "Last Checked" comparison below would pass without any such row.
    const auto values = summary();
    EXPECT_EQ(values.at(QStringLiteral("Installed Catalog Version")), QString::fromStdString(release));
    EXPECT_NE(values.at(QStringLiteral("Last Checked")), QStringLiteral("Not published"));
    // The installed release and the published one are the same, so the controller has to settle on
    // current.
    EXPECT_TRUE(container->catalogWiring().catalogRelease().controller().phase().kind() ==
                CatalogReleasePhase::Kind::current);
}

TEST_F(SettingsRealCatalogAppTest, TheScannerCountsTheVisualIndexAndTheWaitingCardsOverTheSamePictures)
{
    // Some pictures came down, as a first visit of a few pages brings them; the rest of the catalog is remote only.
    auto& database = *container->coreWiring().database();
    // Only the paths are written, before the page opens and counts. A row with the id 42 gets
    // 'Images/Cards/42.png'.
    database.execute("UPDATE card_images SET local_relative_path = 'Images/Cards/' || id || '.png' WHERE card_id IN "
                     "(SELECT id FROM cards ORDER BY id LIMIT 7);");
    // With more than a thousand cards, a total taken over the whole catalog could not pass for the
    // 7 expected below.
    ASSERT_GT(database.scalarInt("SELECT COUNT(*) FROM cards;"), 1000);

    open(DesktopSettingsCategory::scanner);
    const auto counted = [&] { return valueOf("Visual Index") == QStringLiteral("0 of 7 indexed"); };
    ASSERT_TRUE(QTest::qWaitFor(counted, realCatalogPatience)) << valueOf("Visual Index").toStdString();
    // Waiting and ready add up to the index's total: 7 + 0 = 7.
    EXPECT_EQ(valueOf("Waiting for Recognition"), QStringLiteral("7"));
    EXPECT_EQ(valueOf("Ready for Recognition"), QStringLiteral("0"));
}

} // namespace
} // namespace tessavane
