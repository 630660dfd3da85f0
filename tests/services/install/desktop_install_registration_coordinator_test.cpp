/*
 * Drives install registration through onboarding, retry, address change and deletion, with
 * preferences in a temporary folder, secrets in memory and a recording service in place of the
 * network. Most steps build a new coordinator over the same fixture state, so what one step saves
 * is what the next one finds, much as across launches. Statuses are scripted before the call that
 * consumes them; after it, the result, the recorded requests and the reloaded record are compared.
 */
#include "foundation/preferences/preference_store.h"
#include "services/install/desktop_install_registration_coordinator.h"
#include "services/install/memory_secret_store.h"
#include "services/install/recorded_registration_service.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Result = DesktopInstallSubmitResult;
using desktopInstallRegistrationCoordinatorRegistration = DesktopInstallRegistrationState;
using desktopInstallRegistrationCoordinatorSync = DesktopInstallEmailSync;

// Requests to this address end in the recording service's closure, so no connection is opened.
const std::string endpoint = "https://register.example.test/v1/installations";

class DesktopInstallRegistrationCoordinatorTest : public ::testing::Test {
protected:
    // Returns a new coordinator over the fixture's preferences, secrets and service. The manifest
    // closure captures the fixture by pointer, so a coordinator must not outlive the test; it
    // reads `manifest` when called, so a test can change the endpoint between steps.
    DesktopInstallRegistrationCoordinator coordinator(bool suppressed = false)
    {
        return DesktopInstallRegistrationCoordinator(DesktopInstallIdentityStore(defaults), secrets.store(),
                                                     service.client(), suppressed, {"1.4.2", "57", "12.0.0"}, [this] {
                                                         // Counting the lookups lets a test tell whether an
                                                         // answer came from the record alone.
                                                         ++manifestRequests;
                                                         return manifest;
                                                     });
    }

    // Loads through a new store, so the checks see what was saved in the preferences rather than
    // state held by a coordinator.
    DesktopInstallRecord record() { return DesktopInstallIdentityStore(defaults).load(); }

    testing::TemporaryDirectory folder;
    // Declared after `folder` because its path is built from it; members are initialised in
    // declaration order.
    PreferenceStore defaults{folder / "defaults.json"};
    testing::RecordedRegistrationService service;
    testing::MemorySecretStore secrets;
    std::optional<DesktopInstallManifestEndpoint> manifest = DesktopInstallManifestEndpoint{endpoint};
    int manifestRequests = 0;
};

TEST_F(DesktopInstallRegistrationCoordinatorTest, OnboardingWithAnAddressRegistersThenConfirmsIt)
{
    EXPECT_TRUE(coordinator().shouldShowOnboarding(manifest));
    EXPECT_EQ(coordinator().finishOnboarding(std::string("  A.B@Example.COM \n")), Result::synced);

    // Registering takes two requests: the POST creates the installation and the PATCH confirms the
    // address.
    EXPECT_EQ(service.methods(), (std::vector<std::string>{"POST", "PATCH"}));
    EXPECT_EQ(service.body(0)["email"], "a.b@example.com");
    EXPECT_EQ(service.body(1)["email"], "a.b@example.com");
    EXPECT_EQ(service.body(0)["registrationSecret"], service.body(1)["registrationSecret"]);
    const DesktopInstallRecord stored = record();
    ASSERT_TRUE(stored.id);
    // The identifier travels in lowercase, so the stored UUID has to be lowercased before
    // comparing.
    EXPECT_EQ(service.body(0)["installationId"], stored.id->lowercasedString());
    EXPECT_EQ(stored,
              (DesktopInstallRecord{stored.id, true, desktopInstallRegistrationCoordinatorRegistration::registered,
                                    "a.b@example.com", desktopInstallRegistrationCoordinatorSync::synced}));
    EXPECT_EQ(manifestRequests, 2);
    EXPECT_FALSE(coordinator().shouldShowOnboarding(manifest));
}

TEST_F(DesktopInstallRegistrationCoordinatorTest, BlankAndInvalidOnboardingInputs)
{
    // An invalid address stops before anything is saved or sent: the record stays empty and
    // onboarding is still offered.
    EXPECT_EQ(coordinator().finishOnboarding(std::string("a@@b.c")), Result::invalidEmail);
    EXPECT_EQ(record(), DesktopInstallRecord::empty());
    EXPECT_TRUE(service.requests.empty());
    EXPECT_TRUE(coordinator().shouldShowOnboarding(manifest));

    // Blank input counts as no address, not as an invalid one. The POST then leaves the email key
    // out, while the PATCH sends an explicit null. These are requests 0 and 1 because the rejected
    // attempt sent none.
    EXPECT_EQ(coordinator().finishOnboarding(std::string("   ")), Result::synced);
    EXPECT_FALSE(service.body(0).contains("email"));
    EXPECT_TRUE(service.body(1)["email"].is_null());
    EXPECT_EQ(record().email, std::nullopt);
}

