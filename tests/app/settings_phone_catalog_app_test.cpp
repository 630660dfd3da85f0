/*
 * Drives the settings page of a bootstrapped application container the way a user would, by
 * pressing its buttons and reading its labels. The fixture gives each test a container over a
 * temporary folder, one page and one workspace, whose feedback banners the tests read. Tests that
 * need a phone start a PhoneProcess on the link's discovery port, steer it with text commands and
 * check the lines it prints. Nearly all outcomes arrive through the event loop, so the tests poll
 * with qWaitFor, which keeps the page and the link running, and do not block the thread.
 */
#include "app/app_dependencies.h"
#include "app/settings_app_page.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/settings/settings_store.h"
#include "desktop/desktop_root_services.h"
#include "desktop/desktop_workspace.h"
#include "features/catalog/catalog_install_confirmation_view.h"
#include "features/catalog/catalog_pairing_approval_view.h"
#include "features/catalog/catalog_transfer_diagnostics_view.h"
#include "features/cloud_sync/collection_local_sync_card.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/portability/personal_data_purge_sheet.h"
#include "features/settings/desktop_settings_workspace.h"
#include "features/settings/settings_view_model.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "models/catalog_transfer/catalog_manifest.h"
#include "services/catalog_transfer/phone_catalog_sharing_coordinator.h"
#include "services/peer_link/local_peer_runtime.h"
#include "services/peer_link/peer_phone_process.h"
#include "services/peer_link/tls_peer_link_transport.h"
#include "services/personal_data/personal_data_purge_service.h"
#include "services/phone_collection_sync/collection_sync_device.h"
#include "services/phone_collection_sync/phone_collection_sync_coordinator.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QCoroTask>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace tessavane {
namespace {

// Milliseconds, used as an upper bound and not as a delay: qWaitFor returns as soon as its
// condition holds, so only a failing test spends the whole time.
constexpr int patience = 20'000;

// Held while a test's application container runs its phone link: two containers of this program started side by
// side (ctest runs them in parallel) disturb each other's pairing, which one application on a computer never meets.
class PhoneLinkTestLock {
public:
    // Blocks until no other process holds the lock. O_CLOEXEC matters because a flock belongs to
    // the open file description: a program started while the lock is held would otherwise inherit
    // it and keep the lock after this object has closed its own descriptor. The file is created
    // when absent and is left in place afterwards.
    PhoneLinkTestLock()
        : m_descriptor(::open((std::filesystem::temp_directory_path() / "tessavane-app-phone-link.lock").c_str(),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        // When the file cannot be opened the test goes on without the lock, and the destructor
        // then has nothing to close.
        if (m_descriptor >= 0) {
            ::flock(m_descriptor, LOCK_EX);
        }
    }
    // Closing the only descriptor of the open file releases the flock, so no explicit unlock is
    // needed.
    ~PhoneLinkTestLock()
    {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    // A copy would hold the same descriptor, and the first of the two to be destroyed would
    // release the lock while the other still counted on it.
    PhoneLinkTestLock(const PhoneLinkTestLock&) = delete;
    PhoneLinkTestLock& operator=(const PhoneLinkTestLock&) = delete;

private:
    int m_descriptor;
};

// The public test framework builds a new fixture object for each test, so no container, page or
// workspace carries over from one test to the next. Tests call open() before button() or label(),
// since both search the current page.
class SettingsPhoneCatalogAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before the container exists, so that waiting for another process happens while
        // nothing of this one's link is running yet.
        m_lock.emplace();
        // Both variables must point into `root` before bootstrap, so that paths the container
        // resolves from them land in the temporary folder and not in the user's own. For example,
        // XDG_DATA_HOME becomes the `data` folder under `root`.
        for (const auto& [name, folder] : {std::pair<const char*, const char*>{"XDG_DATA_HOME", "data"},
                                           std::pair<const char*, const char*>{"XDG_CONFIG_HOME", "config"}}) {
            const char* previous = std::getenv(name);
            // Copied into a std::string at once, because the pointer from getenv may stop being
            // valid when setenv changes the same variable on the next line.
            m_previous.emplace_back(name, previous ? previous : "");
            setenv(name, (root / folder).c_str(), 1);
        }
        // Bootstrap is a coroutine; waitFor runs an event loop until it has finished, so the test
        // body starts with a complete container.
        container = QCoro::waitFor(AppDependencies::bootstrap(true));
        ASSERT_TRUE(container);
        // The phone tests dereference the coordinator without checking it again. A fatal failure
        // here keeps the test body from running, while TearDown still runs and undoes what was set
        // up.
        ASSERT_TRUE(container->catalogNetworkWiring().coordinator());
    }

