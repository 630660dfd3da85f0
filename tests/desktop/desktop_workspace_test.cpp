/*
 * Checks the desktop workspace as a holder of navigation state: what it starts with, which signal
 * each write sends, and in what order a command makes its writes. Workspaces are built over a
 * preference store in a temporary folder, with a fake panel that answers image requests. Signal
 * spies count notifications property by property, while SignalLog keeps one list across several
 * signals so that order can be compared. Order matters because a listener to the last signal can
 * already read whatever was written before it.
 */
#include "desktop/desktop_file_panels.h"
#include "desktop/desktop_file_restore_session.h"
#include "desktop/desktop_restore_confirmation.h"
#include "desktop/desktop_workspace.h"
#include "features/collection/collection_browse_session.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/preferences/preference_store.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"
#include "ui/platform/tessavane_file_panels.h"

#include <QSignalSpy>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Answers each request with whatever the test has put in chosen, and notes the multiple flag it
// was asked with. An empty chosen plays the part of a panel closed without a choice.
class FakeImagePanels : public DesktopFilePanels {
public:
    std::vector<std::filesystem::path> openImages(bool multiple) override
    {
        requests.push_back(multiple);
        return chosen;
    }

    std::vector<std::filesystem::path> chosen;
    std::vector<bool> requests;
};

class WorkspaceTest : public ::testing::Test {
protected:
    // Builds a new workspace over the same store on each call, so a preference written between two
    // calls is seen by the second. Without a destination, the first page is left to that store.
    std::unique_ptr<DesktopWorkspace> workspace(std::optional<DesktopDestination> destination = std::nullopt)
    {
        auto made =
            std::make_unique<DesktopWorkspace>(destination, store, std::make_shared<testing::ManualTimerSource>());
        // Just the image panel is supplied and its two neighbours stay null, so a test that needs
        // another kind of panel has to extend this line.
        made->setPanels({nullptr, images, nullptr});
        return made;
    }

    tessavane::testing::TemporaryDirectory folder;
    // Needs the folder above it to exist first, and is destroyed before that folder is.
    PreferenceStore store{folder / "defaults.json"};
    // Shared with the workspaces, so a test can change chosen after a workspace has been made and
    // still affect its next request.
    std::shared_ptr<FakeImagePanels> images = std::make_shared<FakeImagePanels>();
};

// Records the order in which the workspace's signals fire.
class SignalLog {
public:
    // Connects on construction, so writes made before the log exists leave no entry. The handlers
    // hold a pointer to the log, which therefore has to outlive any write to the workspace that
    // follows.
    explicit SignalLog(DesktopWorkspace& workspace)
    {
        // A signal missing from this table goes unnoticed: showCardDetailChanged, for one, leaves
        // no name behind. A command that starts to write such a property needs a row here before
        // its expected order can show it.
        const std::pair<void (DesktopWorkspace::*)(), const char*> observed[] = {
            {&DesktopWorkspace::destinationChanged, "destination"},
            {&DesktopWorkspace::searchFocusedChanged, "searchFocused"},
            {&DesktopWorkspace::pendingImageURLsChanged, "pendingImageURLs"},
            {&DesktopWorkspace::openLiveCameraChanged, "openLiveCamera"},
            {&DesktopWorkspace::showOwnedDetailChanged, "showOwnedDetail"},
            {&DesktopWorkspace::ownedDetailOriginChanged, "ownedDetailOrigin"},
            {&DesktopWorkspace::homeQuickLookItemIDChanged, "homeQuickLookItemID"},
            {&DesktopWorkspace::showSetDetailChanged, "showSetDetail"},
            {&DesktopWorkspace::settingsCategoryChanged, "settingsCategory"},
        };
        for (const auto& [signal, name] : observed) {
            QObject::connect(&workspace, signal, &workspace,
                             [this, name = std::string(name)] { names.push_back(name); });
        }
    }

    std::vector<std::string> names;
};

