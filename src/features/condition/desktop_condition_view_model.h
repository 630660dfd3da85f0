#pragma once

#include "models/collection/collection_item_record.h"
#include "models/condition/card_condition_analysis_result.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tessavane {

class CardConditionAnalysisService;
class CollectionRepository;

// What the condition page reaches of the application.
struct DesktopConditionDependencies {
    // The owned copies offered for selection: the repository facade.
    std::shared_ptr<CollectionRepository> store;
    std::shared_ptr<CardConditionAnalysisService> conditionAnalysis;
};

// The state behind the condition page: the front and back image slots, the owned copy the analysis is for, the
// running flag, the last result and the messages under the slots. Nothing is stored: no run, no photo, no change to
// the copy. A property notifies only when its value changes. Main thread only; the reads and the analysis run on
// worker threads.
class DesktopConditionViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t offeredItemLimit = 40;

    explicit DesktopConditionViewModel(DesktopConditionDependencies dependencies, QObject* parent = nullptr);

    const std::optional<QByteArray>& frontData() const { return m_frontData; }
    const std::optional<QByteArray>& backData() const { return m_backData; }
    const std::optional<QString>& frontFileName() const { return m_frontFileName; }
    const std::optional<QString>& backFileName() const { return m_backFileName; }
    bool hasFrontImage() const { return m_frontData.has_value(); }
    const std::optional<CardConditionAnalysisResult>& result() const { return m_result; }
    bool isAnalyzing() const { return m_isAnalyzing; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const std::optional<QString>& slotValidationMessage() const { return m_slotValidationMessage; }
    const std::vector<CollectionItemRecord>& items() const { return m_items; }
    const std::optional<CollectionItemID>& selectedItemID() const { return m_selectedItemID; }

    // A change of the front image (set or cleared) discards the result, and the result of an analysis still running.
    void setFrontData(std::optional<QByteArray> data);
    void setBackData(std::optional<QByteArray> data);
    void setFrontFileName(std::optional<QString> name);
    void setBackFileName(std::optional<QString> name);
    void setResult(std::optional<CardConditionAnalysisResult> result);
    void setErrorMessage(std::optional<QString> message);
    void setSlotValidationMessage(std::optional<QString> message);
    void setSelectedItemID(std::optional<CollectionItemID> id);

    // An image put into a slot: the front also clears the result; both clear the slot message.
    void apply(QByteArray data, QString fileName, CardSide side);
    // The front photo cropped by hand to the card's edges: it replaces the front, keeps its file name, and the
    // analysis takes its frame as the card's outline.
    void applyFrontCardCrop(QByteArray data);
    // Whether the front image is a crop the user made to the card.
    bool frontIsCardCrop() const { return m_frontIsCardCrop; }
    // The last result found no card outline on the front, so it grades nothing.
    bool resultFoundNoCard() const;
    // A slot emptied, its message cleared; the front also clears the result.
    void remove(CardSide side);
    // Both slots, the result and both messages; the selection stays.
    void clearAll();

    // The newest acquired copies; a failed read offers none, silently. Selects the first when nothing is selected.
    QCoro::Task<void> load();
    // Analyses the slots for the selected copy and publishes the result, or "condition.analysis_failed" while the
    // previous result stays. Nothing happens without a front image; a run whose front image changed meanwhile
    // publishes nothing.
    QCoro::Task<void> analyze();

Q_SIGNALS:
    void frontDataChanged();
    void backDataChanged();
    void frontFileNameChanged();
    void backFileNameChanged();
    void resultChanged();
    void isAnalyzingChanged();
    void errorMessageChanged();
    void slotValidationMessageChanged();
    void itemsChanged();
    void selectedItemIDChanged();

private:
    void setIsAnalyzing(bool analyzing);
    void setItems(std::vector<CollectionItemRecord> items);
    bool selectedItemIsGraded() const;

    DesktopConditionDependencies m_dependencies;
    std::optional<QByteArray> m_frontData;
    std::optional<QByteArray> m_backData;
    std::optional<QString> m_frontFileName;
    std::optional<QString> m_backFileName;
    std::optional<CardConditionAnalysisResult> m_result;
    bool m_isAnalyzing = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_slotValidationMessage;
    std::vector<CollectionItemRecord> m_items;
    std::optional<CollectionItemID> m_selectedItemID;
    bool m_frontIsCardCrop = false;
    // Raised by every change of the front image; a run started under an older one is stale.
    std::uint64_t m_frontGeneration = 0;
};

} // namespace tessavane
