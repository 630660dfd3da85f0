/*
 * Runs batch edits through a scripted write and checks how the runner splits, counts, cancels and
 * reports them. A run resolves its identifiers, writes them in chunks of fifty, publishes progress
 * after each chunk, then reloads the page and shows one feedback banner. ScriptedWrite can hold a
 * chunk open, which lets a test cancel or start another batch while a write is in flight. Starting
 * a second batch takes over the shown progress and stops the first after its current chunk.
 */
#include "features/collection/desktop_batch_edit_runner.h"
#include "features/collection/recording_undo_registrar.h"
#include "features/collection/undo_registrar.h"
#include "features/collection/undo_stack_registrar.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"
#include "support/captured_log.h"
#include "support/manual_timer_source.h"

#include <QCoroSignal>
#include <QUndoStack>

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tessavane {
namespace {

using desktopBatchEditRunnerKind = DesktopBatchProgress::Kind;

// A write whose chunks finish when the test releases them, or at once; one chunk may fail.
class ScriptedWrite {
public:
    bool holds = false;
    // Zero-based position of the chunk that throws. While it is empty it compares unequal to every
    // index, so no chunk fails.
    std::optional<std::size_t> failingChunk;
    std::vector<std::vector<std::string>> chunks;

    // The returned function keeps a pointer to this object, so the object must outlive each task
    // that uses it.
    DesktopBatchEditRunner::ChunkWrite<std::string> write()
    {
        return [this](std::vector<std::string> chunk) -> QCoro::Task<void> {
            // Taken before the push, so the first chunk has index 0.
            const auto index = chunks.size();
            chunks.push_back(std::move(chunk));
            // The chunk is recorded before this wait, so waitForChunks() sees it as started while
            // it is still held.
            if (holds) {
                auto released = qCoro(&m_gate, &QObject::objectNameChanged);
                co_await released;
            }
            if (failingChunk == index) {
                throw AppError::validation("chunk refused");
            }
        };
    }
    // Qt emits objectNameChanged only for a different name, so each release adds a letter. It
    // wakes only a chunk that is already waiting.
    void release() { m_gate.setObjectName(m_gate.objectName() + QStringLiteral("x")); }
    // Runs the event loop until the given number of chunks has started.
    void waitForChunks(std::size_t count)
    {
        // Bounded at 200 turns of at most about 5 ms, so a chunk that never starts fails the check
        // below after roughly a second and does not hang.
        for (int turn = 0; turn < 200 && chunks.size() < count; ++turn) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        ASSERT_EQ(chunks.size(), count);
    }

private:
    QObject m_gate;
};

// Gives a function and not a list, so the identifiers are made when the runner asks for them.
// Numbering starts at item-0.
std::function<std::vector<std::string>()> identifiers(int count)
{
    return [count] {
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i) {
            ids.push_back("item-" + std::to_string(i));
        }
        return ids;
    };
}

class DesktopBatchEditRunnerTest : public ::testing::Test {
protected:
    // Time moves only by hand here, so a banner does not expire while a test is reading it.
    std::shared_ptr<testing::ManualTimerSource> timers = std::make_shared<testing::ManualTimerSource>();
    UserActionFeedbackCenter feedback{timers};
    int reloads = 0;
    // Whether a progress was still shown when the page reloaded.
    std::vector<bool> progressAtReload;
    // The callback refers to the runner it is being passed to. That works because it runs only
    // after a batch, when the runner is fully built. The feedback center is declared earlier
    // because its address is taken here.
    DesktopBatchEditRunner runner{&feedback, [this]() -> QCoro::Task<void> {
                                      ++reloads;
                                      progressAtReload.push_back(runner.batchProgress().has_value());
                                      // Makes the lambda a coroutine; without it the body would
                                      // have to return a task itself.
                                      co_return;
                                  }};
    ScriptedWrite write;

    UserActionBulkResult run(desktopBatchEditRunnerKind kind, int count)
    {
        // Turns the event loop until the batch ends, so it suits writes that are not held. Tests
        // that step in midway keep the task themselves.
        return QCoro::waitFor(runner.run<std::string>(kind, count, write.write(), identifiers(count)));
    }
    std::string bannerTitle() const { return feedback.current() ? feedback.current()->title : std::string("none"); }
};

TEST_F(DesktopBatchEditRunnerTest, WritesChunksOfFiftyAndCountsProgress)
{
    std::vector<std::int64_t> completed;
    QObject::connect(&runner, &DesktopBatchEditRunner::batchProgressChanged, [&] {
        // The signal also fires when the progress is removed, and that last change has no count to
        // record.
        if (runner.batchProgress()) {
            completed.push_back(runner.batchProgress()->completed);
        }
    });
    const auto result = run(desktopBatchEditRunnerKind::move, 120);

    // 120 items make chunks of 50, 50 and 20. The result lists succeeded, failed and cancelled.
    EXPECT_EQ(result, (UserActionBulkResult{120, 0, false}));
    ASSERT_EQ(write.chunks.size(), 3u);
    EXPECT_EQ(write.chunks[0].size(), 50u);
    EXPECT_EQ(write.chunks[1].front(), "item-50");
    EXPECT_EQ(write.chunks[2].size(), 20u);
    // The leading 0 is the progress published before the first write.
    EXPECT_EQ(completed, (std::vector<std::int64_t>{0, 50, 100, 120}));
    EXPECT_EQ(runner.batchProgress(), std::nullopt);
    // Progress is already gone when the page reloads, and the single entry shows there was one
    // reload.
    EXPECT_EQ(progressAtReload, std::vector<bool>{false});
    ASSERT_TRUE(feedback.current());
    EXPECT_EQ(feedback.current()->kind, UserActionFeedbackKind::success);
    EXPECT_EQ(bannerTitle(), "120 cards moved");
}

TEST_F(DesktopBatchEditRunnerTest, FailureInTheThirdChunkKeepsEarlierWritesAndLogs)
{
    testing::CapturedLog log;
    // Index 2 is the third chunk, item-100 to item-119, so 100 items are already written when it
    // throws and 20 count as failed.
    write.failingChunk = 2;
    const auto result = run(desktopBatchEditRunnerKind::move, 120);

    EXPECT_EQ(result, (UserActionBulkResult{100, 20, false}));
    EXPECT_EQ(write.chunks.size(), 3u);
    // The reload happens after a failure too, since the earlier chunks did change the data.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(feedback.current()->kind, UserActionFeedbackKind::warning);
    EXPECT_EQ(bannerTitle(), "100 cards updated. 20 could not be updated.");
    bool logged = false;
    for (const auto& message : log.messages()) {
        logged = logged || message.find("user_action_failed desktop_batch") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

TEST_F(DesktopBatchEditRunnerTest, CancelBeforeTheFirstChunkWritesNothing)
{
    auto task = runner.run<std::string>(desktopBatchEditRunnerKind::sale, 120, write.write(), identifiers(120));
    // run() starts at once and publishes its progress, but gives way before the first write. That
    // gap is what makes the cancel below possible.
    EXPECT_EQ(runner.batchProgress(), (DesktopBatchProgress{desktopBatchEditRunnerKind::sale, 120, 0, true}));
    runner.cancelBatch();
    const auto result = QCoro::waitFor(std::move(task));

    // Items that were never tried are not counted as failures, so both numbers are 0.
    EXPECT_EQ(result, (UserActionBulkResult{0, 0, true}));
    EXPECT_TRUE(write.chunks.empty());
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(feedback.current()->kind, UserActionFeedbackKind::info);
    EXPECT_EQ(bannerTitle(), L10n::text("feedback.cancelled"));
}

TEST_F(DesktopBatchEditRunnerTest, CancelDuringAChunkLetsItFinishAndStopsThere)
{
    write.holds = true;
    auto task = runner.run<std::string>(desktopBatchEditRunnerKind::remove, 120, write.write(), identifiers(120));
    write.waitForChunks(1);
    // Finishing the first chunk lets the second start, and the cancel then arrives while that one
    // is held.
    write.release();
    write.waitForChunks(2);
    runner.cancelBatch();
    write.release();
    const auto result = QCoro::waitFor(std::move(task));

    // The chunk in flight is completed and counted, giving 100. The last 20 items are neither
    // written nor reported as failed.
    EXPECT_EQ(result, (UserActionBulkResult{100, 0, true}));
    EXPECT_EQ(write.chunks.size(), 2u);
    // The text matches a cancel before any write, but the kind is warning and not info because
    // some items were already changed.
    EXPECT_EQ(feedback.current()->kind, UserActionFeedbackKind::warning);
    EXPECT_EQ(bannerTitle(), L10n::text("feedback.cancelled"));
}

TEST_F(DesktopBatchEditRunnerTest, ABatchStartedDuringAnotherKeepsItsOwnProgress)
{
    write.holds = true;
    auto first = runner.run<std::string>(desktopBatchEditRunnerKind::move, 120, write.write(), identifiers(120));
    write.waitForChunks(1);

    // Has its own gate, so each batch can be released without moving the other.
    ScriptedWrite second;
    second.holds = true;
    auto replacing = runner.run<std::string>(desktopBatchEditRunnerKind::favorite, 60, second.write(), identifiers(60));
    const DesktopBatchProgress started{desktopBatchEditRunnerKind::favorite, 60, 0, true};
    EXPECT_EQ(runner.batchProgress(), started);

    // The earlier batch finishes its chunk, stops, reloads and reports, leaving the new progress alone.
    write.release();
    const auto firstResult = QCoro::waitFor(std::move(first));
    EXPECT_EQ(firstResult, (UserActionBulkResult{50, 0, true}));
    EXPECT_EQ(runner.batchProgress(), started);
    // At the first batch's reload the second one's progress was showing, which proves the first
    // did not clear it.
    EXPECT_EQ(progressAtReload, std::vector<bool>{true});

    second.waitForChunks(1);
    second.release();
    second.waitForChunks(2);
    // Favoriting 60 items takes two chunks, so the count stands at 50 while the second is held.
    EXPECT_EQ(runner.batchProgress(), (DesktopBatchProgress{desktopBatchEditRunnerKind::favorite, 60, 50, true}));
    second.release();
    EXPECT_EQ(QCoro::waitFor(std::move(replacing)), (UserActionBulkResult{60, 0, false}));
    EXPECT_EQ(runner.batchProgress(), std::nullopt);
    EXPECT_EQ(bannerTitle(), "60 cards updated");
}

TEST_F(DesktopBatchEditRunnerTest, UndoIsRegisteredOnlyWithARegistrarAndRunsOnce)
{
    int restores = 0;
    auto undo = [&restores]() -> QCoro::Task<void> {
        ++restores;
        co_return;
    };
    // No registrar is attached yet, so this call is dropped; the single name checked below comes
    // from the later call.
    runner.registerUndo("desktop.mark_favorite", undo);

    auto registrar = std::make_shared<testing::RecordingUndoRegistrar>();
    runner.attachUndoRegistrar(registrar);
    runner.registerUndo("desktop.mark_favorite", undo);
    ASSERT_EQ(registrar->names, std::vector<std::string>{L10n::text("desktop.mark_favorite")});
    // The handler starts the coroutine and the restore has run by the time it returns.
    registrar->handlers.front()();
    EXPECT_EQ(restores, 1);

    QUndoStack stack;
    UndoStackRegistrar stackRegistrar(&stack);
    stackRegistrar.registerUndo("Mark as Favorite", registrar->handlers.front());
    // QUndoStack runs a command's redo as it is pushed, so an unchanged count shows that
    // registering does not trigger the restore.
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Mark as Favorite"));
    stack.undo();
    EXPECT_EQ(restores, 2);
    // After one undo nothing is left on the stack in either direction, so the same restore cannot
    // be run again from it.
    EXPECT_FALSE(stack.canRedo());
    EXPECT_FALSE(stack.canUndo());
}

} // namespace
} // namespace tessavane