    void TearDown() override
    {
        // The order matters: the page works with services taken from the container, so it goes
        // first. The environment is put back once the container is gone, and the lock is released
        // last, so that another process cannot start its link while this one is still shutting
        // down.
        page.reset();
        container.reset();
        for (const auto& [name, value] : m_previous) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        m_lock.reset();
    }

    // The window's settings page shown on `category`, once its model has loaded.
    DesktopSettingsWorkspace& open(DesktopSettingsCategory category)
    {
        // Assigning replaces an earlier page, so pointers to widgets found in that one no longer
        // hold after a second call.
        page = testing::openSettingsPage(*container, workspace, category, patience);
        return *page;
    }

    // Looks the button up by object name through the whole widget tree of the page. A missing one
    // is recorded as a failure that names it, and null is returned; EXPECT is used because a fatal
    // assertion cannot stand in a function that returns a value.
    QPushButton* button(const char* name)
    {
        auto* found = page->findChild<QPushButton*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Gives the text as it is at the moment of the call, so a wait has to call it again inside its
    // condition. A missing label yields an empty string after the failure is recorded, which lets
    // the caller's comparison still run.
    QString label(const char* name)
    {
        auto* found = page->findChild<QLabel*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found ? found->text() : QString();
    }

    // The port a PhoneProcess is given to find this computer, or 0 when the runtime has no
    // session. The cast is to a reference, so a transport of another type throws std::bad_cast and
    // does not quietly give a wrong port.
    std::uint16_t linkPort()
    {
        auto* session = container->peerLinkWiring().runtime().session();
        return session ? dynamic_cast<TLSPeerLinkTransport&>(session->transport()).discoveryPort() : 0;
    }

    // The user picks the phone on the page and allows its code; the phone's user accepts.
    void pairFromThePage(PhoneCatalogSharingCoordinator& coordinator, testing::PhoneProcess& phone)
    {
        // The fingerprint names the phone's button in the chooser, so an empty one is caught here,
        // with the phone's output, and not later as a missing button. A fatal assertion leaves
        // only this helper; callers wrap the call in ASSERT_NO_FATAL_FAILURE so that the test
        // stops too.
        ASSERT_FALSE(phone.fingerprint.empty()) << phone.transcript();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !coordinator.discoveredPeers().empty(); }, patience));
        button("catalogSync.connect")->click();
        button(("catalog_sync.chooser.phone." + phone.fingerprint).c_str())->click();
        // The code has to exist before Allow is pressed. Both sides must then agree, so the
        // connection is awaited only after the phone has been told to accept.
        ASSERT_TRUE(QTest::qWaitFor([&] { return coordinator.pairingCode().has_value(); }, patience))
            << phone.transcript();
        button("catalog_sync.pairing.allow")->click();
        phone.send("accept");
        ASSERT_TRUE(QTest::qWaitFor([&] { return coordinator.isPeerConnected(); }, patience)) << phone.transcript();
    }

    // Waits until the current banner has this title. Only the banner showing at each check is
    // compared, so one that is replaced between two checks is not noticed.
    bool bannerReads(const std::string& title)
    {
        return QTest::qWaitFor(
            [&] {
                const auto& current = workspace.actionFeedback().current();
                return current && current->title == title;
            },
            patience);
    }

    // Declared first and therefore destroyed last among the members, so the folder outlives the
    // container and the page even without the resets in TearDown.
    testing::TemporaryDirectory root;
    std::shared_ptr<AppDependencies> container;
    DesktopWorkspace workspace{DesktopDestination::settings};
    std::unique_ptr<DesktopSettingsWorkspace> page;

