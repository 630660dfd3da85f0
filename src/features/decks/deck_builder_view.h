#pragma once

#include "features/decks/deck_builder_view_model.h"
#include "features/decks/deck_page_environment.h"
#include "foundation/ids/typed_id.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <exception>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace tessavane {

class DeckBuilderViewModel;

// Edits one stored deck: the card search, the deck with its lines by family and the analysis side by side. Each
// time it is shown it reads the deck again and starts a new model; until the deck is read it shows a progress
// indicator. A failed edit is logged and shown as an error banner. Main thread only.
class DeckBuilderView : public QWidget {
    Q_OBJECT

public:
    DeckBuilderView(BattleDeckID deckID, bool startOnSearch, DeckPageEnvironment environment,
                    QWidget* parent = nullptr);
    ~DeckBuilderView() override;

    DeckBuilderViewModel* model() const { return m_model; }
    bool startOnSearch() const { return m_startOnSearch; }
    QWidget* searchPane() const { return m_searchPane; }
    QWidget* deckPane() const { return m_deckPane; }
    QWidget* analysisPane() const { return m_analysisPane; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QCoro::Task<void> open();
    void buildPanes();
    void scheduleRebuild();
    void rebuildLists();
    void fillResults(QVBoxLayout& list);
    void fillDeck(QVBoxLayout& list);
    void fillAnalysis(QVBoxLayout& list);
    void addFromResults(const CatalogCardSummary& card);
    // Renames the deck when the field holds another name than the deck's.
    void saveTypedName();
    void runEdit(QCoro::Task<void> edit);
    void reportFailure(const std::exception_ptr& error);

    BattleDeckID m_deckID;
    bool m_startOnSearch;
    DeckPageEnvironment m_environment;
    QPointer<DeckBuilderViewModel> m_model;
    QWidget* m_waiting = nullptr;
    QWidget* m_panes = nullptr;
    QWidget* m_searchPane = nullptr;
    QWidget* m_deckPane = nullptr;
    QWidget* m_analysisPane = nullptr;
    QWidget* m_results = nullptr;
    QWidget* m_lines = nullptr;
    QWidget* m_analysis = nullptr;
    QLineEdit* m_search = nullptr;
    QLineEdit* m_name = nullptr;
    bool m_rebuildPending = false;
    QElapsedTimer m_lastResultClick;
    CardID m_lastResultCard;
};

} // namespace tessavane
