#pragma once

#include "features/decks/deck_page_environment.h"
#include "models/decks/deck_recommendation.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QMenu;
class QVBoxLayout;

namespace tessavane {

class DecksDashboardViewModel;

// A card of the Decks page that draws itself again from the model, on a later turn of the event loop, whenever the
// state it shows changes; rebuilding never happens inside a control's own signal.
class DeckWorkstationCard : public QWidget {
    Q_OBJECT

public:
    DeckWorkstationCard(DecksDashboardViewModel& model, const DeckPageEnvironment& environment, QWidget* parent);

    // Builds the content at once.
    void rebuildNow();

protected:
    void scheduleRebuild();
    virtual void buildContent(QVBoxLayout& stack) = 0;

    QPointer<DecksDashboardViewModel> m_model;
    const DeckPageEnvironment& m_environment;

private:
    QVBoxLayout* m_outer;
    QWidget* m_chrome = nullptr;
    bool m_rebuildPending = false;
};

// The build configuration: format, goal, owned preference, the build-around card, the further options with the
// competitive data, and the generate button (unavailable while the engine is not wired).
class DeckBuildConfigurationCard final : public DeckWorkstationCard {
    Q_OBJECT

public:
    DeckBuildConfigurationCard(DecksDashboardViewModel& model, const DeckPageEnvironment& environment,
                               QWidget* parent = nullptr);

protected:
    void buildContent(QVBoxLayout& stack) override;

private:
    void addOptions(QVBoxLayout& stack);
    void addCompetitiveData(QVBoxLayout& stack);
};

// The first recommendation with its ownership, composition and actions, or the generating or empty state.
class DeckRecommendedResultCard final : public DeckWorkstationCard {
    Q_OBJECT

public:
    using Action = std::function<void(const DeckRecommendation&)>;

    DeckRecommendedResultCard(DecksDashboardViewModel& model, const DeckPageEnvironment& environment, Action onSave,
                              Action onWishlist, QWidget* parent = nullptr);

protected:
    void buildContent(QVBoxLayout& stack) override;

private:
    void addResult(QVBoxLayout& stack, const DeckRecommendation& item);
    void addComposition(QVBoxLayout& stack, const DeckRecommendation& item);

    Action m_onSave;
    Action m_onWishlist;
};

// The saved decks as tiles, each opening its details and offering duplicate, favourite and delete.
class DeckSavedDecksCard final : public DeckWorkstationCard {
    Q_OBJECT

public:
    using DeleteRequest = std::function<void(const BattleDeckID&)>;

    DeckSavedDecksCard(DecksDashboardViewModel& model, const DeckPageEnvironment& environment,
                       DeleteRequest confirmDelete, QWidget* parent = nullptr);

    // The tile's menu, not yet shown; owned by `parent`.
    QMenu* contextMenu(const BattleDeckSummary& deck, QWidget* parent);

protected:
    void buildContent(QVBoxLayout& stack) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int columns() const;

    DeleteRequest m_confirmDelete;
    int m_builtColumns = 0;
};

} // namespace tessavane
