/*
 * Drives the support email section through its widgets, with typed keys and button clicks, while a
 * recorded service and a secret store in memory stand behind the model. A test acts, waits for the
 * model's settled signal, and then compares the visible labels, the record read back from the
 * preference store and the requests the service has kept. Statuses put into the service decide how
 * the next requests are answered, and without one the tests count on success. Widgets are found by
 * object name, and many of those names are also the localization keys of the expected texts.
 */
#include "features/install/desktop_support_email_settings_model.h"
#include "features/install/desktop_support_email_settings_section.h"
#include "features/install/fixed_manifest_source.h"
#include "foundation/preferences/preference_store.h"
#include "services/install/memory_secret_store.h"
#include "services/install/recorded_registration_service.h"
#include "support/started_work.h"
#include "support/test_environment.h"
#include "ui/localization/localized_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using desktopSupportEmailSettingsSectionRegistration = DesktopInstallRegistrationState;
using Sync = DesktopInstallEmailSync;

class DesktopSupportEmailSettingsSectionTest : public ::testing::Test {
protected:
    // The members are already built when this runs, so the section is bound to its model and only
    // needs a size and a show before a test types into it.
    void SetUp() override
    {
        section.resize(700, 500);
        section.show();
    }

    // Called while model is being initialised, so service and secrets have to be declared above
    // it; members are built in declaration order and this reads both.
    DesktopInstallServices services()
    {
        return {std::make_shared<testing::FixedManifestSource>(
                    DesktopInstallManifestEndpoint{"https://register.example.test/v1/installations"}),
                service.client(),
                secrets.store(),
                {"1.4.2", "57", "12.0.0"}};
    }

    // Searches all levels below the section for that type and object name. No match gives null, so
    // callers that use the result directly rely on the widget existing, hidden or not.
    template <typename Widget = QWidget> Widget* child(const char* name) const
    {
        return section.findChild<Widget*>(name);
    }

    bool shown(const char* name) const
    {
        // isVisibleTo asks whether the widget would show along with the section, so the answer
        // does not depend on the window being on screen. A name without a widget counts as not
        // shown.
        const QWidget* widget = child(name);
        return widget && widget->isVisibleTo(&section);
    }

    void press(const char* name)
    {
        // The spy is connected before the click, so a settled signal sent during the click itself
        // still counts. Connected afterwards, it would miss that signal and the wait would run
        // out.
        QSignalSpy settled(&model, &DesktopSupportEmailSettingsModel::settled);
        child<QPushButton>(name)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return settled.count() > 0; }, 10000)) << name;
    }

    // Opens the confirmation behind `button` and answers it with `answer`.
    void confirm(const char* button, const char* dialogName, const char* answer)
    {
        child<QPushButton>(button)->click();
        // The dialog is looked up right after the click returns, so the button must open it
        // without blocking, and it must be a child of the section.
        auto* dialog = section.findChild<QMessageBox*>(dialogName);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->text(), localizedText(dialogName));
        QSignalSpy settled(&model, &DesktopSupportEmailSettingsModel::settled);
        dialog->findChild<QPushButton*>(answer)->click();
        // A cancel is expected to start no work, so no settled signal follows it and waiting for
        // one would fail after ten seconds.
        if (std::string_view(answer) != "settings.cancel") {
            ASSERT_TRUE(QTest::qWaitFor([&] { return settled.count() > 0; }, 10000));
        }
    }

    void type(const QString& text)
    {
        auto* field = child<QLineEdit>("desktop.support_contact_field");
        // Typing replaces the old text: it is selected and deleted with one key first. An empty
        // argument sends no further keys, so type(QString()) just clears the field.
        if (!field->text().isEmpty()) {
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
        }
        QTest::keyClicks(field, text);
    }

    QString status() const { return child<QLabel>("desktop.support_contact_status")->text(); }
    QString message() const
    {
        // A hidden label reads as an empty message, whatever text it still holds, so tests can
        // compare with QString() to say that no message is shown.
        const auto* label = child<QLabel>("desktop.support_contact_validation");
        return label->isVisibleTo(&section) ? label->text() : QString();
    }
    // Loads through a new identity store on each call, so tests see what was written to the
    // preferences and not what the model holds in memory.
    DesktopInstallRecord record() { return DesktopInstallIdentityStore(defaults).load(); }

    // The order of these members matters. The model is built from the ones above it and the
    // section points to the model; destruction runs backwards, so the section goes before the
    // model and the folder goes last.
    testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    testing::RecordedRegistrationService service;
    testing::MemorySecretStore secrets;
    DesktopSupportEmailSettingsModel model{defaults, services()};
    DesktopSupportEmailSettingsSection section{&model};
};

