#include "foundation/preferences/preference_store.h"
#include "services/install/desktop_install_identity_store.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Store = DesktopInstallIdentityStore;
using Registration = DesktopInstallRegistrationState;
using Sync = DesktopInstallEmailSync;

class DesktopInstallIdentityStoreTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    Store store{defaults};
};

TEST_F(DesktopInstallIdentityStoreTest, UnknownOrMalformedValuesLoadAsTheEmptyRecord)
{
    EXPECT_EQ(store.load(), DesktopInstallRecord::empty());
    defaults.setText(Store::idKey, "not-a-uuid");
    defaults.setText(Store::onboardingCompleteKey, "true");
    defaults.setText(Store::registrationKey, "Registered");
    defaults.setText(Store::emailKey, "");
    defaults.setText(Store::emailSyncKey, "later");
    EXPECT_EQ(store.load(), DesktopInstallRecord::empty());
}

TEST_F(DesktopInstallIdentityStoreTest, StoresTextsAndABooleanAndReadsUpperCaseIdentifiers)
{
    defaults.setText(Store::idKey, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(store.mintIfNeeded(), UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));

    store.completeOnboarding(std::string("a@b.c"));
    EXPECT_EQ(defaults.boolValue(Store::onboardingCompleteKey), true);
    // The identifier was there already, so no registration state was written.
    EXPECT_FALSE(defaults.contains(Store::registrationKey));
    EXPECT_EQ(defaults.textValue(Store::emailKey), "a@b.c");
    EXPECT_EQ(defaults.textValue(Store::emailSyncKey), "pending");

    store.markRegistered();
    EXPECT_EQ(defaults.textValue(Store::registrationKey), "registered");
    EXPECT_EQ(defaults.textValue(Store::emailSyncKey), "synced");

    store.markRemoved();
    EXPECT_FALSE(defaults.contains(Store::emailKey));
    EXPECT_EQ(defaults.textValue(Store::registrationKey), "removed");
}

TEST_F(DesktopInstallIdentityStoreTest, MintingStoresALowerCaseIdentifierOnceAndKeepsAStoredState)
{
    const UUID minted = store.mintIfNeeded();
    EXPECT_EQ(defaults.textValue(Store::idKey), minted.lowercasedString());
    EXPECT_EQ(defaults.textValue(Store::registrationKey), "pending");
    EXPECT_EQ(store.mintIfNeeded(), minted);
    EXPECT_FALSE(defaults.contains(Store::onboardingCompleteKey));

    defaults.remove(Store::idKey);
    defaults.setText(Store::registrationKey, "removed");
    const UUID second = store.mintIfNeeded();
    EXPECT_NE(second, minted);
    EXPECT_EQ(store.load().registration, Registration::removed);
}

TEST_F(DesktopInstallIdentityStoreTest, OperationsMoveTheRecordAsTheirTableSays)
{
    store.completeOnboarding(std::nullopt);
    DesktopInstallRecord record = store.load();
    ASSERT_TRUE(record.id);
    const UUID id = *record.id;
    EXPECT_EQ(record, (DesktopInstallRecord{id, true, Registration::pending, std::nullopt, Sync::synced}));

    store.markRegistered();
    store.setEmail(std::string("a@b.c"));
    EXPECT_EQ(store.load(), (DesktopInstallRecord{id, true, Registration::registered, "a@b.c", Sync::pending}));

    store.markRegistered();
    store.setEmail(std::nullopt);
    EXPECT_EQ(store.load(), (DesktopInstallRecord{id, true, Registration::registered, std::nullopt, Sync::pending}));

    store.setEmail(std::string("a@b.c"));
    store.markRemoved();
    EXPECT_EQ(store.load(), (DesktopInstallRecord{id, true, Registration::removed, std::nullopt, Sync::synced}));

    store.markPendingAgain();
    EXPECT_EQ(store.load(), (DesktopInstallRecord{id, true, Registration::pending, std::nullopt, Sync::synced}));

    store.setEmail(std::string("x@y.z"));
    store.markRemoved();
    const UUID replaced = store.replaceIdentity();
    EXPECT_NE(replaced, id);
    EXPECT_EQ(store.load(), (DesktopInstallRecord{replaced, true, Registration::pending, std::nullopt, Sync::synced}));
}

TEST_F(DesktopInstallIdentityStoreTest, ReplacingTheIdentityKeepsTheAddressAndItsSyncState)
{
    store.setEmail(std::string("a@b.c"));
    const UUID replaced = store.replaceIdentity();
    EXPECT_EQ(store.load(), (DesktopInstallRecord{replaced, true, Registration::pending, "a@b.c", Sync::pending}));
}

} // namespace
} // namespace tessavane