private:
    // Optional so that SetUp and TearDown choose when the lock is taken and released, which the
    // member order alone would not allow.
    std::optional<PhoneLinkTestLock> m_lock;
    std::vector<std::pair<std::string, std::string>> m_previous;
};

TEST_F(SettingsPhoneCatalogAppTest, APhoneThatAsksToPairIsShownWithItsCodeAndAllowingItConnects)
{
    auto& coordinator = *container->catalogNetworkWiring().coordinator();
    open(DesktopSettingsCategory::phoneCatalog);
    EXPECT_EQ(page->findChild<QLabel*>("settings.phoneCatalog.unavailable"), nullptr);
    EXPECT_EQ(label("catalogSync.connected"), QString::fromStdString(L10n::text("catalog_sync.no_iphone_connected")));
    auto* session = container->peerLinkWiring().runtime().session();
    ASSERT_NE(session, nullptr);
    const auto port = dynamic_cast<TLSPeerLinkTransport&>(session->transport()).discoveryPort();

    // Declared before the phone, so the folder is still there when the phone is destroyed at the
    // end of the test.
    testing::TemporaryDirectory phoneStorage;
    testing::PhoneProcess phone(phoneStorage.path(), "Phone", port);
    ASSERT_FALSE(phone.fingerprint.empty()) << phone.transcript();
    auto* pairing = page->findChild<CatalogPairingApprovalView*>();
    ASSERT_NE(pairing, nullptr);
    EXPECT_FALSE(pairing->isPromptShown());

    // The phone is found first, so the connect lists it at once rather than restarting discovery; the user picks it
    // by its name and key.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !coordinator.discoveredPeers().empty(); }, patience));
    button("catalogSync.connect")->click();
    EXPECT_FALSE(button("catalogSync.connect")->isEnabled());
    EXPECT_TRUE(page->findChild<QWidget*>("catalog_sync.chooser")->isVisible());
    auto* pick = button(("catalog_sync.chooser.phone." + phone.fingerprint).c_str());
    ASSERT_NE(pick, nullptr);
    // The button shows the first eight characters of the fingerprint in two groups of four: one
    // that begins with 3fa91c07 reads "Phone (key 3fa9 1c07)".
    EXPECT_EQ(pick->text(), QString::fromStdString("Phone (key " + phone.fingerprint.substr(0, 4) + " " +
                                                   phone.fingerprint.substr(4, 4) + ")"));
    pick->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pairing->isPromptShown(); }, patience)) << phone.transcript();
    EXPECT_TRUE(label("catalog_sync.chooser.title").startsWith("Connecting to Phone"));
    EXPECT_TRUE(pairing->isVisible());
    EXPECT_EQ(label("catalog_sync.pairing.message"), "Phone wants to connect to Tessavane.");
    const auto code = phone.waitFor("code ");
    ASSERT_TRUE(code);
    // Drops the five characters of "code " from the phone's line, so "code 482913" leaves
    // "482913". The page must show the same digits, since comparing them is how the user tells
    // that both ends belong to one pairing.
    const auto shownCode = code->substr(5);
    EXPECT_EQ(shownCode.size(), 6u);
    EXPECT_TRUE(label("catalog_sync.pairing.code").contains(QString::fromStdString(shownCode)));

    button("catalog_sync.pairing.allow")->click();
    // A second press while the first is handled changes nothing.
    button("catalog_sync.pairing.allow")->click();
    // Allowing on this computer is only half of the agreement: there is no connection until the
    // phone accepts as well.
    EXPECT_FALSE(coordinator.isPeerConnected());
    phone.send("accept");
    ASSERT_TRUE(QTest::qWaitFor([&] { return coordinator.isPeerConnected(); }, patience)) << phone.transcript();
    EXPECT_FALSE(pairing->isPromptShown());
    EXPECT_EQ(label("catalogSync.connected"), "Phone");
    // Connect stays disabled while a phone is connected, just as it was while the chooser was
    // open.
    EXPECT_FALSE(button("catalogSync.connect")->isEnabled());
    phone.quit();
}

