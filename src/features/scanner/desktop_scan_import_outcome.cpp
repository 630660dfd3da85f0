/*
 * Settles how a recognition attempt ends, in memory and in storage. For a finished scan,
 * closeRecognizedJob releases files on a worker, puts the returned record on the job, reloads the
 * picture if that job is selected, and sets the final status last. For an error, failJob shows the
 * failure on the job first and then tries to write it to the scan's row. The error is described
 * twice: a text for the user and a more technical one for the row's notes.
 */
#include "data/database/sqlite_error.h"
#include "domain/models/recognition/persisted_scan_draft.h"
#include "domain/models/recognition/scan_pipeline_error.h"
#include "domain/services/scanning/scan_persistence_service.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>

namespace tessavane {
namespace {

// The row's notes take the technical description: a database error's diagnostic lines, else the error's text.
std::string desktopScanImportFailureDescription(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SQLiteError& failure) {
        return failure.diagnosticDescription();
    } catch (...) {
        return describeError(error);
    }
}

bool desktopScanImportHasDraft(const std::optional<ScanHistoryRecord>& row)
{
    return row && row->parsedMetadataJSON && PersistedScanDraft::decode(*row->parsedMetadataJSON).has_value();
}

} // namespace

// Rethrowing is the way to read the type of a stored exception. Unlike the notes, the text for a
// database error leaves its diagnostics out.
std::string DesktopScanImportViewModel::userFacingScanError(const std::exception_ptr& error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const ScanPipelineError& failure) {
        if (failure.kind() == ScanPipelineError::Kind::timedOut) {
            return L10n::text("scanner.recognition_timeout");
        }
        return failure.errorDescription();
    } catch (const SQLiteError&) {
        return L10n::text("scanner.catalog_match_failed");
    } catch (...) {
        return describeError(error);
    }
}

QCoro::Task<void> DesktopScanImportViewModel::closeRecognizedJob(UUID id, ScanHistoryRecord completed,
                                                                 ScanClassificationOutcome outcome,
                                                                 RecognitionMatchCategory category)
{
    // The arguments are copies held by the coroutine, so they outlive the awaits; the model may
    // not, and is checked after both.
    const QPointer<DesktopScanImportViewModel> self(this);
    auto releasing = onWorker([persistence = m_persistence, completed] {
        // A row with another status than confirmed is released with the failed disposition.
        return completed.recognitionStatus == RecognitionStatus::confirmed
                   ? persistence->releaseConfirmedRecognitionFiles(completed)
                   : persistence->releaseCommittedFiles(completed, ScanCommitDisposition::failed);
    });
    auto released = co_await std::move(releasing);
    if (!self) {
        co_return;
    }
    // The new record must be on the job before the reload below, which picks the file from the
    // job's scanRecord.
    updateJob(id, [&released](DesktopScanJob& job) { job.scanRecord = std::move(released); });
    // The current generation is passed on, not advanced, so the load counts as current until
    // another selection or a cleared review moves it.
    if (m_selectedID == id) {
        auto loading = loadReviewDisplay(id, m_reviewLoad.generation);
        co_await std::move(loading);
        if (!self) {
            co_return;
        }
    }
    updateJob(id, [status = desktopStatus(outcome, category)](DesktopScanJob& job) { job.status = status; });
}

QCoro::Task<bool> DesktopScanImportViewModel::failJob(UUID id, std::exception_ptr error)
{
    const auto* failed = job(id);
    if (!failed) {
        co_return false;
    }
    const auto row = failed->scanRecord;
    // The draft decides both status and stage: a row whose metadata decodes gives
    // pendingEnrichment and "catalog-match", while no row or undecodable metadata gives failed and
    // "scan".
    const bool afterDraft = desktopScanImportHasDraft(row);
    updateJob(id, [afterDraft](DesktopScanJob& job) {
        job.status = afterDraft ? DesktopScanJob::Status::pendingEnrichment : DesktopScanJob::Status::failed;
    });
    updateJob(id, [message = userFacingScanError(error)](DesktopScanJob& job) { job.errorMessage = message; });
    if (row) {
        try {
            // Row and description are captured by value before the work starts, so the worker
            // touches neither the job nor the exception.
            auto marking = onWorker([persistence = m_persistence, row = *row, afterDraft,
                                     description = desktopScanImportFailureDescription(error)] {
                persistence->markFailed(row, afterDraft ? "catalog-match" : "scan", description);
            });
            co_await std::move(marking);
        } catch (...) {
            // The job already shows its failure; the row keeps what it had.
        }
    }
    // True means that the job was in the queue when the failure arrived; processJob uses this to
    // choose how the loop goes on.
    co_return true;
}

} // namespace tessavane