TEST_F(WorkspaceTest, FirstPageComesFromTheArgumentElseTheStoredStartPage)
{
    EXPECT_EQ(workspace()->destination(), DesktopDestination::home);
    store.setText("tessavane.desktop.startPage", "sets");
    EXPECT_EQ(workspace()->destination(), DesktopDestination::sets);
    // The store still says sets at this point, so the result shows that the argument wins over the
    // stored page.
    EXPECT_EQ(workspace(DesktopDestination::wishlist)->destination(), DesktopDestination::wishlist);
    // The decks page exists and can be passed as an argument, yet as a stored start page it is
    // passed over for home. A stored name must be an accepted start page, not merely a known
    // destination.
    store.setText("tessavane.desktop.startPage", "decks");
    EXPECT_EQ(workspace()->destination(), DesktopDestination::home);
}

TEST_F(WorkspaceTest, InitialStateAndConstantCompanions)
{
    // These starting values also matter to the notification test below, where each first write has
    // to differ from the value already held to cause a signal.
    auto made = workspace();
    EXPECT_FALSE(made->searchFocused());
    EXPECT_TRUE(made->pendingImageURLs().empty());
    EXPECT_EQ(made->ownedDetailOrigin(), CardDetailOrigin::home);
    EXPECT_EQ(made->settingsCategory(), DesktopSettingsCategory::general);
    EXPECT_FALSE(made->fileRestore().isRestoring());
    EXPECT_FALSE(made->actionFeedback().current().has_value());
    EXPECT_TRUE(made->collectionBrowse().searchText().isEmpty());
    EXPECT_EQ(made->collectionSession(), nullptr);
}

TEST_F(WorkspaceTest, EachPropertyNotifiesOnlyItsOwnSignalAndOnlyOnAChange)
{
    // Ties a property's signal to a write that changes it from its initial value. The name is used
    // in failure messages.
    struct Property {
        const char* name;
        void (DesktopWorkspace::*signal)();
        std::function<void(DesktopWorkspace&)> write;
    };
    // Made once and captured by the write below, so that both writes pass the same pointer.
    // Creating a session inside the lambda would send a second signal, since sessions are compared
    // by identity.
    const auto session = std::make_shared<const DesktopCollectionSession>(DesktopCollectionSession{3});
    const std::vector<Property> properties = {
        {"destination", &DesktopWorkspace::destinationChanged,
         [](auto& w) { w.setDestination(DesktopDestination::pricing); }},
        {"searchFocused", &DesktopWorkspace::searchFocusedChanged, [](auto& w) { w.setSearchFocused(true); }},
        {"pendingImageURLs", &DesktopWorkspace::pendingImageURLsChanged,
         [](auto& w) {
             w.setPendingImageURLs({"/a.jpg", "/b.png"});
         }},
        {"openLiveCamera", &DesktopWorkspace::openLiveCameraChanged, [](auto& w) { w.setOpenLiveCamera(true); }},
        {"showCatalogSetup", &DesktopWorkspace::showCatalogSetupChanged, [](auto& w) { w.setShowCatalogSetup(true); }},
        {"showCardDetail", &DesktopWorkspace::showCardDetailChanged,
         [](auto& w) { w.setShowCardDetail(CardID(std::string("card-1"))); }},
        {"showOwnedDetail", &DesktopWorkspace::showOwnedDetailChanged,
         [](auto& w) { w.setShowOwnedDetail(CollectionItemID(std::string("item-1"))); }},
        {"ownedDetailOrigin", &DesktopWorkspace::ownedDetailOriginChanged,
         [](auto& w) { w.setOwnedDetailOrigin(CardDetailOrigin::audit); }},
        {"homeQuickLookItemID", &DesktopWorkspace::homeQuickLookItemIDChanged,
         [](auto& w) { w.setHomeQuickLookItemID(CollectionItemID(std::string("item-2"))); }},
        {"showSetDetail", &DesktopWorkspace::showSetDetailChanged,
         [](auto& w) { w.setShowSetDetail(SetID(std::string("set-1"))); }},
        {"showLocationDetail", &DesktopWorkspace::showLocationDetailChanged,
         [](auto& w) { w.setShowLocationDetail(LocationID(std::string("loc-1"))); }},
        {"showKeyboardShortcuts", &DesktopWorkspace::showKeyboardShortcutsChanged,
         [](auto& w) { w.setShowKeyboardShortcuts(true); }},
        {"showMemoryUsage", &DesktopWorkspace::showMemoryUsageChanged, [](auto& w) { w.setShowMemoryUsage(true); }},
        {"settingsCategory", &DesktopWorkspace::settingsCategoryChanged,
         [](auto& w) { w.setSettingsCategory(DesktopSettingsCategory::pricing); }},
        {"collectionSession", &DesktopWorkspace::collectionSessionChanged,
         [session](auto& w) { w.setCollectionSession(session); }},
    };
    auto made = workspace();
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const auto& property : properties) {
        // Spies are added in the order of the properties, which lets one index address both lists.
        spies.push_back(std::make_unique<QSignalSpy>(made.get(), property.signal));
    }
    // Each property is written twice, and the second write must stay silent. After round 2, for
    // example, spies 0 to 2 have counted one signal each and spies 3 to 14 none. A write that also
    // touched a later property would show up at once as a 1 where 0 is expected.
    for (std::size_t index = 0; index < properties.size(); ++index) {
        properties[index].write(*made);
        properties[index].write(*made);
        for (std::size_t other = 0; other < properties.size(); ++other) {
            EXPECT_EQ(spies[other]->count(), other <= index ? 1 : 0)
                << properties[index].name << " written, " << properties[other].name << " observed";
        }
    }
    // Equal values by content: a new identifier with the same text, a copied list.
    made->setShowCardDetail(CardID(std::string("card-1")));
    made->setPendingImageURLs({"/a.jpg", "/b.png"});
    made->setCollectionSession(std::make_shared<const DesktopCollectionSession>(DesktopCollectionSession{3}));
    // The numbers 5, 2 and 14 are positions in the properties list above: card detail, pending
    // images and session. Inserting a row shifts them.
    EXPECT_EQ(spies[5]->count(), 1);
    EXPECT_EQ(spies[2]->count(), 1);
    // One signal came from the loop and one from the new pointer just set, although both sessions
    // hold the same content.
    EXPECT_EQ(spies[14]->count(), 2) << "a session is compared by identity";
    made->setCollectionSession(nullptr);
    EXPECT_EQ(made->collectionSession(), nullptr);
}

