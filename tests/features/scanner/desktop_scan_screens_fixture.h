#pragma once

#include "features/collection_item/item_sheet_test_fixture.h"
#include "features/scanner/desktop_scan_import_action_fixture.h"

#include <QApplication>
#include <QWidget>

#include <initializer_list>
#include <string>

namespace tessavane::testing {

// The scan import model of the action tests, with a shown window for a panel and the helpers that make jobs and
// recognition results.
class DesktopScanScreensTest : public DesktopScanImportActionTest {
public:
    using Status = DesktopScanJob::Status;

    DesktopScanScreensTest() { window.resize(900, 700); }

    static CardRecognitionCandidate candidate(std::string cardID, std::string name, std::string setName = "Base",
                                              std::optional<std::string> number = "58", double confidence = 0.9)
    {
        CardRecognitionCandidate made;
        made.cardID = CardID(std::move(cardID));
        made.cardName = std::move(name);
        made.setName = std::move(setName);
        made.collectorNumber = std::move(number);
        made.confidence = confidence;
        return made;
    }

    static CardRecognitionResult resultOf(std::vector<CardRecognitionCandidate> candidates,
                                          ScanClassificationOutcome outcome = ScanClassificationOutcome::needsReview,
                                          RecognitionMatchCategory category = RecognitionMatchCategory::likely)
    {
        CardRecognitionResult result;
        result.candidates = std::move(candidates);
        result.classificationOutcome = outcome;
        result.matchCategory = category;
        return result;
    }

    // Jobs in list order, none selected.
    std::vector<UUID> queueJobs(std::vector<DesktopScanJob> jobs)
    {
        std::vector<UUID> ids;
        for (const auto& job : jobs) {
            ids.push_back(job.id);
        }
        model->setJobs(std::move(jobs));
        return ids;
    }

    // Selects the job as the user does and waits for its review picture to settle.
    void selectJob(const UUID& id)
    {
        model->review().select(id);
        ASSERT_TRUE(eventually([&] { return !model->review().reviewLoad().isLoading; }));
    }

    void showInWindow(QWidget* panel)
    {
        panel->setParent(&window);
        panel->resize(window.size());
        window.show();
        QCoreApplication::processEvents();
    }

    template <typename Widget> Widget* named(const QWidget& root, const QString& name) const
    {
        return root.findChild<Widget*>(name);
    }

    QWidget window;
};

} // namespace tessavane::testing
