#pragma once

#include "models/collection/desktop_batch_progress.h"
#include "models/collection/user_action_bulk_result.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class UndoRegistrar;
class UserActionFeedbackCenter;

// Runs the edits of many owned copies as one batch: the identifiers are written in chunks of 50, one after the other
// on the main thread, while `batchProgress` counts them; a cancel or the first failing chunk stops the batch between
// chunks. At the end the runner clears its progress, reloads the page and shows one banner. A batch started while
// another runs cancels the earlier one; only the batch that owns the progress moves or clears it. Main thread only.
class DesktopBatchEditRunner : public QObject {
    Q_OBJECT

public:
    using Kind = DesktopBatchProgress::Kind;
    using Reload = std::function<QCoro::Task<void>()>;
    // Writes the identifiers from index `begin` up to, not including, `end`.
    using RangeWrite = std::function<QCoro::Task<void>(std::size_t begin, std::size_t end)>;
    template <typename ID> using ChunkWrite = std::function<QCoro::Task<void>(std::vector<ID> chunk)>;

    static constexpr std::size_t chunkSize = 50;

    // `reload` refreshes the page keeping its index; banners go to `feedback` (none when it is null or gone).
    DesktopBatchEditRunner(UserActionFeedbackCenter* feedback, Reload reload, QObject* parent = nullptr);
    ~DesktopBatchEditRunner() override;

    const std::optional<DesktopBatchProgress>& batchProgress() const { return m_progress; }

    // Without a registrar, edits run the same and register no undo.
    void attachUndoRegistrar(std::shared_ptr<UndoRegistrar> registrar) { m_undo = std::move(registrar); }
    const std::shared_ptr<UndoRegistrar>& undoRegistrar() const { return m_undo; }

    // Runs one batch over the identifiers `items` yields; `total` is the count the progress shows. Finishes when this
    // batch has ended, whatever its outcome.
    template <typename ID>
    QCoro::Task<UserActionBulkResult> run(Kind kind, std::int64_t total, ChunkWrite<ID> write,
                                          const std::function<std::vector<ID>()>& items)
    {
        auto identifiers = std::make_shared<const std::vector<ID>>(items());
        const auto count = identifiers->size();
        RangeWrite range = [identifiers, write = std::move(write)](std::size_t begin, std::size_t end) {
            return write(std::vector<ID>(identifiers->begin() + static_cast<std::ptrdiff_t>(begin),
                                         identifiers->begin() + static_cast<std::ptrdiff_t>(end)));
        };
        return runRanges(kind, total, count, std::move(range));
    }

    // The same over index ranges of `count` identifiers.
    QCoro::Task<UserActionBulkResult> runRanges(Kind kind, std::int64_t total, std::size_t count, RangeWrite write);

    // Marks the running batch cancelled; it stops before its next chunk.
    void cancelBatch();

    // Registers `undo` under the localized text of `nameKey`; undoing starts it on the main thread.
    void registerUndo(std::string_view nameKey, std::function<QCoro::Task<void>()> undo);

signals:
    void batchProgressChanged();

private:
    struct Batch {
        bool cancelled = false;
    };

    void setProgress(std::optional<DesktopBatchProgress> progress);
    void presentResult(const UserActionBulkResult& result, Kind kind);

    QPointer<UserActionFeedbackCenter> m_feedback;
    Reload m_reload;
    std::shared_ptr<UndoRegistrar> m_undo;
    std::optional<DesktopBatchProgress> m_progress;
    std::shared_ptr<Batch> m_current;
};

} // namespace tessavane