TEST_F(WorkspaceTest, NoticeDestinationsOpenTheirPages)
{
    struct Case {
        AppNoticeDestination notice;
        DesktopDestination page;
        DesktopSettingsCategory category;
        std::vector<std::string> order;
    };
    // Categories start at advanced, so a case that expects advanced says that the notice leaves
    // the category alone. The catalog notice changes it, and does so before the destination, so
    // whoever reacts to the page change already finds the right category.
    const Case cases[] = {
        {AppNoticeDestination::catalogSettings,
         DesktopDestination::settings,
         DesktopSettingsCategory::catalog,
         {"settingsCategory", "destination"}},
        {AppNoticeDestination::cloudSync,
         DesktopDestination::cloudSync,
         DesktopSettingsCategory::advanced,
         {"destination"}},
        {AppNoticeDestination::storage,
         DesktopDestination::storage,
         DesktopSettingsCategory::advanced,
         {"destination"}},
        {AppNoticeDestination::scanner,
         DesktopDestination::scanImport,
         DesktopSettingsCategory::advanced,
         {"destination"}},
    };
    for (const auto& testCase : cases) {
        // None of the cases leads to decks, so each one has a real change of destination to
        // report.
        auto made = workspace(DesktopDestination::decks);
        // Written before the log is attached, which keeps this setup step out of the recorded
        // order.
        made->setSettingsCategory(DesktopSettingsCategory::advanced);
        SignalLog log(*made);
        made->open(testCase.notice);
        EXPECT_EQ(made->destination(), testCase.page);
        EXPECT_EQ(made->settingsCategory(), testCase.category);
        EXPECT_EQ(log.names, testCase.order);
    }
}