TEST_F(DesktopSupportEmailSettingsSectionTest, AFreshInstallationShowsTheFieldAndSaveOnly)
{
    // Nothing is registered yet, so there is no identifier to show, no address to remove and no
    // record to delete.
    EXPECT_EQ(status(), localizedText("desktop.support_contact_no_email"));
    EXPECT_FALSE(shown("desktop.support_contact_installation_id"));
    EXPECT_TRUE(shown("desktop.support_contact_field"));
    EXPECT_TRUE(shown("desktop.support_contact_save"));
    EXPECT_FALSE(shown("desktop.support_contact_remove"));
    EXPECT_FALSE(shown("desktop.support_contact_delete_record"));
    EXPECT_FALSE(shown("desktop.support_contact_register_again"));
}

TEST_F(DesktopSupportEmailSettingsSectionTest, SavesTheNormalisedAddressAndKeepsTheTypedText)
{
    type(QStringLiteral("  A.B@Example.COM "));
    press("desktop.support_contact_save");
    // The stored form is trimmed and lowercased, and the status line shows that form, while the
    // field keeps the blanks and capitals as typed.
    EXPECT_EQ(record().email, "a.b@example.com");
    EXPECT_EQ(record().registration, desktopSupportEmailSettingsSectionRegistration::registered);
    EXPECT_EQ(child<QLineEdit>("desktop.support_contact_field")->text(), QStringLiteral("  A.B@Example.COM "));
    EXPECT_EQ(status(), localizedText("desktop.support_contact_registered_label") + " a.b@example.com");
    EXPECT_TRUE(shown("desktop.support_contact_remove"));
    EXPECT_TRUE(shown("desktop.support_contact_delete_record"));
    EXPECT_EQ(child<QLabel>("desktop.support_contact_installation_id")->text(),
              localizedText("desktop.support_contact_installation_id") + " " +
                  QString::fromStdString(record().id->lowercasedString()));

    service.statuses = {503};
    type(QStringLiteral("c@d.e"));
    press("desktop.support_contact_save");
    EXPECT_EQ(message(), QString());
    EXPECT_EQ(record().emailSync, Sync::pending);
    EXPECT_EQ(status(), localizedText("desktop.support_contact_pending"));

    for (const QString& refused : {QString(), QStringLiteral("   "), QStringLiteral("a@b..c")}) {
        type(refused);
        press("desktop.support_contact_save");
        EXPECT_EQ(message(), localizedText("desktop.support_contact_invalid_email")) << refused.toStdString();
        EXPECT_EQ(record().email, "c@d.e");
    }
}

TEST_F(DesktopSupportEmailSettingsSectionTest, RemovesTheAddressAfterConfirmation)
{
    type(QStringLiteral("a@b.c"));
    press("desktop.support_contact_save");
    const std::size_t sent = service.requests.size();

    confirm("desktop.support_contact_remove", "desktop.support_contact_remove_confirm_title", "settings.cancel");
    // confirm does not wait after a cancel, so work started by mistake gets its chance to show up
    // before the request count is compared.
    testing::settleStartedWork();
    EXPECT_EQ(record().email, "a@b.c");
    EXPECT_EQ(service.requests.size(), sent);

    confirm("desktop.support_contact_remove", "desktop.support_contact_remove_confirm_title",
            "desktop.support_contact_remove");
    EXPECT_EQ(record().email, std::nullopt);
    // Removing the address is an update that sends a null email, not a DELETE, which belongs to
    // deleting the whole record.
    EXPECT_EQ(service.requests.back().method, "PATCH");
    EXPECT_TRUE(service.body(service.requests.size() - 1)["email"].is_null());
    EXPECT_EQ(child<QLineEdit>("desktop.support_contact_field")->text(), QString());
    EXPECT_EQ(status(), localizedText("desktop.support_contact_no_email"));
    EXPECT_FALSE(shown("desktop.support_contact_remove"));
}

