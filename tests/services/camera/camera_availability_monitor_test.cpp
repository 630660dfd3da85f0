/*
 * Drives a camera monitor with a backend whose device list the tests set and with timers they move
 * by hand, then checks what reaches the change handler and the log. The fixture's tests set the
 * first devices or access status where they need one, create the monitor, and in most cases attach
 * a recording handler. From there a change can reach the monitor by the backend's announcement, by
 * a timed check or by a client's interest. Counts of calls and log lines tell these paths apart.
 * The last test needs no monitor and looks at the picker log alone.
 */
#include "services/camera/camera_availability_monitor.h"
#include "services/camera/camera_discovery_diagnostics.h"
#include "services/camera/file_fed_camera_backend.h"
#include "support/captured_log.h"
#include "support/manual_timer_source.h"
#include "support/other_platform_words.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Counts the log lines written while `log` lives, whole or by their start.
class CameraMonitorLogLines {
public:
    std::int64_t count(const std::string& text) const
    {
        const auto lines = m_log.messages();
        // The captured log is never emptied, so a count is the total minus what the snapshot from
        // clear() already held. With two matches before clear() and three now, the result is 1.
        return std::count(lines.begin(), lines.end(), text) - countAtClear(text, false);
    }
    std::int64_t countStarting(const std::string& prefix) const
    {
        return countPrefix(m_log.messages(), prefix) - countAtClear(prefix, true);
    }
    // Later counts leave out what was written so far.
    void clear() { m_cleared = m_log.messages(); }
    // Returns the whole log, including what came before clear(), which only moves the mark for
    // counting.
    std::vector<std::string> lines() const { return m_log.messages(); }

private:
    static std::int64_t countPrefix(const std::vector<std::string>& lines, const std::string& prefix)
    {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.starts_with(prefix); });
    }
    // Must match in the same way as the count it is subtracted from, whole line or prefix, or the
    // difference would be wrong.
    std::int64_t countAtClear(const std::string& text, bool prefix) const
    {
        return prefix ? countPrefix(m_cleared, text) : std::count(m_cleared.begin(), m_cleared.end(), text);
    }

    testing::CapturedLog m_log;
    std::vector<std::string> m_cleared;
};

// Keeps only the identifiers and the reason, in the order the handler received the devices, so a
// test can compare them directly.
struct CameraMonitorCall {
    std::vector<std::string> ids;
    std::string reason;
};

class CameraAvailabilityMonitorTest : public ::testing::Test {
protected:
    static CameraDevice device(std::string id, std::string name, CameraDeviceKind kind = CameraDeviceKind::external)
    {
        return CameraDevice{std::move(id), std::move(name), true, kind};
    }

    void makeMonitor()
    {
        // The clock always returns the same instant, so time passes for the monitor only when a
        // test advances the timers.
        monitor = std::make_unique<CameraAvailabilityMonitor>(CameraAvailabilityMonitor::Collaborators{
            backend, timers, [] { return std::chrono::system_clock::time_point{}; }, {}});
    }

    void attachHandler()
    {
        // Registering calls the handler at once with the current list, even an empty one. Tests
        // therefore count from one call, and the first real change is calls[1].
        monitor->addChangeHandler([this](const std::vector<CameraDevice>& devices, const std::string& reason) {
            CameraMonitorCall call{{}, reason};
            for (const auto& each : devices) {
                call.ids.push_back(each.uniqueID);
            }
            calls.push_back(call);
        });
    }

    CameraMonitorLogLines log;
    std::shared_ptr<FileFedCameraBackend> backend = std::make_shared<FileFedCameraBackend>();
    std::shared_ptr<testing::ManualTimerSource> timers = std::make_shared<testing::ManualTimerSource>();
    std::unique_ptr<CameraAvailabilityMonitor> monitor;
    std::vector<CameraMonitorCall> calls;
};