TEST_F(SettingsPhoneCatalogAppTest, ThePhonesCollectionCardPairsSyncsShowsTheCountsAndResumesAfterAPurge)
{
    auto& coordinator = *container->collectionPeerSyncWiring().coordinator();
    auto& database = *container->coreWiring().database();
    testing::fillSmallCatalog(database);
    open(DesktopSettingsCategory::phoneCatalog);
    // The category holds the collection card after the catalog sharing card.
    auto* card = page->findChild<CollectionLocalSyncCard*>();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->isVisible());
    // These search inside the card and not the whole page, so a widget of the catalog sharing card
    // cannot satisfy a check meant for the collection card.
    const auto cardLabel = [&](const char* name) {
        auto* found = card->findChild<QLabel*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found ? found->text().toStdString() : std::string();
    };
    const auto cardButton = [&](const char* name) {
        auto* found = card->findChild<QPushButton*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    };
    EXPECT_EQ(cardLabel("collectionSync.connection"), L10n::text("collection_sync.not_connected"));
    EXPECT_FALSE(cardButton("collectionSync.sync")->isEnabled());

    // The phone holds a copy, a wishlist entry and a photo of its own, and a market price of the copy's card.
    testing::TemporaryDirectory phoneStorage;
    const auto phoneDatabase = phoneStorage.path() / "phone.sqlite";
    {
        // The phone's database is filled and closed before the process starts, so the phone opens
        // a finished file. The inner scope also ends the connection's lifetime here.
        std::filesystem::create_directories(phoneStorage.path() / "root");
        SQLiteDatabase db(phoneDatabase);
        db.open();
        db.ensureSchema("1.0.0");
        testing::fillSmallCatalog(db);
        testing::fillPhoneCollection(db, phoneStorage.path() / "root");
        NormalizedMarketQuote quote{};
        quote.cardID = CardID(testing::CatalogFixtureKeys::hoOh);
        quote.marketplaceCode = "tcgplayer";
        quote.currency = "USD";
        quote.market = Decimal::fromString("41.5");
        quote.retrievedAt = std::chrono::system_clock::now();
        quote.dataSource = "tcgdex";
        // Exactly one quote must be stored. Without it the check that the phone's price was
        // announced after the sync would have nothing to rest on.
        ASSERT_EQ(PricingStore(db).insertQuotes({quote}, {}), 1);
        db.close();
    }
    auto* session = container->peerLinkWiring().runtime().session();
    ASSERT_NE(session, nullptr);
    const auto port = dynamic_cast<TLSPeerLinkTransport&>(session->transport()).discoveryPort();
    testing::PhoneProcess phone(phoneStorage.path(), "Phone", port, {"--collection", phoneDatabase.string()});
    ASSERT_FALSE(phone.fingerprint.empty()) << phone.transcript();
    // The link runs on this thread, so the phone's lines are awaited without blocking it.
    const auto phoneLine = [&](const std::string& prefix) -> std::optional<std::string> {
        // The lines are searched again from the start on each poll and the loop does not stop at a
        // match, so the latest line with the prefix wins. Lines printed before the call count too.
        std::optional<std::string> found;
        // A line that never comes leaves `found` empty, which the caller asserts on.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                for (const auto& line : phone.lines()) {
                    if (line.starts_with(prefix)) {
                        found = line;
                    }
                }
                return found.has_value();
            },
            patience));
        return found;
    };

    // The page's one Connect Phone, above, and the phone picked; this computer shows the code the phone shows, and
    // both confirm it. The collection card has no connect or pairing request of its own here.
    EXPECT_EQ(card->findChild<QPushButton*>("collectionSync.connect"), nullptr);
    EXPECT_EQ(card->pairingView(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !coordinator.discoveredPeers().empty(); }, patience));
    button("catalogSync.connect")->click();
    button(("catalog_sync.chooser.phone." + phone.fingerprint).c_str())->click();
    auto& pairing = *page->findChild<CatalogPairingApprovalView*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pairing.isPromptShown(); }, patience)) << phone.transcript();
    EXPECT_TRUE(pairing.isVisible());
    const auto code = phoneLine("code ");
    ASSERT_TRUE(code);
    const auto shownCode = QString::fromStdString(code->substr(5));
    EXPECT_EQ(shownCode.size(), 6);
    EXPECT_TRUE(pairing.findChild<QLabel*>("catalog_sync.pairing.code")->text().contains(shownCode));
    pairing.findChild<QPushButton*>("catalog_sync.pairing.allow")->click();
    phone.send("accept");
    // The Sync button serves as the sign of the connection here: it was disabled before pairing,
    // and the labels below are read only once it has become enabled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cardButton("collectionSync.sync")->isEnabled(); }, patience))
        << phone.transcript();
    EXPECT_FALSE(pairing.isPromptShown());
    EXPECT_EQ(cardLabel("collectionSync.connection"), L10n::text("collection_sync.connected"));
    EXPECT_EQ(cardLabel("collectionSync.pairedDevice"), "Phone");
    EXPECT_TRUE(cardButton("collectionSync.disconnect")->isVisible());

    // Sync now runs a sync to its end; the card then counts the phone's copy and wishlist entry with this computer's.
    const auto before = PhoneSyncStateStore(database).localCollectionEntityCounts();
    const auto itemsLine = [](std::int64_t count, const char* noun) { return std::to_string(count) + " " + noun; };
    // Counted where an observer left behind by a failed assertion can still count.
    const auto collectionChanges = std::make_shared<int>(0);
    // The observer shares ownership of the counter, so a notification that arrives after a fatal
    // assertion has left the test does not write to a dead local variable.
    const auto heard = container->coreWiring().notifications().addObserver(
        NotificationName::collectionDidChange, [collectionChanges](const Notification&) { ++*collectionChanges; });
    cardButton("collectionSync.sync")->click();
    ASSERT_TRUE(phoneLine("collection-phase completed")) << phone.transcript();
    // The sync ends once its success is recorded and the local counts are read again.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return cardLabel("collectionSync.collectionItems") ==
                       itemsLine(before.collectionItems + 1, "collection items") &&
                   cardButton("collectionSync.sync")->isEnabled();
        },
        patience))
        << cardLabel("collectionSync.collectionItems");
    // Read again from the database, so that the stored rows are checked as well as the card's
    // text. Tracked sets are compared with this new count, not with an increase.
    const auto counts = PhoneSyncStateStore(database).localCollectionEntityCounts();
    EXPECT_EQ(counts.collectionItems, before.collectionItems + 1);
    EXPECT_EQ(cardLabel("collectionSync.wishlistItems"), itemsLine(before.wishlistItems + 1, "wishlist items"));
    EXPECT_EQ(cardLabel("collectionSync.trackedSets"), itemsLine(counts.setGoals, "tracked sets"));
    EXPECT_NE(cardLabel("collectionSync.lastSynced"), L10n::text("dashboard.never_updated"));
    EXPECT_EQ(cardLabel("collectionSync.status"), L10n::text("collection_sync.complete"));
    EXPECT_TRUE(card->findChild<QWidget*>("collectionSync.completed")->isVisible());
    // The phone's price reached the views of the collection's value.
    EXPECT_GE(*collectionChanges, 1);
    container->coreWiring().notifications().removeObserver(heard);

    // Erasing personal data holds the sync until the user resumes it.
    container->personalDataPurgeService().execute({});
    // The erasure above went directly to the service and not through the card, so the coordinator
    // is asked to read the local state again before the card is expected to show the hold.
    coordinator.refreshLocal();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return card->findChild<QWidget*>("collectionSync.purge")->isVisible(); }, patience));
    EXPECT_EQ(cardLabel("collectionSync.status"), L10n::text("collection_sync.purge_isolated"));
    EXPECT_FALSE(cardButton("collectionSync.sync")->isEnabled());
    cardButton("collectionSync.resume")->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !card->findChild<QWidget*>("collectionSync.purge")->isVisible(); }, patience));
    // Resuming must also be written to the settings store, not just shown: the isolation entry has
    // to exist and hold "0". A missing entry would fail the comparison.
    EXPECT_EQ(SettingsStore(database).metadata("personal_data_purge_isolation"), std::optional<std::string>("0"));
    EXPECT_TRUE(cardButton("collectionSync.sync")->isEnabled());
    phone.quit();
}

