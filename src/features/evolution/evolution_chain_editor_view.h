#pragma once

#include "models/catalog/catalog_card.h"
#include "models/evolution/user_evolution_chain.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QDialog>

#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace tessavane {

class EvolvedPokemonViewModel;

// One slot of the chain editor: the chosen card's picture, the slot's title, the card's name (or the search hint)
// and its set, and a check mark while the slot is the active one.
class EvolutionChainSlotRow : public QAbstractButton {
    Q_OBJECT

public:
    EvolutionChainSlotRow(EvolutionChainSlot slot, const char* titleKey, QWidget* parent = nullptr);

    EvolutionChainSlot slot() const { return m_slot; }
    void present(const std::optional<EvolutionChainCardChoice>& choice, bool active);
    bool isActiveSlot() const { return m_active; }
    QString nameText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EvolutionChainSlot m_slot;
    bool m_active = false;
    QWidget* m_picture = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_set = nullptr;
    QLabel* m_check = nullptr;
};

// The sheet that edits the browser model's chain session: the preview with its relationship and message lines, the
// three slots, the catalog search with its results and the notes, with Cancel and Save. Window-modal over the
// browser; closing it by any means closes the model's session.
class EvolutionChainEditorView : public QDialog {
    Q_OBJECT

public:
    EvolutionChainEditorView(EvolvedPokemonViewModel& model, QWidget* parent);
    ~EvolutionChainEditorView() override;

    EvolutionChainSlotRow* slotRow(EvolutionChainSlot slot) const;
    QLineEdit* searchField() const { return m_search; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    // The chosen names joined by arrows; hidden while no card is chosen and the hint shows instead.
    QLabel* previewText() const { return m_previewText; }
    QLabel* previewHint() const { return m_previewHint; }
    QLabel* relationshipLine() const { return m_relationship; }
    QLabel* messageLine() const { return m_message; }
    QLabel* optionalNote() const { return m_optionalNote; }
    const std::vector<QPushButton*>& resultButtons() const { return m_results; }

    // Closes without touching the session: the model already closed it.
    void closeForModel();
    // Saves as the Save button does.
    QCoro::Task<void> save();

    void reject() override;

private:
    QWidget* buildPreview();
    QWidget* buildSlots();
    QWidget* buildSearch();
    QWidget* buildNotes();
    void refresh();
    void refreshPreview();
    void refreshResults();
    QCoro::Task<void> search();
    QCoro::Task<void> choose(CatalogCardSummary card);

    EvolvedPokemonViewModel& m_model;
    bool m_closingForModel = false;
    QWidget* m_previewArt = nullptr;
    QLabel* m_previewText = nullptr;
    QLabel* m_previewHint = nullptr;
    QLabel* m_relationship = nullptr;
    QLabel* m_message = nullptr;
    std::vector<EvolutionChainSlotRow*> m_slots;
    QPushButton* m_clearStage2 = nullptr;
    QLabel* m_optionalNote = nullptr;
    QLineEdit* m_search = nullptr;
    QVBoxLayout* m_resultList = nullptr;
    std::vector<QPushButton*> m_results;
    std::vector<CatalogCardSummary> m_shownResults;
    QPlainTextEdit* m_notes = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace tessavane
