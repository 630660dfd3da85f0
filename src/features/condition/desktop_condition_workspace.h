#pragma once

#include "features/condition/condition_image_intake.h"
#include "features/condition/desktop_condition_view_model.h"
#include "models/condition/condition_evidence_vocabulary.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QMimeData;
class QPushButton;
class QVBoxLayout;

namespace tessavane {

class ConditionAnalysisResultsView;
class ConditionFittingPairLayout;
class DesktopImageDropZone;
class TzPrimaryButton;

// The condition page: the owned-copy picker, the front and back photo slots, the results column and the action bar
// over one `DesktopConditionViewModel`, made on the page's first appearance when the application's services exist.
// Chosen and dropped files are read off the main thread; every message comes through the model.
class DesktopConditionWorkspace : public QWidget {
    Q_OBJECT

public:
    struct Environment {
        // None while the application is not ready: the page shows, but holds no model.
        std::optional<DesktopConditionDependencies> dependencies;
        // The window's picture panel: one file or several, empty when cancelled.
        std::function<std::vector<std::filesystem::path>(bool multiple)> openImages;
        // Lets the user crop a photo by hand and hands the crop to `cropped` (none when cancelled); the crop editor
        // in a sheet over the page when empty.
        std::function<void(QWidget* window, QByteArray photo, std::function<void(std::optional<QByteArray>)> cropped)>
            cropPhoto;
    };

    // `noCard`: the front shows no card outline, so nothing was graded.
    enum class ResultsState { analyzing, empty, results, noCard };

    static constexpr int readableWidth = 1080;
    // The width each column asks for; both side by side need twice this and the spacing between.
    static constexpr int columnIdealWidth = 400;

    explicit DesktopConditionWorkspace(Environment environment, QWidget* parent = nullptr);

    DesktopConditionViewModel* model() const { return m_model; }

    // The single-file picture panel for one slot; what it gives is read off the main thread.
    void chooseImage(CardSide side);
    // One drop on a slot: true when it is taken (its reading may still fail and show a message).
    bool loadDrop(const QMimeData& data, CardSide side);

    DesktopImageDropZone* zone(CardSide side) const { return side == CardSide::front ? m_front : m_back; }
    QComboBox* itemPicker() const { return m_picker; }
    TzPrimaryButton* analyzeButton() const { return m_analyze; }
    QPushButton* reanalyzeButton() const { return m_reanalyze; }
    QPushButton* clearAllButton() const { return m_clearAll; }
    // Hidden when there is no message.
    QLabel* messageLine() const { return m_message; }
    // Hidden when both photos are present.
    QLabel* footnote() const { return m_footnote; }
    ResultsState resultsState() const { return m_resultsState; }
    ConditionAnalysisResultsView* resultsView() const { return m_resultsView; }
    // Offered while no card was found: another photo for the front, or a crop of this one by hand.
    void chooseAnotherFront();
    void cropFrontByHand();
    bool columnsSideBySide() const;
    // Whether a chosen or dropped image is still being read.
    bool isTakingImage() const { return m_pendingIntakes > 0; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildCollectionContext();
    QWidget* buildInputColumn();
    QWidget* buildResultsColumn();
    QWidget* buildActionBar();
    void attachModel();
    QCoro::Task<void> appear();
    QCoro::Task<void> takeFile(std::filesystem::path file, CardSide side);
    QCoro::Task<void> takeImageData(QByteArray data, CardSide side);
    // Runs `read` on a worker and fills the slot with what it gives, unless a later intake of the slot came since.
    QCoro::Task<void> takeIntake(std::function<ConditionImageIntake::Outcome()> read, CardSide side);
    void startAnalysis();
    void render();
    void renderPicker();
    // A new result rebuilds the results; otherwise the column changes only with its state.
    void renderResults(bool resultChanged);
    void showSlotMessage(const QString& message);
    QWidget* noCardPanel();
    std::uint64_t beginIntake(CardSide side);

    Environment m_environment;
    QPointer<DesktopConditionViewModel> m_model;
    QComboBox* m_picker = nullptr;
    DesktopImageDropZone* m_front = nullptr;
    DesktopImageDropZone* m_back = nullptr;
    QLabel* m_footnote = nullptr;
    ConditionFittingPairLayout* m_columns = nullptr;
    QVBoxLayout* m_resultsHost = nullptr;
    QWidget* m_resultsContent = nullptr;
    ConditionAnalysisResultsView* m_resultsView = nullptr;
    ResultsState m_resultsState = ResultsState::empty;
    TzPrimaryButton* m_analyze = nullptr;
    QPushButton* m_reanalyze = nullptr;
    QPushButton* m_clearAll = nullptr;
    QLabel* m_message = nullptr;
    // Raised by every intake of a slot, so a slower earlier read never overwrites a later one.
    std::array<std::uint64_t, 2> m_intakeGenerations{};
    int m_pendingIntakes = 0;
};

} // namespace tessavane
