/*
 * Resolves what deck pages may find absent: a destroyed or unset dashboard model yields no
 * recommendation, and null services fall back to shared defaults.
 */
#include "features/decks/deck_page_environment.h"

#include "features/decks/decks_dashboard_view_model.h"
#include "features/feedback/user_action_feedback_center.h"
#include "ui/components/user_confirming.h"

namespace tessavane {

void DeckRecommendationShelf::setShown(DecksDashboardViewModel* model)
{
    m_model = model;
}

std::optional<DeckRecommendation> DeckRecommendationShelf::recommendation(const std::string& id) const
{
    return m_model ? m_model->recommendation(id) : std::nullopt;
}

UserActionFeedbackCenter& DeckPageEnvironment::feedbackCenter() const
{
    return feedback ? *feedback : UserActionFeedbackCenter::uninjected();
}

UserConfirming& DeckPageEnvironment::confirming() const
{
    // Created on the first call and shared by every environment, so the returned reference
    // outlives the environment.
    static MessageBoxUserConfirming messageBoxes;
    return confirmations ? *confirmations : messageBoxes;
}

} // namespace tessavane