TEST_F(DesktopSupportEmailSettingsSectionTest, DeletesTheRecordAndRegistersAgain)
{
    type(QStringLiteral("a@b.c"));
    press("desktop.support_contact_save");
    const UUID first = *record().id;

    // Only the first delete meets the 500. It must leave the registration and the field as they
    // were and add a message, so that the same button can be used again; the second attempt then
    // succeeds.
    service.statuses = {500};
    confirm("desktop.support_contact_delete_record", "desktop.support_contact_delete_confirm_title",
            "desktop.support_contact_delete_record");
    EXPECT_EQ(message(), localizedText("desktop.support_contact_delete_failed"));
    EXPECT_EQ(record().registration, desktopSupportEmailSettingsSectionRegistration::registered);
    EXPECT_EQ(child<QLineEdit>("desktop.support_contact_field")->text(), QStringLiteral("a@b.c"));

    confirm("desktop.support_contact_delete_record", "desktop.support_contact_delete_confirm_title",
            "desktop.support_contact_delete_record");
    EXPECT_EQ(service.requests.back().method, "DELETE");
    EXPECT_EQ(message(), QString());
    EXPECT_EQ(status(), localizedText("desktop.support_contact_removed"));
    EXPECT_TRUE(shown("desktop.support_contact_installation_id"));
    EXPECT_FALSE(shown("desktop.support_contact_field"));
    EXPECT_FALSE(shown("desktop.support_contact_save"));
    EXPECT_TRUE(shown("desktop.support_contact_register_again"));

    // With its secret still stored the installation keeps its identifier.
    press("desktop.support_contact_register_again");
    EXPECT_EQ(record().id, first);
    EXPECT_EQ(record().registration, desktopSupportEmailSettingsSectionRegistration::registered);
    EXPECT_EQ(service.requests.back().method, "PATCH");
    EXPECT_TRUE(shown("desktop.support_contact_field"));

    // Without it, a new identifier.
    confirm("desktop.support_contact_delete_record", "desktop.support_contact_delete_confirm_title",
            "desktop.support_contact_delete_record");
    // This is what differs from the round before, where the secret was still there and the
    // identifier stayed the same.
    secrets.items.clear();
    press("desktop.support_contact_register_again");
    ASSERT_TRUE(record().id);
    EXPECT_NE(*record().id, first);
    EXPECT_EQ(record().registration, desktopSupportEmailSettingsSectionRegistration::registered);
    EXPECT_TRUE(child<QLabel>("desktop.support_contact_installation_id")
                    ->text()
                    .endsWith(QString::fromStdString(record().id->lowercasedString())));
}

TEST_F(DesktopSupportEmailSettingsSectionTest, AFailedRegisterAgainLeavesTheFirstFaceWithAMessage)
{
    type(QStringLiteral("a@b.c"));
    press("desktop.support_contact_save");
    confirm("desktop.support_contact_delete_record", "desktop.support_contact_delete_confirm_title",
            "desktop.support_contact_delete_record");
    ASSERT_EQ(record().registration, desktopSupportEmailSettingsSectionRegistration::removed);

    service.statuses = {409};
    press("desktop.support_contact_register_again");
    EXPECT_EQ(message(), localizedText("desktop.support_contact_register_failed"));
    EXPECT_EQ(record().registration, desktopSupportEmailSettingsSectionRegistration::pending);
    EXPECT_EQ(status(), localizedText("desktop.support_contact_no_email"));
    EXPECT_TRUE(shown("desktop.support_contact_field"));
    EXPECT_TRUE(shown("desktop.support_contact_save"));
}

} // namespace
} // namespace tessavane
