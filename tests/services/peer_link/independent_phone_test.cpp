#include "foundation/checksum/checksum.h"
#include "services/peer_link/independent_phone.h"
#include "support/captured_log.h"
#include "support/real_catalog/installed_real_catalog.h"

namespace tessavane::testing {
namespace {

using namespace independent_phone;

// The fingerprint the phone computes by the document's rule for the catalog file at `path`.
std::string documentedFingerprint(const fs::path& path)
{
    ChildProcess phone(TESSAVANE_PYTHON3_PATH, {TESSAVANE_INDEPENDENT_PHONE_SCRIPT, "--fingerprint", path.string()},
                       {});
    const auto line = phone.waitForLineStartingWith("fingerprint ", patience);
    phone.wait(patience);
    return line ? line->substr(std::string("fingerprint ").size()) : std::string();
}

TEST(IndependentPhoneTest, TheDocumentsFingerprintRuleGivesTheCatalogsOwnFingerprint)
{
    if (!hasPython()) {
        GTEST_SKIP() << "python3 is not installed";
    }
    TemporaryDirectory folder;
    {
        CatalogFixture small;
        EXPECT_EQ(documentedFingerprint(small.database().filePath()),
                  CatalogStore(small.database()).catalogContentFingerprint());
    }
    const auto* real = InstalledRealCatalog::shared();
    if (!real) {
        GTEST_SKIP() << InstalledRealCatalog::absentReason;
    }
    const auto database = real->openDatabaseCopy(folder.path());
    EXPECT_EQ(documentedFingerprint(database->filePath()), CatalogStore(*database).catalogContentFingerprint());
}

TEST(IndependentPhoneTest, ACopyWhoseQuantityTheDesktopCannotReadIsSetAsideAndThePhoneIsToldWhy)
{
    if (!hasPython()) {
        GTEST_SKIP() << "python3 is not installed";
    }
    TemporaryDirectory desktopStorage;
    TemporaryDirectory phoneStorage;
    PhoneLinkedDesktop desktop(desktopStorage.path());
    IndependentPhone phone(phoneStorage.path(), desktop.browsePort(),
                           {"--own-copy", std::string(CatalogFixtureKeys::hoOh) + ":item-minus:-3"});
    ASSERT_EQ(phone.fingerprint.size(), 64U) << phone.transcript();
    pairWithPhone(desktop, phone);
    ASSERT_TRUE(desktop.waitUntil([&] { return desktop.collection->canSyncNow(); })) << phone.transcript();
    const auto before = desktop.call([&] { return collectionOf(desktop.catalog.database()).at("items"); });

    std::atomic<bool> synced = false;
    desktop.call([&] { desktop.collection->syncNow([&] { synced = true; }); });
    const auto issue = phone.waitFor("collection-issue ");
    ASSERT_TRUE(issue) << phone.transcript();
    EXPECT_EQ(*issue, "collection-issue setAside collectionItem item-minus quantity quantity \"-3\" is not a whole "
                      "number of at least 1; the copy was not applied");
    ASSERT_TRUE(phone.waitFor("collection-complete ")) << phone.transcript();
    ASSERT_TRUE(desktop.waitUntil([&] { return synced.load(); }));

    // The sync itself went through; the desktop holds no copy made up of that value.
    EXPECT_EQ(desktop.call([&] { return desktop.collection->persistent().currentSyncState; }),
              LocalCollectionSyncRuntimeState::completed);
    EXPECT_EQ(desktop.call([&] { return collectionOf(desktop.catalog.database()).at("items"); }), before);
}

TEST(IndependentPhoneTest, APhoneWrittenFromTheDocumentPairsTakesTheCatalogAndSyncsBothWays)
{
    if (!hasPython()) {
        GTEST_SKIP() << "python3 is not installed";
    }
    // The catalog goes as one resource or as chunk frames, as the desktop prefers.
    for (const std::string road : {"resource", "chunks"}) {
        SCOPED_TRACE(road);
        TemporaryDirectory desktopStorage;
        TemporaryDirectory phoneStorage;
        PhoneLinkedDesktop desktop(desktopStorage.path());
        IndependentPhone phone(phoneStorage.path(), desktop.browsePort(),
                               {"--own-copy", std::string(CatalogFixtureKeys::hoOh) + ":item-pocket:2"});
        ASSERT_EQ(phone.fingerprint.size(), 64U) << phone.transcript();

        ASSERT_NO_FATAL_FAILURE(pairWithPhone(desktop, phone));
        ASSERT_TRUE(desktop.waitUntil([&] { return desktop.catalogs->canSendCatalog(); })) << phone.transcript();

        // The catalog: the phone checks size, checksum and fingerprint before it installs, then reports it.
        std::atomic<bool> sent = false;
        desktop.call([&] {
            desktop.catalogs->catalogSession()->setPreferResourceTransfer(road == "resource");
            desktop.catalogs->sendCatalog([&] { sent = true; });
        });
        ASSERT_TRUE(phone.waitFor("catalog-offer ")) << phone.transcript();
        const auto installed = phone.waitFor("catalog-installed ");
        ASSERT_TRUE(installed) << phone.transcript();
        ASSERT_TRUE(desktop.waitUntil([&] { return sent.load(); }));
        const auto sealed = desktop.call([&] { return desktop.snapshots.cachedSnapshot(); });
        ASSERT_TRUE(sealed);
        EXPECT_EQ(IndependentPhone::word(*installed, 1), sealed->manifest.contentFingerprint);
        EXPECT_EQ(IndependentPhone::word(*installed, 3), road);
        EXPECT_EQ(Checksum::sha256File(phone.catalog), Checksum::sha256File(sealed->url));
        const auto catalogState = desktop.call([&] { return desktop.catalogs->persistent(); });
        EXPECT_EQ(catalogState.currentSyncState, CatalogSyncRuntimeState::completed);
        EXPECT_EQ(catalogState.lastSuccessfulFingerprint, sealed->manifest.contentFingerprint);

        // The collection, started on the desktop: each side ends with the other's copies.
        const auto before = desktop.call([&] { return collectionOf(desktop.catalog.database()).at("items"); });
        ASSERT_NO_FATAL_FAILURE(syncFromDesktop(desktop, phone));
        auto expected = before;
        // A copy that names no location is kept in the main one.
        expected.push_back("item-pocket:" + std::string(CatalogFixtureKeys::hoOh) +
                           ":2:from the independent phone:loc-main");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(desktop.call([&] { return collectionOf(desktop.catalog.database()).at("items"); }), expected);
        const auto phoneRecords = phone.recordKeys();
        for (const auto& item : before) {
            EXPECT_TRUE(phoneRecords.contains("collectionItem/" + item.substr(0, item.find(':')))) << item;
        }
        EXPECT_TRUE(phoneRecords.contains("location/loc-binder"));
        EXPECT_TRUE(phoneRecords.contains("collectionItem/item-pocket"));
        EXPECT_EQ(phone.heldImages(), std::set<std::string>{Checksum::sha256(std::string("desk photo bytes"))});
    }
}

// Longer than three of the phone's announcement intervals: a trusted phone that lost its link is invited at the next.
constexpr auto severalAnnouncements = 7s;

TEST(IndependentPhoneTest, APhoneOfANewerLinkVersionIsToldOnceAndInvitedAgainOnlyWhenItsUserPicksIt)
{
    if (!hasPython()) {
        GTEST_SKIP() << "python3 is not installed";
    }
    struct Case {
        const char* name;
        const char* helloVersion;
        const char* envelopeVersion;
        bool compatible;
        bool keepsLink;
    };
    // A phone of this version, one whose hello alone names 4, and one whose every camera envelope is of version 4.
    for (const auto& phoneCase : {Case{"current", "3", "3", true, true}, Case{"hello", "4", "3", false, true},
                                  Case{"envelopes", "4", "4", false, false}}) {
        SCOPED_TRACE(phoneCase.name);
        CapturedLog log;
        TemporaryDirectory desktopStorage;
        TemporaryDirectory phoneStorage;
        PhoneLinkedDesktop desktop(desktopStorage.path(), freeLoopbackDatagramPort());
        IndependentPhone phone(
            phoneStorage.path(), desktop.browsePort(),
            {"--hello-version", phoneCase.helloVersion, "--envelope-version", phoneCase.envelopeVersion});
        ASSERT_EQ(phone.fingerprint.size(), 64U) << phone.transcript();
        pairWithPhone(desktop, phone);
        EXPECT_EQ(phone.waitFor("camera-hello "), "camera-hello 3");
        if (!phoneCase.compatible) {
            ASSERT_TRUE(desktop.waitUntil([&] {
                return countContaining(log.messages(), "[PeerLinkSession] incompatible protocolVersion peer=4 local=3");
            }));
        }
        if (phoneCase.keepsLink) {
            phone.command("sync");
            if (!phoneCase.compatible) {
                const auto failed = phone.waitFor("collection-failed ");
                ASSERT_TRUE(failed) << phone.transcript();
                EXPECT_EQ(IndependentPhone::word(*failed, 1), "peerUnavailable");
                // The link outlasts some passes of the desktop's watch on it: a second sync asked for over it is
                // refused after them, and its refusal comes after anything the desktop sent before.
                ASSERT_TRUE(desktop.waitForDiscoveryPasses(3));
                phone.command("sync");
                ASSERT_TRUE(phone.waitFor("collection-failed ")) << phone.transcript();
                EXPECT_TRUE(phone.linesStartingWith("closed ").empty()) << phone.transcript();
                EXPECT_FALSE(desktop.call([&] { return desktop.collection->canSyncNow(); }));
            } else {
                EXPECT_TRUE(phone.waitFor("collection-complete ")) << phone.transcript();
            }
            EXPECT_TRUE(phone.linesStartingWith("camera-error ").empty()) << phone.transcript();
            // The phone ends the link itself, as a phone does that only wants to end the connection.
            phone.command("close");
        } else {
            EXPECT_EQ(phone.waitFor("camera-error "), "camera-error incompatibleProtocol version");
        }
        ASSERT_TRUE(phone.waitFor("closed ")) << phone.transcript();

        // Trusted, it is invited again by itself only when it spoke this version.
        ASSERT_TRUE(desktop.waitUntil([&] { return !desktop.catalogs->discoveredPeers().empty(); }));
        if (phoneCase.compatible) {
            EXPECT_TRUE(phone.waitFor("tcp 2", severalAnnouncements)) << phone.transcript();
        } else {
            // Passes that each saw the phone found and invited nothing.
            ASSERT_TRUE(desktop.waitForDiscoveryPasses(3));
            EXPECT_FALSE(desktop.call([&] { return desktop.runtime.session()->hasOutgoingInvitation(); }));
            EXPECT_TRUE(phone.linesStartingWith("tcp 2").empty()) << phone.transcript();
        }
        EXPECT_LE(phone.linesStartingWith("camera-error ").size(), 1U) << phone.transcript();
        if (!phoneCase.compatible) {
            desktop.call([&] { desktop.catalogs->invitePeer({phone.fingerprint}); });
            EXPECT_TRUE(phone.waitFor("tcp 2")) << phone.transcript();
        }
    }
}

TEST(IndependentPhoneTest, EachCopyValueOfTheWrongFormIsSetAsideByItselfWithItsReason)
{
    if (!hasPython()) {
        GTEST_SKIP() << "python3 is not installed";
    }
    // A value of none is a key left out.
    struct Case {
        const char* item;
        const char* field;
        const char* value;
    };
    const std::vector<Case> cases{
        {"item-zero", "quantity", "0"},
        {"item-minus", "quantity", "-3"},
        {"item-letters", "quantity", "abc"},
        {"item-half", "quantity", "2.5"},
        {"item-yes", "isFavorite", "yes"},
        {"item-true", "isForTrade", "true"},
        {"item-date", "createdAt", "yesterday"},
        {"item-exponent", "purchasePrice", "1e3"},
        {"item-comma", "askingPrice", "1,50"},
        {"item-page", "page", "2.5"},
        // Of the right form, outside what the desktop keeps.
        {"item-neg", "purchasePrice", "-2.5"},
        {"item-owed", "askingPrice", "-1"},
        {"item-rich", "purchasePrice", "10000000000000"},
        {"item-many", "quantity", "10000"},
        {"item-wide", "quantity", "2147483648"},
        {"item-no-quantity", "quantity", nullptr},
        {"item-no-favorite", "isFavorite", nullptr},
        {"item-no-sale", "isForSale", nullptr},
        // Quoted in its reason cut short, never within a character.
        {"item-accented", "quantity", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\u00e9"},
    };
    const std::string card = CatalogFixtureKeys::hoOh;
    // An empty amount or date is one not set, and a copy without an added date is dated here: those copies apply,
    // as do values the desktop's own form takes.
    std::vector<std::string> options{"--own-copy",   card + ":item-good:2",
                                     "--copy-field", "item-good:purchasePrice=",
                                     "--copy-field", "item-good:acquiredAt=",
                                     "--own-copy",   card + ":item-edge:9999",
                                     "--copy-field", "item-edge:createdAt",
                                     "--copy-field", "item-edge:page=-1",
                                     "--copy-field", "item-edge:manualEstimatedValue=99999999999999.99",
                                     "--copy-field", "item-edge:askingPrice=9999999999999.99",
                                     "--copy-field", "item-edge:purchaseCurrency=euro"};
    for (const auto& wrong : cases) {
        const auto assignment = wrong.value ? std::string(wrong.field) + "=" + wrong.value : std::string(wrong.field);
        options.insert(options.end(),
                       {"--own-copy", card + ":" + wrong.item + ":1", "--copy-field", wrong.item + (":" + assignment)});
    }
    TemporaryDirectory desktopStorage;
    TemporaryDirectory phoneStorage;
    PhoneLinkedDesktop desktop(desktopStorage.path());
    IndependentPhone phone(phoneStorage.path(), desktop.browsePort(), options);
    ASSERT_EQ(phone.fingerprint.size(), 64U) << phone.transcript();
    pairWithPhone(desktop, phone);
    ASSERT_TRUE(desktop.waitUntil([&] { return desktop.collection->canSyncNow(); })) << phone.transcript();
    const auto before = desktop.call([&] { return collectionOf(desktop.catalog.database()).at("items"); });

    desktop.call([&] { desktop.collection->syncNow([] {}); });
    ASSERT_TRUE(phone.waitFor("collection-complete ")) << phone.transcript();
    const auto issues = phone.linesStartingWith("collection-issue ");
    EXPECT_EQ(issues.size(), cases.size()) << phone.transcript();
    for (const auto& wrong : cases) {
        SCOPED_TRACE(wrong.item);
        const auto issue = std::find_if(issues.begin(), issues.end(), [&](const std::string& line) {
            return IndependentPhone::word(line, 3) == wrong.item;
        });
        ASSERT_NE(issue, issues.end());
        const auto said = wrong.value ? "\"" + std::string(wrong.value).substr(0, 63) : std::string("is missing");
        EXPECT_TRUE(issue->starts_with("collection-issue setAside collectionItem " + std::string(wrong.item) + " " +
                                       wrong.field + " " + wrong.field + " " + said))
            << *issue;
    }
    // The copies of good values apply; none of the others is made up.
    auto expected = before;
    expected.push_back("item-good:" + card + ":2:from the independent phone:loc-main");
    expected.push_back("item-edge:" + card + ":9999:from the independent phone:loc-main");
    std::sort(expected.begin(), expected.end());
    ASSERT_TRUE(desktop.waitUntil([&] {
        return desktop.collection->persistent().currentSyncState == LocalCollectionSyncRuntimeState::completed;
    }));
    EXPECT_EQ(desktop.call([&] { return collectionOf(desktop.catalog.database()).at("items"); }), expected);
    EXPECT_EQ(desktop.call([&] {
        return desktop.catalog.database().scalarInt(
            "SELECT COUNT(*) FROM collection_items ci JOIN collection_item_valuations v ON "
            "v.collection_item_id = ci.id WHERE ci.id = 'item-edge' AND ci.page = -1 AND "
            "ci.purchase_currency = 'euro' AND v.manual_estimated_value = '99999999999999.99' AND "
            "ci.created_at IS NOT NULL;");
    }),
              1);
}

std::string fileText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(IndependentPhoneTest, APhotoReplacedOnEitherSideReplacesTheOtherSidesFileAndAnImageNoRecordNamesIsNotWritten)
{
    if (!hasPython()) {
        GTEST_SKIP() << "python3 is not installed";
    }
    TemporaryDirectory desktopStorage;
    TemporaryDirectory phoneStorage;
    PhoneLinkedDesktop desktop(desktopStorage.path());
    IndependentPhone phone(phoneStorage.path(), desktop.browsePort(),
                           {"--own-copy", std::string(CatalogFixtureKeys::hoOh) + ":item-pocket:2"});
    ASSERT_EQ(phone.fingerprint.size(), 64U) << phone.transcript();
    phone.command("photo item-pocket front.jpg pocket photo, first");
    phone.command("stray Images/Collection/item-nobody/stray.jpg bytes no record names");
    ASSERT_TRUE(phone.waitFor("photo ")) << phone.transcript();
    pairWithPhone(desktop, phone);
    syncFromDesktop(desktop, phone);

    const auto pocketFolder = desktop.root() / "Images/Collection/item-pocket";
    const auto firstPocket = Checksum::sha256(std::string("pocket photo, first"));
    const auto photos = [&] {
        return desktop.call([&] { return collectionOf(desktop.catalog.database()).at("photos"); });
    };
    EXPECT_TRUE(
        std::ranges::count(photos(), "photo-item-pocket:Images/Collection/item-pocket/front.jpg:" + firstPocket))
        << ::testing::PrintToString(photos());
    EXPECT_EQ(fileText(pocketFolder / "front.jpg"), "pocket photo, first");
    // The image no record names was listed and pushed, and is neither asked for nor written.
    const auto stray = Checksum::sha256(std::string("bytes no record names"));
    EXPECT_TRUE(phone.waitFor("image-sent " + stray)) << phone.transcript();
    EXPECT_FALSE(fs::exists(desktop.root() / "Images/Collection/item-nobody"));
    EXPECT_EQ(countContaining(phone.linesStartingWith("images-needed "), stray), 0U);

    // The phone's user takes the photo again under another name; the desktop's user replaces the desk's photo.
    phone.command("photo item-pocket front-2.jpg pocket photo, second");
    ASSERT_TRUE(phone.waitFor("photo ")) << phone.transcript();
    const auto firstDesk = Checksum::sha256(std::string("desk photo bytes"));
    const auto secondDesk = Checksum::sha256(std::string("desk photo, taken again"));
    ASSERT_TRUE(fs::exists(phone.imageFile(firstDesk)));
    // As the desktop keeps a replaced photo: the same path and row, a new file and checksum.
    desktop.call([&] {
        AtomicFile::replace(desktop.root() / "Images/Collection/item-desk/front.jpg", "desk photo, taken again");
        desktop.catalog.database().run("UPDATE card_images SET checksum_sha256 = ?, updated_at = "
                                       "'2030-01-01T00:00:00.000Z' WHERE id = 'img-item-desk-front.jpg';",
                                       bindValues(secondDesk));
    });
    syncFromDesktop(desktop, phone);

    const auto secondPocket = Checksum::sha256(std::string("pocket photo, second"));
    EXPECT_TRUE(
        std::ranges::count(photos(), "photo-item-pocket:Images/Collection/item-pocket/front-2.jpg:" + secondPocket))
        << ::testing::PrintToString(photos());
    EXPECT_EQ(fileText(pocketFolder / "front-2.jpg"), "pocket photo, second");
    EXPECT_FALSE(fs::exists(pocketFolder / "front.jpg"));
    EXPECT_EQ(phone.heldImages(), (std::set<std::string>{secondDesk, secondPocket}));
    EXPECT_EQ(fileText(phone.imageFile(secondDesk)), "desk photo, taken again");
    EXPECT_FALSE(fs::exists(phone.imageFile(firstDesk)));
}

TEST(IndependentPhoneTest, APhoneThatWaitsForTheBatchWhereTheDocumentSaysReceivesIt)
{
    if (!hasPython()) {
        GTEST_SKIP() << "python3 is not installed";
    }
    TemporaryDirectory desktopStorage;
    TemporaryDirectory phoneStorage;
    PhoneLinkedDesktop desktop(desktopStorage.path());
    // A slow phone: its images go a while after its batch's receipt, and it takes the desktop's batch only after
    // the receipt of the last, as the document's step 5 has a responder wait. The one image it lists is one the
    // desktop does not need, so nothing else holds the desktop's batch back.
    IndependentPhone phone(phoneStorage.path(), desktop.browsePort(),
                           {"--own-copy", std::string(CatalogFixtureKeys::hoOh) + ":item-pocket:2", "--push-pause",
                            "1.5", "--batch-after-push"});
    ASSERT_EQ(phone.fingerprint.size(), 64U) << phone.transcript();
    phone.command("stray Images/Collection/item-nobody/stray.jpg bytes no record names");
    pairWithPhone(desktop, phone);
    syncFromDesktop(desktop, phone);

    EXPECT_TRUE(phone.linesStartingWith("batch-missed").empty()) << phone.transcript();
    EXPECT_TRUE(phone.recordKeys().contains("location/loc-binder")) << "the phone applied the desktop's batch";
    EXPECT_FALSE(fs::exists(desktop.root() / "Images/Collection/item-nobody"));
    // Waited for while the phone paused, never asked for: asked, the phone would send it a second time.
    const auto stray = Checksum::sha256(std::string("bytes no record names"));
    EXPECT_EQ(countContaining(phone.linesStartingWith("images-needed "), stray), 0U) << phone.transcript();
}

} // namespace
} // namespace tessavane::testing