TEST_F(WorkspaceTest, CommandsWriteTheirPropertiesInOrder)
{
    struct Case {
        const char* name;
        DesktopDestination startingAt;
        std::function<void(DesktopWorkspace&)> command;
        std::vector<std::string> order;
        DesktopDestination endingAt;
    };
    // A write that changes nothing sends no signal, and several cases rest on that. With sets
    // already shown, openSet reports the set detail alone; from home it adds the destination,
    // after the detail. In openOwned the origin comes first, so a listener to showOwnedDetail can
    // already read where the card was opened from, and the destination stays put.
    const Case cases[] = {
        {"openOwned",
         DesktopDestination::collection,
         [](auto& w) { w.openOwned(CollectionItemID(std::string("item-9")), CardDetailOrigin::collection); },
         {"ownedDetailOrigin", "showOwnedDetail"},
         DesktopDestination::collection},
        {"openSet while sets shown",
         DesktopDestination::sets,
         [](auto& w) { w.openSet(SetID(std::string("sv1"))); },
         {"showSetDetail"},
         DesktopDestination::sets},
        {"openSet",
         DesktopDestination::home,
         [](auto& w) { w.openSet(SetID(std::string("sv1"))); },
         {"showSetDetail", "destination"},
         DesktopDestination::sets},
        {"openLiveCameraScan",
         DesktopDestination::home,
         [](auto& w) { w.openLiveCameraScan(); },
         {"openLiveCamera", "destination"},
         DesktopDestination::scanImport},
        {"focusSearch",
         DesktopDestination::home,
         [](auto& w) { w.focusSearch(); },
         {"destination", "searchFocused"},
         DesktopDestination::collection},
        {"focusSearch while focused",
         DesktopDestination::home,
         [](auto& w) {
             // This write supplies the first name in the expected order. The command that follows
             // finds the focus already set, so it adds just the destination.
             w.setSearchFocused(true);
             w.focusSearch();
         },
         {"searchFocused", "destination"},
         DesktopDestination::collection},
        {"previewOwned then close",
         DesktopDestination::home,
         [](auto& w) {
             // Opening and closing go through the same property, first to an item and then to
             // none, so its name is logged twice.
             w.previewOwned(CollectionItemID(std::string("item-3")));
             w.closeHomeQuickLook();
         },
         {"homeQuickLookItemID", "homeQuickLookItemID"},
         DesktopDestination::home},
    };
    for (const auto& testCase : cases) {
        // A new workspace for each case keeps the state one command leaves behind from silencing
        // signals in the next.
        auto made = workspace(testCase.startingAt);
        SignalLog log(*made);
        testCase.command(*made);
        EXPECT_EQ(log.names, testCase.order) << testCase.name;
        EXPECT_EQ(made->destination(), testCase.endingAt) << testCase.name;
    }
}

TEST_F(WorkspaceTest, CardImagesReplaceTheWaitingListOnlyWhenChosen)
{
    auto made = workspace(DesktopDestination::home);
    SignalLog log(*made);
    // Nothing has been chosen yet, so this stands for a dismissed panel: no property is written
    // and the page stays where it is.
    made->openCardImages(true);
    EXPECT_TRUE(log.names.empty());
    EXPECT_EQ(made->destination(), DesktopDestination::home);

    // Gives the waiting list an entry to lose. Had the new images been appended, /old.jpg would
    // still be in the list compared below.
    made->setPendingImageURLs({"/old.jpg"});
    images->chosen = {"/1.jpg", "/2.png", "/3.heic"};
    // The flag goes to the panel and does not trim the answer: the fake returns three paths
    // despite false, and all three become pending.
    made->openCardImages(false);
    EXPECT_EQ(made->pendingImageURLs(), images->chosen);
    EXPECT_EQ(made->destination(), DesktopDestination::scanImport);
    // Both calls reached the panel in turn, including the first, which came back empty.
    EXPECT_EQ(images->requests, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace tessavane
