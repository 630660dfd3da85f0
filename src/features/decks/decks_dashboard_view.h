#pragma once

#include "features/decks/deck_page_environment.h"
#include "features/decks/decks_dashboard_view_model.h"
#include "foundation/ids/typed_id.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QPushButton;

namespace tessavane {

class DeckBuildConfigurationCard;
class DeckRecommendedResultCard;
class DeckSavedDecksCard;
class DecksDashboardViewModel;
struct DeckRecommendation;

// The Decks page: the build configuration, the recommended result and the saved decks in one scrolling column, with
// the create button. It creates its model once, loads it each time it is shown and again when the format changes,
// and stops a running generation when it is hidden. Deletion asks first. Without dependencies it shows only its
// progress indicator. Main thread only.
class DecksDashboardView : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnMaximumWidth = 1080;

    DecksDashboardView(std::optional<CardID> buildAroundCardID, DeckPageEnvironment environment,
                       QWidget* parent = nullptr);
    ~DecksDashboardView() override;

    DecksDashboardViewModel* model() const { return m_model; }
    DeckBuildConfigurationCard* configurationCard() const { return m_configuration; }
    DeckRecommendedResultCard* resultCard() const { return m_result; }
    DeckSavedDecksCard* savedCard() const { return m_saved; }
    QPushButton* createButton() const { return m_create; }

    // The flows of the page's actions, each through the feedback center.
    void createDeck();
    void saveRecommendation(const DeckRecommendation& recommendation);
    void addMissingToWishlist(const DeckRecommendation& recommendation);
    // Asks before it deletes.
    void confirmDelete(const BattleDeckID& id);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildContent();
    void reload();

    DeckPageEnvironment m_environment;
    QPointer<DecksDashboardViewModel> m_model;
    DeckBuildConfigurationCard* m_configuration = nullptr;
    DeckRecommendedResultCard* m_result = nullptr;
    DeckSavedDecksCard* m_saved = nullptr;
    QPushButton* m_create = nullptr;
};

} // namespace tessavane
