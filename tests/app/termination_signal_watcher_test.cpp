#include "app/termination_signal_watcher.h"
#include "app/tessavane_desktop_app.h"
#include "foundation/preferences/preference_store.h"
#include "services/license/license_acceptance_store.h"
#include "services/license/license_agreement.h"
#include "services/license/license_device_scope.h"
#include "services/license/license_document.h"
#include "support/test_environment.h"

#include <QProcess>
#include <QTest>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane {
namespace {

volatile std::sig_atomic_t previousHandlerCalls = 0;

extern "C" void countCall(int)
{
    previousHandlerCalls = previousHandlerCalls + 1;
}

TEST(TerminationSignalWatcherTest, TheFirstSignalCallsOnceThenThePreviousHandlerAnswersAgain)
{
    for (const int signalNumber : TerminationSignalWatcher::watchedSignals) {
        struct sigaction counting = {};
        counting.sa_handler = countCall;
        sigemptyset(&counting.sa_mask);
        struct sigaction original = {};
        ASSERT_EQ(sigaction(signalNumber, &counting, &original), 0);
        previousHandlerCalls = 0;
        int calls = 0;
        {
            TerminationSignalWatcher watcher([&] { ++calls; });
            EXPECT_THROW(TerminationSignalWatcher([] {}), std::logic_error);
            std::raise(signalNumber);
            EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 5000)) << signalNumber;
            EXPECT_EQ(previousHandlerCalls, 0) << signalNumber;

            // A second signal is the one a hanging quit needs: it reaches what was there before.
            std::raise(signalNumber);
            EXPECT_EQ(previousHandlerCalls, 1) << signalNumber;
            QCoreApplication::processEvents();
            EXPECT_EQ(calls, 1) << signalNumber;
        }
        struct sigaction after = {};
        sigaction(signalNumber, &original, &after);
        EXPECT_EQ(after.sa_handler, countCall) << signalNumber;
    }
}

// The built application, started on its own folders, ended as a desktop session ends it.
class ApplicationProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TessavaneDesktopApp::installEmbeddedResources();
        // The agreement the application ships is accepted already, so the launch opens the database at once. Its
        // version comes from the text itself: this process may have settled its own agreement before the text was
        // installed.
        const LicenseAgreementVersion shipped{std::string(LicenseAgreement::identifier),
                                              LicenseAgreement::version(LicenseDocument::mainText())};
        PreferenceStore defaults(folder / "config" / "Tessavane" / "defaults.json");
        LicenseAcceptanceStore(defaults, LicenseDeviceScope::current(), 10)
            .recordAcceptance(shipped, std::chrono::system_clock::now(), {});
    }

    QProcessEnvironment environment() const
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", QString::fromStdString((folder / "data").string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((folder / "config").string()));
        environment.insert("HOME", QString::fromStdString(folder.path().string()));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        return environment;
    }

    std::filesystem::path databasePath() const { return folder / "data" / "Tessavane" / "catalog.sqlite"; }

    testing::TemporaryDirectory folder;
};

TEST_F(ApplicationProcessTest, SigtermQuitsAsCtrlQDoesAndClosesTheDatabaseCleanly)
{
    QProcess application;
    application.setProcessEnvironment(environment());
    application.setProgram(QStringLiteral(TESSAVANE_APPLICATION_PATH));
    QByteArray output;
    QObject::connect(&application, &QProcess::readyReadStandardError,
                     [&] { output += application.readAllStandardError(); });
    application.start();
    ASSERT_TRUE(application.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.contains("[Launch] startup services ready"); }, 60000))
        << output.toStdString();
    auto wal = databasePath();
    wal += "-wal";
    ASSERT_TRUE(std::filesystem::exists(wal));

    ::kill(static_cast<pid_t>(application.processId()), SIGTERM);
    ASSERT_TRUE(application.waitForFinished(30000));
    output += application.readAllStandardError();
    EXPECT_EQ(application.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(application.exitCode(), 0);
    // The last connection's close folds the log into the file and deletes it.
    EXPECT_FALSE(std::filesystem::exists(wal)) << output.toStdString();
    EXPECT_FALSE(output.contains("statements still alive")) << output.toStdString();
    // The launch the signal interrupted lets go of the services, so their threads end before the process does.
    EXPECT_TRUE(output.contains("[Shutdown] stopping services")) << output.toStdString();
    EXPECT_TRUE(std::filesystem::exists(databasePath()));
}

} // namespace
} // namespace tessavane
