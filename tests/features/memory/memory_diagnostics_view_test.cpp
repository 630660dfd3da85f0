/*
 * Checks the memory diagnostics first at the view model and then through the widget. The view
 * model tests feed a fixed snapshot or reclaim effect and compare the exact label and value pairs
 * of the sections. The widget test runs a memory management service on scripted footprint readings
 * and one participant, clicks the release button and reads the labels back by object name. Refresh
 * and release are asynchronous, so each test waits for the task or for a visible state before it
 * compares anything.
 */
#include "features/memory/memory_diagnostics_view.h"
#include "features/memory/memory_diagnostics_view_model.h"
#include "services/memory/memory_management_service.h"
#include "support/manual_memory_clock.h"

#include <QCoroTask>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

constexpr std::int64_t mebibyte = 1024 * 1024;
constexpr std::string_view allocatorNote = "Reclaimable caches released. Application footprint may decrease as the "
                                           "allocator returns unused pages to the operating system.";

using Lines = std::vector<MemoryDiagnosticsLine>;

// Returns whatever the test last put into its two public fields and ignores the reclaim level.
// Untouched fields stay default constructed, which stands for a source that knows nothing.
class FakeSource final : public MemoryDiagnosticsSource {
public:
    MemoryDiagnosticsSnapshot memoryDiagnosticsSnapshot() override { return snapshot; }
    MemoryReclaimEffect reclaimMemory(MemoryReclaimLevel) override { return effect; }

    MemoryDiagnosticsSnapshot snapshot;
    MemoryReclaimEffect effect;
};

// Runs the event loop until the task is ready and returns false after five seconds. Callers may
// pass a temporary task, because it lives until the end of the full expression and so outlasts the
// wait.
bool finished(const QCoro::Task<void>& task)
{
    return QTest::qWaitFor([&task] { return task.isReady(); }, 5000);
}

TEST(MemoryDiagnosticsViewModelTest, WithoutASnapshotEveryRowShowsItsFallback)
{
    // No refresh follows, so the rows come from a model that has not yet received a snapshot.
    MemoryDiagnosticsViewModel model(std::make_shared<FakeSource>());
    const auto sections = model.sections();
    // Has to be fatal: the loop below indexes expected, which holds exactly five entries, with the
    // section index.
    ASSERT_EQ(sections.size(), 5u);
    const std::vector<Lines> expected = {
        {{"Current", "—"}, {"Peak", "—"}},
        {{"Decoded", "Zero KB"}, {"Images", "0"}, {"Compressed RAM", "Zero KB"}},
        {{"Queued captures", "0"}, {"Recognition jobs", "0"}, {"Prefetch", "—"}},
        {{"Status", "Inactive"}},
        {{"Level", "—"}, {"Platform", "Linux"}, {"Recovering", "no"}, {"Participants", "0"}},
    };
    for (std::size_t index = 0; index < sections.size(); ++index) {
        EXPECT_EQ(sections[index].lines, expected[index]) << sections[index].title.toStdString();
    }
    EXPECT_EQ(sections[1].title, "Image Cache (estimates)");
    EXPECT_FALSE(model.lastReleaseSection());
}

TEST(MemoryDiagnosticsViewModelTest, SnapshotRowsHideUnknownSizesAndSortDomains)
{
    auto source = std::make_shared<FakeSource>();
    auto& snapshot = source->snapshot;
    // Only the first and fifth values appear in the rows, as Current 40 MB and Peak 60 MB. The 100
    // MB between them must not show up in that section.
    snapshot.application = {40 * mebibyte, std::nullopt, 100 * mebibyte, 0, 60 * mebibyte, true};
    // Entered in the opposite order to the expected rows. The sizes also cover two units: 2048
    // bytes reads "2 KB" and 3 * mebibyte reads "3 MB".
    snapshot.decodedByDomain = {{"setLogo", {2, 2048}}, {"catalogArtwork", {5, 3 * mebibyte}}};
    snapshot.resources.activeCameraSessions = 2;
    snapshot.cameraActive = true;
    snapshot.prefetch = MemoryPrefetchState::throttled;
    snapshot.level = MemoryPressureLevel::critical;
    snapshot.isRecovering = true;
    snapshot.registeredParticipantCount = 9;
    MemoryDiagnosticsViewModel model(source);
    ASSERT_TRUE(finished(model.refresh()));

    const auto sections = model.sections();
    EXPECT_EQ(sections[0].lines, (Lines{{"Current", "40 MB"}, {"Peak", "60 MB"}}));
    // The section starts with the three fixed rows Decoded, Images and Compressed RAM, so the rows
    // for the domains begin at offset 3.
    EXPECT_EQ(Lines(sections[1].lines.begin() + 3, sections[1].lines.end()),
              (Lines{{"catalogArtwork", "5 / 3 MB"}, {"setLogo", "2 / 2 KB"}}));
    EXPECT_EQ(sections[2].lines[2], (MemoryDiagnosticsLine{"Prefetch", "throttled"}));
    EXPECT_EQ(sections[3].lines, (Lines{{"Status", "Active (2 local / 0 Continuity)"}}));
    EXPECT_EQ(sections[4].lines,
              (Lines{{"Level", "Critical"}, {"Platform", "Linux"}, {"Recovering", "yes"}, {"Participants", "9"}}));
}