TEST_F(SettingsPhoneCatalogAppTest, ACatalogThePhoneSendsUnaskedIsInstalledOnlyWhenTheUserSaysSo)
{
    auto& coordinator = *container->catalogNetworkWiring().coordinator();
    auto& database = *container->coreWiring().database();
    testing::fillSmallCatalog(database);
    // Queries the database on each call, so it can be polled while an install is under way. The
    // inner fallback covers a null name and the outer one a missing row; both give an empty
    // string.
    const auto charizardName = [&] {
        return database
            .queryOne("SELECT name FROM cards WHERE id = 'card.tcgdex.base1-4';", {},
                      [](SQLiteStatement& row) { return row.text(0).value_or(""); })
            .value_or("");
    };
    const auto original = charizardName();
    open(DesktopSettingsCategory::phoneCatalog);

    // The phone holds another catalog, with a renamed Charizard.
    testing::TemporaryDirectory phoneStorage;
    const auto phoneCatalog = phoneStorage.path() / "catalog" / "catalog.sqlite";
    {
        // SQLite creates a missing database file but not its folder, so the folder has to be made
        // first.
        std::filesystem::create_directories(phoneCatalog.parent_path());
        SQLiteDatabase db(phoneCatalog);
        db.open();
        db.ensureSchema("1.0.0");
        testing::fillSmallCatalog(db);
        db.execute("UPDATE cards SET name = 'Renamed by the phone', updated_at = '2025-01-01T00:00:00.000Z' WHERE id = "
                   "'card.tcgdex.base1-4';");
        db.close();
    }
    testing::PhoneProcess phone(phoneStorage.path(), "Phone", linkPort(), {"--catalog", phoneCatalog.string()});
    // Stops the test here if pairing failed, since a fatal assertion inside the helper would not
    // do so by itself.
    ASSERT_NO_FATAL_FAILURE(pairFromThePage(coordinator, phone));

    auto* question = page->findChild<CatalogInstallConfirmationView*>();
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(question->isPromptShown());
    // Newer than this computer's, whose version is the time it last sealed its catalog for the phone.
    const auto version = CatalogVersion::make(std::chrono::system_clock::now() + std::chrono::hours(2));
    // Declining comes first because it must leave the catalog as it was, which the second round
    // relies on when it compares the name with `original` again. The second round also shows that
    // a declined version can be offered once more.
    for (const bool install : {false, true}) {
        SCOPED_TRACE(install);
        phone.send("catalog-push " + version);
        ASSERT_TRUE(QTest::qWaitFor([&] { return question->isPromptShown(); }, patience)) << phone.transcript();
        EXPECT_EQ(label("catalog_sync.install.message").toStdString(),
                  "Phone sent its catalog, version " + version +
                      " with 12 cards. Installing it replaces this computer’s catalog; your collection is kept.");
        // Checked while the question is still open: receiving the catalog must not change anything
        // until the user answers.
        EXPECT_EQ(charizardName(), original);
        button(install ? "catalog_sync.install.confirm" : "catalog_sync.install.decline")->click();
        if (install) {
            // The name is polled because the install is not expected to be finished when click()
            // returns.
            ASSERT_TRUE(QTest::qWaitFor([&] { return charizardName() == "Renamed by the phone"; }, patience));
            EXPECT_FALSE(question->isPromptShown());
            continue;
        }
        EXPECT_FALSE(question->isPromptShown());
        // The refusal is checked at both ends: the phone is told that its catalog was rejected,
        // and this page then shows the matching message.
        ASSERT_TRUE(phone.waitFor("catalog-error catalogRejected")) << phone.transcript();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return label("catalog_sync.failure.message") ==
                       QString::fromStdString(L10n::text("catalog_sync.incoming_not_confirmed"));
            },
            patience));
        EXPECT_EQ(charizardName(), original);
    }
    phone.quit();
}

