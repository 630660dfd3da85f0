#pragma once

#include "features/scanner/desktop_scan_job.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace tessavane {

class DesktopScanImportViewModel;
class ScanCatalogMatchSearchSection;
class SettingsRepository;

// The scrolling details under a scan's comparison: for a scan with a catalog candidate, the other matches (while
// shown) and the manual catalog search; for one without, what went wrong (by the result's outcome, with a summary of
// what was read), the search and the retry and create-card actions; for a failed scan, the failure and its retry.
// Other-match rows are named "scanQueue.cert.alternate." + the slug of the card identifier and pick their candidate.
// Rebuilt from the model when what it shows changes; the search section lives as long as its job stays selected.
// The model must outlive it. Widgets carry "scanDetails.<part>" object names.
class DesktopScanMatchDetails : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        // Where the search section remembers its page size; not remembered when null.
        std::shared_ptr<SettingsRepository> settings;
        // Told every focus change of the search field.
        std::function<void(bool)> onSearchFocusChanged;
    };

    DesktopScanMatchDetails(DesktopScanImportViewModel& model, Inputs inputs, QWidget* parent = nullptr);
    ~DesktopScanMatchDetails() override;

    // Whether the other matches are listed; kept across selections.
    bool showOthers() const { return m_showOthers; }
    void setShowOthers(bool show);

    // The search section while shown, else null.
    ScanCatalogMatchSearchSection* searchSection() const { return m_search; }

    // The title normalized, else the extracted name; none without a result.
    static std::optional<std::string> recognizedName(const CardRecognitionResult* result);
    // The first line of the metadata summary: collector number, "/" and the set number when there is one.
    static std::optional<std::string> numberLine(const ScannedCardMetadata& scanned);

private:
    enum class Content { nothing, matched, unidentified, failure, plain };

    void sync();
    void syncEnablement();
    Content contentFor(const DesktopScanJob& job) const;
    // What the built widgets depend on; a change rebuilds them.
    std::string shapeKey(const DesktopScanJob& job, Content content) const;
    void rebuild(const DesktopScanJob& job, Content content);
    void clearBuilt();
    void dropSearch();
    void add(QWidget* widget, Qt::Alignment alignment = {});
    void addOtherMatches(const DesktopScanJob& job);
    void addUnidentifiedPanel(const CardRecognitionResult& result);
    void addSuggestedMatches(const CardRecognitionResult& result);
    void addMetadataSummary(const CardRecognitionResult& result);
    void addUnidentifiedActions(const CardRecognitionResult& result);
    void addFailure(const DesktopScanJob& job);
    // Keeps the job's search section (and its field's focus and text) while the job and its result stay.
    void placeSearch(const DesktopScanJob& job);
    QPushButton* actionButton(const char* key, std::function<void()> action);
    void pick(const CardRecognitionCandidate& candidate);
    void retryEnrichment();
    void retryScan();

    DesktopScanImportViewModel& m_model;
    Inputs m_inputs;
    bool m_showOthers = false;
    QVBoxLayout* m_layout;
    std::string m_builtKey;
    std::vector<QWidget*> m_built;
    // The rows that pick a candidate; disabled while the review actions are.
    std::vector<QPushButton*> m_pickButtons;
    std::optional<UUID> m_searchJob;
    std::string m_searchKey;
    ScanCatalogMatchSearchSection* m_search = nullptr;
    bool m_tearingDown = false;
};

} // namespace tessavane