TEST(MemoryDiagnosticsViewModelTest, LastReleaseShowsTheDifferenceOrTheGrowthAndTheAllocatorNote)
{
    // data() is read up to a terminating null, which works because the view covers a whole string
    // literal.
    const QString note = QString::fromUtf8(allocatorNote.data());
    struct Case {
        const char* name;
        MemoryReclaimEffect effect;
        Lines lines;
    };
    // A drop gives a plain difference, 300 - 200 = 100 MB, without the note. An equal footprint
    // gives "Zero KB" and adds the note. Growth, 302 - 300 = 2 MB, replaces the Difference row
    // with a sentence. With no reading before the release there is nothing to subtract, so that
    // row is left out and the note appears.
    const Case cases[] = {
        {"dropped",
         {MemoryReclaimLevel::manual, 300 * mebibyte, 200 * mebibyte, {}, 4, mebibyte, 1, ""},
         {{"Before", "300 MB"}, {"After", "200 MB"}, {"Difference", "100 MB"}, {"Caches cleared", "4 items / 1 MB"}}},
        {"equal",
         {MemoryReclaimLevel::manual, 300 * mebibyte, 300 * mebibyte, {}, 4, mebibyte, 1, ""},
         {{"Before", "300 MB"},
          {"After", "300 MB"},
          {"Difference", "Zero KB"},
          {"Caches cleared", "4 items / 1 MB"},
          {"", note}}},
        {"grew",
         {MemoryReclaimLevel::manual, 300 * mebibyte, 302 * mebibyte, {}, 0, 0, 1, ""},
         {{"Before", "300 MB"},
          {"After", "302 MB"},
          {"", "Released caches successfully. Application footprint changed by 2 MB during sampling."},
          {"Caches cleared", "0 items / Zero KB"}}},
        {"unknown before",
         {MemoryReclaimLevel::manual, std::nullopt, 302 * mebibyte, {}, 1, 0, 1, ""},
         {{"Before", "—"}, {"After", "302 MB"}, {"Caches cleared", "1 items / Zero KB"}, {"", note}}},
    };
    for (const auto& entry : cases) {
        auto source = std::make_shared<FakeSource>();
        source->effect = entry.effect;
        MemoryDiagnosticsViewModel model(source);
        ASSERT_TRUE(finished(model.releaseMemory())) << entry.name;
        const auto section = model.lastReleaseSection();
        // Fatal, because the optional is dereferenced on the next lines.
        ASSERT_TRUE(section) << entry.name;
        EXPECT_EQ(section->title, "Last Release");
        EXPECT_EQ(section->lines, entry.lines) << entry.name;
        EXPECT_FALSE(model.isWorking());
    }
}

class ReleasingParticipant final : public MemoryPressureParticipating {
public:
    std::string memoryParticipantID() const override { return "decoded-image-cache"; }
    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event) override
    {
        // Under normal pressure it reports nothing cleared. At other levels it reports a fixed 12
        // entries and 24 MiB, which the view is later expected to show as "12 items / 24 MB".
        if (event.level == MemoryPressureLevel::normal) {
            return {"decoded-image-cache", 0, 0, "idle"};
        }
        return {"decoded-image-cache", 12, 24 * mebibyte, "emptied"};
    }
};

// The memory service as the application wires it, on a clock the test holds still.
class ServiceSource final : public MemoryDiagnosticsSource {
public:
    explicit ServiceSource(std::shared_ptr<MemoryManagementService> service)
        : m_service(std::move(service))
    {
    }
    MemoryDiagnosticsSnapshot memoryDiagnosticsSnapshot() override { return m_service->diagnosticsSnapshot({}); }
    MemoryReclaimEffect reclaimMemory(MemoryReclaimLevel level) override { return m_service->reclaim(level); }

private:
    std::shared_ptr<MemoryManagementService> m_service;
};