// Turning the catalog down is the phone user's answer: the banner says so, and no error is raised.
TEST_F(SettingsPhoneCatalogAppTest, ACatalogDeclinedOnThePhoneIsToldAsItsAnswerNotAsAFailure)
{
    auto& coordinator = *container->catalogNetworkWiring().coordinator();
    testing::fillSmallCatalog(*container->coreWiring().database());
    open(DesktopSettingsCategory::phoneCatalog);
    testing::TemporaryDirectory phoneStorage;
    const auto phoneCatalog = phoneStorage.path() / "catalog" / "catalog.sqlite";
    // Only the folder is made here; unlike in the test before, no database is written at the
    // phone's catalog path.
    std::filesystem::create_directories(phoneCatalog.parent_path());
    testing::PhoneProcess phone(phoneStorage.path(), "Phone", linkPort(), {"--catalog", phoneCatalog.string()});
    ASSERT_NO_FATAL_FAILURE(pairFromThePage(coordinator, phone));
    // The connection alone is not enough to press Send, so the test waits for the button itself. A
    // click on a disabled button does nothing, and the wait for the offer would then time out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button("catalogSync.send")->isEnabled(); }, patience));

    button("catalogSync.send")->click();
    // The window goes on answering while the phone is asked.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto lines = phone.lines();
            return std::ranges::any_of(lines, [](const auto& line) { return line.starts_with("catalog-offer "); });
        },
        patience))
        << phone.transcript();
    // Sent only after the phone has printed the offer, so that the refusal answers a request that
    // has really reached it.
    phone.send("catalog-reject");
    ASSERT_TRUE(bannerReads(L10n::text("catalog_sync.status_declined"))) << phone.transcript();
    // The kind is what separates an answer from a failure: a refusal must arrive as plain
    // information, with its own detail text.
    EXPECT_EQ(workspace.actionFeedback().current()->kind, UserActionFeedbackKind::info);
    EXPECT_EQ(workspace.actionFeedback().current()->detail, L10n::text("catalog_sync.update_declined"));
    phone.quit();
}