TEST_F(CameraAvailabilityMonitorTest, UnchangedListsCallNoHandlerAndLogNothingWhileTheChecksRunOnTheirPeriods)
{
    backend->setDevices({device("usb-1", "Webcam")});
    makeMonitor();
    attachHandler();
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].reason, "handler-attached");
    // Lines written at creation and on attaching are left out, so the totals below cover only the
    // checks.
    log.clear();

    // Checks that find the same cameras, idle or active, write no line.
    timers->advance(std::chrono::milliseconds(9000));
    monitor->beginInterest();
    // The 9 s before this hold three idle periods of 3 s, and these 3 s hold three active periods
    // of 1 s. The check made by beginInterest() itself also finds nothing new.
    timers->advance(std::chrono::milliseconds(3000));
    EXPECT_EQ(log.countStarting("reconcileCompleted"), 0);
    EXPECT_EQ(log.countStarting("[CameraDiscoveryRaw]"), 0);
    EXPECT_EQ(calls.size(), 1U);

    // Unannounced changes are found by the next check: every second while a client is interested, every 3 s idle.
    backend->setDevicesChangedHandler({});
    backend->setDevices({device("usb-2", "Desk cam")});
    timers->advance(std::chrono::milliseconds(999));
    EXPECT_EQ(calls.size(), 1U);
    timers->advance(std::chrono::milliseconds(1));
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_EQ(calls[1].reason, "active-reconcile");
    EXPECT_EQ(log.count("reconcileCompleted reason=active-reconcile changed=true"), 1);

    monitor->endInterest();
    // One end too many must leave the count at zero, not below it, or the next client would not
    // switch the monitor to its active period.
    monitor->endInterest();
    EXPECT_EQ(monitor->interestedClients(), 0);
    backend->setDevices({device("usb-1", "Webcam")});
    // The idle period starts anew when interest ends. The timers stand at 13 s here, so the check
    // falls at 16 s and not at 15 s, the next multiple of three.
    timers->advance(std::chrono::milliseconds(2999));
    EXPECT_EQ(calls.size(), 2U);
    timers->advance(std::chrono::milliseconds(1));
    ASSERT_EQ(calls.size(), 3U);
    EXPECT_EQ(calls[2].reason, "idle-reconcile");
    EXPECT_EQ(log.count("reconcileCompleted reason=idle-reconcile changed=true"), 1);
    // Counted since the one clear() above: two changes found, two lines, although many more checks
    // ran.
    EXPECT_EQ(log.countStarting("reconcileCompleted"), 2);
}

TEST_F(CameraAvailabilityMonitorTest, PublishesPlugChangesWithoutGenericPhoneEntries)
{
    // The phone entry has the external kind, so its name must be what drops it, despite the space
    // and line break around it.
    backend->setDevices({device("usb-1", "Webcam"), device("phone", " iPhone\n")});
    makeMonitor();
    attachHandler();
    EXPECT_EQ(monitor->cache().size(), 1U);

    backend->setDevices({device("usb-1", "Webcam"), device("phone", " iPhone\n"), device("usb-2", "Desk cam")});
    // No timer has moved, so this call comes from the backend's announcement.
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_EQ(calls[1].reason, "was-connected");
    EXPECT_EQ(calls[1].ids, (std::vector<std::string>{"usb-1", "usb-2"}));

    backend->setDevices({device("usb-2", "Desk cam")});
    ASSERT_EQ(calls.size(), 3U);
    // The unlisted phone entry goes away together with usb-1, yet the handler is called once and
    // sees only the listed cameras.
    EXPECT_EQ(calls[2].reason, "was-disconnected");
    EXPECT_EQ(calls[2].ids, (std::vector<std::string>{"usb-2"}));

    // An explicit publish follows the same rule as the checks: with an unchanged list no handler
    // is called, whatever the reason given.
    monitor->publish("capture-refresh");
    EXPECT_EQ(calls.size(), 3U);
}

TEST_F(CameraAvailabilityMonitorTest, InterestChecksAtOnceAndEveryRegisteredHandlerHearsIt)
{
    makeMonitor();
    attachHandler();
    backend->setDevicesChangedHandler({});
    backend->setDevices({device("usb-1", "Webcam")});
    // The change was not announced and no timer moves, so only the check inside beginInterest()
    // can find the camera. The first call came from attaching with an empty list.
    monitor->beginInterest();
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_EQ(calls[1].reason, "interest-began");
    EXPECT_EQ(calls[1].ids, (std::vector<std::string>{"usb-1"}));
}