TEST(MemoryDiagnosticsViewTest, ReleaseMemoryShowsTheEffect)
{
    MemoryManagementService::Options options;
    // Real system pressure and passing time must not move the level, since the test expects Normal
    // before the click and Critical, still recovering, after it.
    options.startsSystemMonitor = false;
    options.clock = std::make_shared<testing::ManualMemoryClock>();
    // Read in order: 180 MB when the view opens, 180 MB before the release and 150 MB after it.
    // The script sits behind a shared pointer so that copies of the sampler advance the same list.
    auto footprints = std::make_shared<std::vector<std::int64_t>>(
        std::vector<std::int64_t>{180 * mebibyte, 180 * mebibyte, 150 * mebibyte});
    options.sampler = [footprints]() -> std::optional<ProcessMemoryFootprint::Sample> {
        const std::int64_t bytes = footprints->front();
        // The last reading is kept and repeated, so front() has an element however often the
        // sampler runs.
        if (footprints->size() > 1) {
            footprints->erase(footprints->begin());
        }
        return ProcessMemoryFootprint::Sample{bytes, bytes, bytes, 0};
    };
    auto service = MemoryManagementService::create(options);
    auto participant = std::make_shared<ReleasingParticipant>();
    service->registerParticipant(participant);

    MemoryDiagnosticsView view(std::make_shared<ServiceSource>(service));
    view.resize(600, 900);
    view.show();
    // Looks the label up on each call, so no pointer is kept across a rebuild of the rows. A
    // missing or hidden label gives an empty string, which lets the wait below poll before the
    // first snapshot has arrived.
    const auto value = [&view](const char* label) {
        auto* found = view.findChild<QLabel*>(QStringLiteral("memory.value.") + label);
        return found && found->isVisible() ? found->text() : QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return value("Current") == "180 MB"; }, 5000));
    EXPECT_EQ(value("Level"), "Normal");
    EXPECT_FALSE(view.findChild<QWidget*>("memory.section.lastRelease"));

    // Goes through all buttons of that name because findChild could return a hidden one. The
    // result is null when none is visible.
    const auto button = [&view](const char* name) -> QPushButton* {
        for (auto* found : view.findChildren<QPushButton*>(name)) {
            if (found->isVisible()) {
                return found;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(button("memory.release"));
    ASSERT_TRUE(button("memory.refresh"));
    // The release may finish within the click when the worker is quick, so the working state is watched as it
    // passes rather than read after the click.
    bool sawWorking = false;
    // Once false it stays false. It would also remain true if the working state never occurred,
    // which is why the wait below requires sawWorking as well.
    bool buttonsDisabledWhileWorking = true;
    // Qt calls slots in the order of connection, so any direct connection the view made while it
    // was built runs before this check.
    QObject::connect(view.model(), &MemoryDiagnosticsViewModel::changed, &view, [&] {
        if (view.model()->isWorking()) {
            sawWorking = true;
            const auto disabled = [&](const char* name) { return button(name) && !button(name)->isEnabled(); };
            buttonsDisabledWhileWorking =
                buttonsDisabledWhileWorking && disabled("memory.refresh") && disabled("memory.release");
        }
    });
    QTest::mouseClick(button("memory.release"), Qt::LeftButton);
    // Waiting for "not working" alone would succeed at once if the release had not started yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sawWorking && !view.model()->isWorking(); }, 5000));
    EXPECT_TRUE(buttonsDisabledWhileWorking);
    // Runs work still queued by the last change before the labels are read.
    QCoreApplication::processEvents();

    EXPECT_EQ(value("Before"), "180 MB");
    EXPECT_EQ(value("After"), "150 MB");
    // 180 - 150 = 30.
    EXPECT_EQ(value("Difference"), "30 MB");
    EXPECT_EQ(value("Caches cleared"), "12 items / 24 MB");
    EXPECT_EQ(value("Level"), "Critical");
    EXPECT_EQ(value("Recovering"), "yes");
    ASSERT_TRUE(button("memory.refresh"));
    EXPECT_TRUE(button("memory.refresh")->isEnabled());
    EXPECT_TRUE(button("memory.release")->isEnabled());
}

} // namespace
} // namespace tessavane