TEST_F(SettingsPhoneCatalogAppTest, PreparingTheCatalogShowsItsProgressThenItsOutcomeAsBanners)
{
    open(DesktopSettingsCategory::phoneCatalog);
    auto* prepare = button("catalogSync.prepare");
    ASSERT_NE(prepare, nullptr);
    // A preparation the launch scheduled ends first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return prepare->isEnabled(); }, patience));
    EXPECT_EQ(prepare->text(), QString::fromStdString(L10n::text("catalog_sync.prepare_snapshot")));
    // Without a phone nothing can be sent.
    EXPECT_FALSE(button("catalogSync.send")->isEnabled());

    prepare->click();
    // Read straight after the click with no event processing in between, so the progress banner
    // must already be set when click() returns. The later checks fetch the current banner again.
    const auto& shown = workspace.actionFeedback().current();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, UserActionFeedbackKind::progress);
    EXPECT_EQ(shown->title, L10n::text("catalog_sync.preparing_snapshot"));
    // The page itself shows the preparation while it runs, then what it made.
    EXPECT_TRUE(page->findChild<QWidget*>("catalog_sync.progress.title")->isVisible());
    EXPECT_EQ(label("catalog_sync.progress.title"),
              QString::fromStdString(L10n::text("catalog_sync.preparing_snapshot")));
    EXPECT_TRUE(bannerReads("The catalog is ready to send."));
    EXPECT_EQ(workspace.actionFeedback().current()->kind, UserActionFeedbackKind::success);
    // Waited for separately, because the success banner and the page's own labels need not change
    // at the same moment.
    EXPECT_TRUE(QTest::qWaitFor([&] { return label("catalogSync.snapshot").startsWith("Ready to send: "); }, patience));
    EXPECT_FALSE(page->findChild<QWidget*>("catalog_sync.progress.title")->isVisible());
}

