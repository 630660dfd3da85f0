/*
 * Forwards to private members of the scan import model, its queue, its review flow and its match
 * confirmation, and holds nothing itself. Most functions write a value directly, while the last
 * three run the model's own steps, so a test can set a counter and then advance it for real.
 */
#pragma once

#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/desktop_scan_match_confirmation.h"

namespace tessavane {

// The scan import model's working state, for tests that start from a given state or read one back.
struct DesktopScanImportTestAccess {
    // Takes a plain number and wraps it, so a test can begin at the largest value and see the next
    // advance give 0.
    static void setQueueEpoch(DesktopScanImportViewModel& model, std::uint64_t epoch)
    {
        model.m_queue.setEpoch(WrappingGeneration(epoch));
    }
    static void setQueueRevealGeneration(DesktopScanImportViewModel& model, std::uint64_t generation)
    {
        model.m_review->setQueueRevealGeneration(WrappingGeneration(generation));
    }
    static void setReviewLoad(DesktopScanImportViewModel& model, DesktopReviewLoadCoordinator load)
    {
        model.m_review->setReviewLoad(load);
    }
    static void setIsConfirmingMatch(DesktopScanImportViewModel& model, bool confirming)
    {
        model.m_confirmation->setIsConfirmingMatch(confirming);
    }
    static void setIsAdvancingAfterAdd(DesktopScanImportViewModel& model, bool advancing)
    {
        model.m_confirmation->setIsAdvancingAfterAdd(advancing);
    }
    // Lets a test begin with a job already marked as committing.
    static void insertCommittingJobID(DesktopScanImportViewModel& model, const UUID& id)
    {
        model.m_confirmation->insertCommittingJobID(id);
    }
    static void insertCommittedJobID(DesktopScanImportViewModel& model, const UUID& id)
    {
        model.m_confirmation->insertCommittedJobID(id);
    }
    static void scheduleQueueProcessing(DesktopScanImportViewModel& model) { model.scheduleQueueProcessing(); }
    static void advanceQueueEpoch(DesktopScanImportViewModel& model) { model.advanceQueueEpoch(); }
    static void advanceQueueRevealGeneration(DesktopScanImportViewModel& model)
    {
        model.m_review->advanceQueueRevealGeneration();
    }
};

} // namespace tessavane