TEST_F(CameraAvailabilityMonitorTest, AdoptsAccessGrantedAfterCreationOnce)
{
    backend->setDevices({device("usb-1", "Webcam")});
    backend->setAccessStatus(CameraAccessStatus::notDetermined);
    makeMonitor();
    // Access is still undecided, so creating the monitor and this call together may write only one
    // creation line.
    monitor->adoptAuthorizationForDiscovery();
    EXPECT_EQ(log.countStarting("discoveryRuntimeCreated"), 1);

    // Changes the backend's status to authorized, which the monitor takes up only at the next
    // adopt call.
    backend->requestAccess();
    log.clear();
    monitor->adoptAuthorizationForDiscovery();
    EXPECT_EQ(log.countStarting("discoveryRuntimeCreated discoverySessionID=2 authorized=true "
                                "reason=authorization-authorized"),
              1);
    // The raw device log is written again for the new discovery.
    EXPECT_GE(log.countStarting("[CameraDiscoveryRaw]"), 1);

    log.clear();
    // The status is the same as at the last adoption, so the existing discovery is kept.
    monitor->adoptAuthorizationForDiscovery();
    EXPECT_EQ(log.countStarting("discoveryRuntimeCreated"), 0);
}

TEST_F(CameraAvailabilityMonitorTest, AScanLogsAPhoneAsAPhoneCameraWhileItsKindKeepsItsName)
{
    backend->setDevices({device("usb-1", "Webcam"), device("phone-1", "Pixel 8", CameraDeviceKind::phoneCamera)});
    makeMonitor();
    attachHandler();
    auto lines = log.lines();
    // The picker text is appended last, so lines.back() below is that text and the loop over lines
    // covers it too.
    lines.push_back(CameraDiscoveryDiagnostics::pickerLogText(monitor->cache()));

    EXPECT_EQ(log.count("[CameraDiscoveryTrace] id=phone-1 stage=raw result=seen isPhoneCamera=true"), 1);
    EXPECT_EQ(log.count("[CameraDiscoveryTrace] id=usb-1 stage=raw result=seen isPhoneCamera=false"), 1);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        // One log message spans several text lines, so both fields are matched across the line
        // break to prove that they belong to the same device.
        return line.find("uniqueID=\"phone-1\"\ndeviceType=\"phoneCamera\"") != std::string::npos;
    }));
    EXPECT_NE(lines.back().find("sourceKind=phoneCamera\nid=phone-1"), std::string::npos) << lines.back();
    for (const auto& line : lines) {
        EXPECT_FALSE(testing::namesAnotherPlatform(line)) << line;
    }
    // The text of the kind differs from the word the logs use, and both are fixed: the logs say
    // phoneCamera, while toString() keeps this value.
    EXPECT_EQ(toString(CameraDeviceKind::phoneCamera), "continuity");
}

TEST(CameraDiscoveryPickerLog, WritesOnlyWhenTheIdentifiersChange)
{
    CameraMonitorLogLines log;
    const CameraDevice a{"picker-a", "A", true, CameraDeviceKind::builtIn};
    const CameraDevice b{"picker-b", "B", true, CameraDeviceKind::external};
    // Same identifier with another title, so the second logPicker() call must write nothing.
    auto renamedA = a;
    renamedA.localizedName = "Renamed";

    CameraDiscoveryDiagnostics::logPicker({a, b});
    CameraDiscoveryDiagnostics::logPicker({renamedA, b});
    EXPECT_EQ(log.countStarting("[CameraPicker]"), 1);
    // Order counts as a change: b, a is not the same list as a, b. It also leaves a different list
    // behind than the first call passes, so a repeated run in one process starts with a change
    // again.
    CameraDiscoveryDiagnostics::logPicker({b, a});
    EXPECT_EQ(log.countStarting("[CameraPicker]"), 2);
    EXPECT_EQ(CameraDiscoveryDiagnostics::pickerLogText({a}),
              "[CameraPicker]\ncount=1\n[0]\ntitle=\"A\"\nsourceKind=builtIn\nid=picker-a");
}

} // namespace
} // namespace tessavane