TEST_F(SettingsPhoneCatalogAppTest, DeveloperShowsTheTransferDiagnosticsAndAdvancedOpensTheEraseSheet)
{
    open(DesktopSettingsCategory::developer);
    auto* diagnostics = page->findChild<CatalogTransferDiagnosticsView*>();
    ASSERT_NE(diagnostics, nullptr);
    EXPECT_TRUE(diagnostics->localIsDesktop());
    const auto values = diagnostics->valueTexts();
    // A fatal check, because the values are read by index below and a shorter list would be read
    // past its end.
    ASSERT_EQ(values.size(), 9);
    EXPECT_EQ(values[0], QString::fromStdString(L10n::text("catalog_sync.diagnostics_none")));
    EXPECT_EQ(values[1], "QVDC v1");

    page->selectCategory(DesktopSettingsCategory::advanced);
    auto* purge = button("settings.advanced.purge");
    ASSERT_NE(purge, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return purge->isVisible(); }, patience));
    purge->click();
    // A QPointer becomes null by itself when its widget is destroyed, which is how the end of this
    // test sees that the sheet is gone.
    QPointer<PersonalDataPurgeSheet> sheet;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The sheet is a window of its own, so it is searched for among the application's
            // top-level widgets and not with button() or findChild on the page. Hidden ones are
            // passed over.
            for (auto* widget : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<PersonalDataPurgeSheet*>(widget); found && found->isVisible()) {
                    sheet = found;
                }
            }
            return !sheet.isNull();
        },
        patience));
    // Although it is a separate window, the sheet must belong to the window that holds the page.
    EXPECT_EQ(sheet->parentWidget(), page->window());
    // The sheet is closed only once its preview has loaded, so the test covers the loading as well
    // as the opening.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->page().model() && sheet->page().model()->preview(); }, patience));
    sheet->close();
    // Closing must destroy the sheet and not merely hide it; the wait keeps events running so that
    // a deferred deletion can take place.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }, patience));
}

TEST_F(SettingsPhoneCatalogAppTest, EverySaveCarriesTheSharingCoordinatorsSourceAndSwitch)
{
    auto& coordinator = *container->catalogNetworkWiring().coordinator();
    ASSERT_EQ(coordinator.source(), CatalogSourcePreference::download);
    open(DesktopSettingsCategory::general);
    auto& model = *page->model();
    auto settings = model.settings();
    settings.catalogSource = CatalogSourcePreference::desktopOnly;
    // Negated so that the model differs from the coordinator whichever way the switch stands. If
    // sharing is on, the model asks to save off, and the stored value must still be on.
    settings.catalogLocalSharingEnabled = !coordinator.sharingEnabled();
    model.setSettings(settings);
    QCoro::waitFor(model.persist());
    // Loaded from the store and not read from the model, which was just given the other values.
    // Both fields must come back as the coordinator has them, so a stale settings page cannot
    // overwrite them by saving.
    const auto stored = container->coreWiring().settings().load();
    EXPECT_EQ(stored.catalogSource, CatalogSourcePreference::download);
    EXPECT_EQ(stored.catalogLocalSharingEnabled, coordinator.sharingEnabled());
}

} // namespace
} // namespace tessavane
