/*
 * Follows the first-launch flow from the model's resolve(), through the onboarding screen or a
 * direct finish(), to the stored record and the registration requests. The model works
 * asynchronously and emits settled when a piece of work ends, so settle() wraps the steps that
 * start such work. Results are read from the preference store and the recording service, which
 * shows what was really kept and sent.
 */
#include "features/install/desktop_install_launch_model.h"
#include "features/install/desktop_install_support_onboarding_view.h"
#include "features/install/fixed_manifest_source.h"
#include "foundation/preferences/preference_store.h"
#include "services/install/memory_secret_store.h"
#include "services/install/recorded_registration_service.h"
#include "support/scoped_environment_variable.h"
#include "support/started_work.h"
#include "support/test_environment.h"
#include "ui/localization/localized_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Registration = DesktopInstallRegistrationState;

class DesktopInstallLaunchModelTest : public ::testing::Test {
protected:
    DesktopInstallServices services()
    {
        // Built from the fixture's own members, so a test can change the manifest or the service's
        // answers and afterwards read what was sent.
        return {manifest, service.client(), secrets.store(), {"1.4.2", "57", "12.0.0"}};
    }

    // Runs the model's next piece of work to its end.
    void settle(const std::function<void()>& start)
    {
        // The spy has to exist before start() runs, because the signal could come within that
        // call. The ASSERT leaves just this function, so the test body goes on after a timeout.
        QSignalSpy settled(&model, &DesktopInstallLaunchModel::settled);
        start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return settled.count() > 0; }, 10000));
    }

    // Reads through a new store over the same preferences, so it sees what was saved and not what
    // the model remembers.
    DesktopInstallRecord record() { return DesktopInstallIdentityStore(defaults).load(); }

    // The order of these members matters: the preference file lies in folder, and model takes
    // defaults, so each must be built before the one that uses it and outlive it.
    testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    testing::RecordedRegistrationService service;
    testing::MemorySecretStore secrets;
    std::shared_ptr<testing::FixedManifestSource> manifest = std::make_shared<testing::FixedManifestSource>(
        DesktopInstallManifestEndpoint{"https://register.example.test/v1/installations"});
    DesktopInstallLaunchModel model{defaults};
};

TEST_F(DesktopInstallLaunchModelTest, OnboardingRefusesAnInvalidAddressAndStays)
{
    settle([&] { model.resolve(services()); });
    ASSERT_TRUE(model.showsOnboarding());

    DesktopInstallSupportOnboardingView view(&model);
    view.resize(800, 600);
    view.show();
    auto* field = view.findChild<QLineEdit*>("desktop.support_contact_field");
    auto* message = view.findChild<QLabel*>("desktop.support_contact_validation");
    ASSERT_TRUE(field && message);
    EXPECT_TRUE(message->isHidden());

    // The space makes the address invalid. A refusal also emits settled, so settle() works for it,
    // and neither the record nor the service may have been touched.
    field->setText("a b@c.d");
    settle([&] { view.findChild<QPushButton*>("desktop.support_contact_save_email")->click(); });
    EXPECT_TRUE(model.showsOnboarding());
    EXPECT_EQ(message->text(), localizedText("desktop.support_contact_invalid_email"));
    EXPECT_FALSE(message->isHidden());
    EXPECT_EQ(record(), DesktopInstallRecord::empty());
    EXPECT_TRUE(service.requests.empty());
}