TEST_F(DesktopInstallRegistrationCoordinatorTest, AConfirmationThatFailsLeavesTheRecordPendingForTheNextLaunch)
{
    // The POST takes 201 and the PATCH takes 500. The script is then empty, so later requests are
    // answered with 200.
    service.statuses = {201, 500};
    EXPECT_EQ(coordinator().finishOnboarding(std::string("a@b.c")), Result::failed);
    // A successful POST alone does not make the record registered; both states stay pending until
    // the PATCH succeeds too.
    EXPECT_EQ(record().registration, desktopInstallRegistrationCoordinatorRegistration::pending);
    EXPECT_EQ(record().emailSync, desktopInstallRegistrationCoordinatorSync::pending);
    // Onboarding is complete even though sending failed, so the user is not asked again and the
    // retry has to finish the work.
    EXPECT_FALSE(coordinator().shouldShowOnboarding(manifest));

    // The next launch.
    coordinator().retryPendingIfNeeded(manifest);
    EXPECT_EQ(service.methods(), (std::vector<std::string>{"POST", "PATCH", "POST", "PATCH"}));
    // Request 0 is the reference. The failed PATCH and both retried requests must repeat its
    // identifier, secret and address, so the retry continues the same installation instead of
    // starting a second one.
    for (std::size_t index = 1; index < 4; ++index) {
        EXPECT_EQ(service.body(index)["installationId"], service.body(0)["installationId"]);
        EXPECT_EQ(service.body(index)["registrationSecret"], service.body(0)["registrationSecret"]);
        EXPECT_EQ(service.body(index)["email"], "a@b.c");
    }
    // The retry found the secret made at the first attempt; a second one would not match what the
    // service was first given.
    EXPECT_EQ(secrets.created, 1);
    EXPECT_EQ(record().registration, desktopInstallRegistrationCoordinatorRegistration::registered);
    EXPECT_EQ(record().emailSync, desktopInstallRegistrationCoordinatorSync::synced);

    // With nothing pending, a further launch sends nothing and the count stays at 4.
    coordinator().retryPendingIfNeeded(manifest);
    EXPECT_EQ(service.requests.size(), 4u);
}

TEST_F(DesktopInstallRegistrationCoordinatorTest, NothingIsSentInATestHostOrWithoutAnEndpoint)
{
    // Leaves a pending record with an address, so the retries below have something they could send
    // if the guards did not stop them.
    DesktopInstallIdentityStore(defaults).completeOnboarding(std::string("a@b.c"));
    // Takes the coordinator by const reference, which lets a temporary be passed, and reads
    // `manifest` by reference, so the loop's assignment is seen here.
    const auto check = [&](const DesktopInstallRegistrationCoordinator& subject) {
        EXPECT_FALSE(subject.shouldShowOnboarding(manifest));
        EXPECT_EQ(subject.finishOnboarding(std::string("a@b.c")), Result::skipped);
        EXPECT_EQ(subject.sendRegistration(std::nullopt), Result::skipped);
        EXPECT_EQ(subject.sendEmailUpdate(std::nullopt), Result::skipped);
        EXPECT_EQ(subject.deleteInstallationRecord(), Result::skipped);
        subject.retryPendingIfNeeded(manifest);
        subject.retryPendingIfNeeded(std::nullopt);
    };
    // Suppression must win even though the manifest still holds a usable endpoint.
    check(coordinator(true));
    // Two ways to have no endpoint: no manifest at all, and a manifest entry whose endpoint is not
    // filled in.
    const std::optional<DesktopInstallManifestEndpoint> withoutEndpoints[] = {std::nullopt,
                                                                              DesktopInstallManifestEndpoint{}};
    for (const auto& without : withoutEndpoints) {
        manifest = without;
        check(coordinator());
    }
    EXPECT_TRUE(service.requests.empty());
    // Skipping is not a failure and not a success: the record stays pending and can be sent later.
    EXPECT_EQ(record().registration, desktopInstallRegistrationCoordinatorRegistration::pending);
}

TEST_F(DesktopInstallRegistrationCoordinatorTest, ARegisteredAndSyncedRecordNeedsNoRequestEvenWithoutAnEndpoint)
{
    DesktopInstallIdentityStore store(defaults);
    store.completeOnboarding(std::nullopt);
    store.markRegistered();
    manifest.reset();
    // The record is checked before the endpoint is looked up. A registered, synced record
    // therefore answers synced with no manifest, and the lookup count stays 0.
    EXPECT_EQ(coordinator().sendRegistration(std::string("a@b.c")), Result::synced);
    EXPECT_TRUE(service.requests.empty());
    EXPECT_EQ(manifestRequests, 0);
}

