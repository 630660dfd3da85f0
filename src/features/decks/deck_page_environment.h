#pragma once

#include "features/decks/deck_screen_dependencies.h"
#include "ui/navigation/navigation_route.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessavane {

class CatalogImageLoading;
class DecksDashboardViewModel;
class SearchRepository;
class UserActionFeedbackCenter;
class UserConfirming;
struct DeckRecommendation;

// The Decks page whose recommendations the recommendation route opens: the one shown last.
class DeckRecommendationShelf {
public:
    void setShown(DecksDashboardViewModel* model);
    // A copy of the shown page's recommendation with that id.
    std::optional<DeckRecommendation> recommendation(const std::string& id) const;

private:
    QPointer<DecksDashboardViewModel> m_model;
};

// What the application gives the deck pages: their models' services, the card search and the artwork loading.
struct DeckScreenServices {
    DeckScreenDependencies dependencies;
    std::shared_ptr<SearchRepository> search;
    std::shared_ptr<const CatalogImageLoading> artworkLoading;
};

// What the Decks page, the deck builder and the deck details page reach outside their models.
struct DeckPageEnvironment {
    // None: the pages stay on their progress indicator.
    std::optional<DeckScreenDependencies> dependencies;
    // The builder's card search.
    std::shared_ptr<SearchRepository> search;
    // The uninjected center when null.
    UserActionFeedbackCenter* feedback = nullptr;
    // Message boxes when null.
    std::shared_ptr<UserConfirming> confirmations;
    // Pushes a deck route on the column's path.
    std::function<void(const NavigationRoute&)> push;
    // Opens a catalog card's page from a deck page.
    std::function<void(const CardID&)> openCard;
    std::shared_ptr<DeckRecommendationShelf> shelf = std::make_shared<DeckRecommendationShelf>();
    std::shared_ptr<const CatalogImageLoading> artworkLoading;

    UserActionFeedbackCenter& feedbackCenter() const;
    UserConfirming& confirming() const;
};

} // namespace tessavane