TEST_F(DesktopInstallLaunchModelTest, ContinueCompletesWithoutAnAddressWhateverIsTyped)
{
    settle([&] { model.resolve(services()); });
    DesktopInstallSupportOnboardingView view(&model);
    view.show();
    // This first, refused address leaves a validation message on the screen, which Continue must
    // later clear.
    view.findChild<QLineEdit*>("desktop.support_contact_field")->setText("a@@b");
    settle([&] { view.findChild<QPushButton*>("desktop.support_contact_save_email")->click(); });
    ASSERT_TRUE(model.validationMessage());

    // The address is now well formed, which shows that Continue ignores the field and not merely a
    // bad entry: the record has no email and the POST body does not mention one.
    view.findChild<QLineEdit*>("desktop.support_contact_field")->setText("x@y.z");
    // The spy starts after the screen has come up, so it counts just the change that closes it.
    QSignalSpy hidden(&model, &DesktopInstallLaunchModel::showsOnboardingChanged);
    settle([&] { view.findChild<QPushButton*>("desktop.support_contact_continue")->click(); });
    EXPECT_FALSE(model.showsOnboarding());
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_FALSE(model.validationMessage());
    EXPECT_TRUE(view.findChild<QLabel*>("desktop.support_contact_validation")->isHidden());
    EXPECT_TRUE(record().onboardingComplete);
    EXPECT_EQ(record().email, std::nullopt);
    EXPECT_EQ(record().registration, Registration::registered);
    EXPECT_EQ(service.methods(), (std::vector<std::string>{"POST", "PATCH"}));
    EXPECT_FALSE(service.body(0).contains("email"));
}

TEST_F(DesktopInstallLaunchModelTest, AValidAddressClosesTheScreenEvenWhenTheServiceIsUnreachable)
{
    // With this answer the registration does not go through, and the record stays pending while
    // the screen closes all the same.
    service.statuses = {0};
    settle([&] { model.resolve(services()); });
    settle([&] { model.finish(QStringLiteral(" Me@Example.org ")); });
    EXPECT_FALSE(model.showsOnboarding());
    EXPECT_EQ(record().email, "me@example.org");
    EXPECT_EQ(record().registration, Registration::pending);
}

TEST_F(DesktopInstallLaunchModelTest, ResolvesOnceAndSendsPendingWorkWhenTheScreenIsNotDue)
{
    // Onboarding is completed in the store before the model resolves, so the screen is not due and
    // resolve() itself sends the waiting registration.
    DesktopInstallIdentityStore(defaults).completeOnboarding(std::string("a@b.c"));
    settle([&] { model.resolve(services()); });
    EXPECT_FALSE(model.showsOnboarding());
    EXPECT_EQ(service.methods(), (std::vector<std::string>{"POST", "PATCH"}));
    EXPECT_EQ(record().registration, Registration::registered);
    const int refreshes = manifest->refreshes;

    // Called without settle(), which would run into its timeout if the ignored second call emitted
    // no signal. settleStartedWork() gives any stray work the chance to show up in the counts.
    model.resolve(services());
    testing::settleStartedWork();
    EXPECT_EQ(manifest->refreshes, refreshes);
    EXPECT_EQ(service.requests.size(), 2u);
}

TEST_F(DesktopInstallLaunchModelTest, ATestHostNeitherShowsRefreshesNorSends)
{
    // Must be in place before resolve() and stays until the test ends, so it covers finish() as
    // well.
    testing::ScopedTestHost testHost;
    DesktopInstallIdentityStore(defaults).completeOnboarding(std::nullopt);
    settle([&] { model.resolve(services()); });
    EXPECT_TRUE(model.hasCoordinator());
    EXPECT_FALSE(model.showsOnboarding());
    EXPECT_EQ(manifest->refreshes, 0);
    // The work still settles, but nothing is sent, whereas Continue in the earlier test also gives
    // no address and leads to a POST and a PATCH.
    settle([&] { model.finish(std::nullopt); });
    EXPECT_TRUE(service.requests.empty());
}

TEST_F(DesktopInstallLaunchModelTest, NoScreenWithoutARegistrationEndpointAndNothingBeforeResolve)
{
    // Before resolve() the model has no services to work with, so even a valid address is dropped
    // and the record stays empty.
    model.finish(QStringLiteral("a@b.c"));
    testing::settleStartedWork();
    EXPECT_EQ(record(), DesktopInstallRecord::empty());

    // An empty endpoint leaves nowhere to register, so the screen is not shown although onboarding
    // has not been completed.
    manifest->manifest = DesktopInstallManifestEndpoint{};
    settle([&] { model.resolve(services()); });
    EXPECT_FALSE(model.showsOnboarding());
    EXPECT_TRUE(service.requests.empty());
}

} // namespace
} // namespace tessavane