TEST_F(DesktopInstallRegistrationCoordinatorTest, AddressUpdatesOfPendingAndRegisteredRecords)
{
    DesktopInstallIdentityStore store(defaults);
    // The record was never registered, so the address update has to register first: a POST, then
    // the PATCH.
    store.setEmail(std::string("a@b.c"));
    EXPECT_EQ(coordinator().sendEmailUpdate(std::string("a@b.c")), Result::synced);
    EXPECT_EQ(service.methods(), (std::vector<std::string>{"POST", "PATCH"}));
    EXPECT_EQ(service.body(0)["email"], "a@b.c");

    // Clearing the address of a registered record makes only the address pending, so the retry
    // sends one PATCH with a null email and no POST.
    store.setEmail(std::nullopt);
    EXPECT_EQ(record().emailSync, desktopInstallRegistrationCoordinatorSync::pending);
    coordinator().retryPendingIfNeeded(manifest);
    EXPECT_EQ(service.methods(), (std::vector<std::string>{"POST", "PATCH", "PATCH"}));
    EXPECT_TRUE(service.body(2)["email"].is_null());
    EXPECT_EQ(record().emailSync, desktopInstallRegistrationCoordinatorSync::synced);

    // A registered installation whose secret is gone never gets a new one.
    secrets.items.clear();
    store.setEmail(std::string("c@d.e"));
    EXPECT_EQ(coordinator().sendEmailUpdate(std::string("c@d.e")), Result::failed);
    // Sets the record to registered once more and gives it an address to send, so that
    // sendRegistration has work to do and reaches the missing secret as well.
    store.markRegistered();
    store.setEmail(std::string("c@d.e"));
    EXPECT_EQ(coordinator().sendRegistration(std::string("c@d.e")), Result::failed);
    // Still the three requests from before: both calls failed before sending, and neither put a
    // new secret in the store.
    EXPECT_EQ(service.requests.size(), 3u);
    EXPECT_TRUE(secrets.items.empty());
}

TEST_F(DesktopInstallRegistrationCoordinatorTest, NoSecretServiceFailsTheRegistration)
{
    // Without a secret nothing can be sent, but the onboarding answer is kept and the registration
    // stays pending.
    secrets.available = false;
    EXPECT_EQ(coordinator().finishOnboarding(std::nullopt), Result::failed);
    EXPECT_TRUE(service.requests.empty());
    EXPECT_EQ(record().registration, desktopInstallRegistrationCoordinatorRegistration::pending);
    EXPECT_TRUE(record().onboardingComplete);
}

TEST_F(DesktopInstallRegistrationCoordinatorTest, DeletionMarksTheRecordRemovedOnlyWhenTheServiceForgetsIt)
{
    struct Case {
        int status;
        Result expected;
        desktopInstallRegistrationCoordinatorRegistration registration;
    };
    // A 404 counts as success because the service no longer holds the installation. With 500 or
    // 409 it may still hold it, so the record stays registered.
    const Case cases[] = {
        {200, Result::synced, desktopInstallRegistrationCoordinatorRegistration::removed},
        {404, Result::synced, desktopInstallRegistrationCoordinatorRegistration::removed},
        {500, Result::failed, desktopInstallRegistrationCoordinatorRegistration::registered},
        {409, Result::failed, desktopInstallRegistrationCoordinatorRegistration::registered},
    };
    for (const auto& [status, expected, registration] : cases) {
        DesktopInstallIdentityStore store(defaults);
        // A case may leave the record removed, and a removed record is not sent. Making it pending
        // again lets onboarding register it anew.
        store.markPendingAgain();
        ASSERT_EQ(coordinator().finishOnboarding(std::string("a@b.c")), Result::synced);
        // Set after onboarding, whose requests ran on the default 200, so that this status reaches
        // the DELETE alone.
        service.statuses = {status};
        EXPECT_EQ(coordinator().deleteInstallationRecord(), expected) << status;
        EXPECT_EQ(service.requests.back().method, "DELETE");
        EXPECT_EQ(record().registration, registration) << status;
        // The address is erased together with the registration; after a failed deletion it is
        // kept.
        EXPECT_EQ(record().email.has_value(),
                  registration != desktopInstallRegistrationCoordinatorRegistration::removed)
            << status;
    }

    const std::size_t sent = service.requests.size();
    // The last case left a registered record. Once it is marked removed, neither onboarding, retry
    // nor a direct send may bring the installation back.
    DesktopInstallIdentityStore(defaults).markRemoved();
    EXPECT_FALSE(coordinator().shouldShowOnboarding(manifest));
    coordinator().retryPendingIfNeeded(manifest);
    EXPECT_EQ(coordinator().sendRegistration(std::nullopt), Result::skipped);
    EXPECT_EQ(coordinator().sendEmailUpdate(std::nullopt), Result::skipped);
    EXPECT_EQ(service.requests.size(), sent);
}

TEST_F(DesktopInstallRegistrationCoordinatorTest, DeletingWithoutAnIdentifierOrASecret)
{
    EXPECT_EQ(coordinator().deleteInstallationRecord(), Result::skipped);
    // Without an identifier there is nothing to delete, so the call is skipped. Minting one
    // creates no secret, and a deletion that cannot present the secret fails before any request.
    DesktopInstallIdentityStore(defaults).mintIfNeeded();
    EXPECT_EQ(coordinator().deleteInstallationRecord(), Result::failed);
    EXPECT_TRUE(service.requests.empty());
}

} // namespace
} // namespace tessavane
