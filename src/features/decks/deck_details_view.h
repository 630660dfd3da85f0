#pragma once

#include "features/decks/deck_details_view_model.h"
#include "features/decks/deck_page_environment.h"
#include "features/decks/deck_route.h"

#include <QPointer>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace tessavane {

class DeckDetailsViewModel;

// One deck in full: its status and ownership, the reasons, the cards by family with owned and missing copies, the
// missing cards with the wishlist button, the explanation and the warnings, with the opening analysis beside them.
// A stored deck leads to the builder; a recommendation can be saved. It creates its model once and loads it each
// time it is shown. Main thread only.
class DeckDetailsView : public QWidget {
    Q_OBJECT

public:
    DeckDetailsView(DeckDetailsSource source, DeckPageEnvironment environment, QWidget* parent = nullptr);

    DeckDetailsViewModel* model() const { return m_model; }

    void saveRecommendation();
    void addMissingToWishlist();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scheduleRebuild();
    void rebuild();
    void fillList(QVBoxLayout& list);
    void addCardSections(QVBoxLayout& list);
    void addExplanation(QVBoxLayout& list);
    void fillAnalysis(QVBoxLayout& panel);

    DeckPageEnvironment m_environment;
    QPointer<DeckDetailsViewModel> m_model;
    QPushButton* m_toolbar = nullptr;
    QWidget* m_list = nullptr;
    QWidget* m_analysis = nullptr;
    bool m_rebuildPending = false;
};

} // namespace tessavane
