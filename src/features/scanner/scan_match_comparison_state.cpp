/*
 * Holds the suggestion and the user's pick side by side and signals when either, or the one in
 * effect, changes. assignProperty() returns false for an equal value, which ends the setter early.
 */
#include "features/scanner/scan_match_comparison_state.h"

#include "ui/properties/assign_property.h"

namespace tessavane {

ScanMatchComparisonState::ScanMatchComparisonState(QObject* parent)
    : QObject(parent)
{
}

void ScanMatchComparisonState::setSuggested(std::optional<ScanMatchComparisonCandidate> candidate)
{
    if (!assignProperty(this, m_suggested, std::move(candidate), &ScanMatchComparisonState::suggestedChanged)) {
        return;
    }
    // While a pick is held it covers the suggestion, so a new suggestion leaves active() as it
    // was.
    if (!m_selected) {
        emit activeChanged();
    }
}

void ScanMatchComparisonState::setSelected(std::optional<ScanMatchComparisonCandidate> candidate)
{
    if (!assignProperty(this, m_selected, std::move(candidate), &ScanMatchComparisonState::selectedChanged)) {
        return;
    }
    emit activeChanged();
}

const std::optional<ScanMatchComparisonCandidate>& ScanMatchComparisonState::active() const
{
    return m_selected ? m_selected : m_suggested;
}

void ScanMatchComparisonState::selectAutomatic(const CardRecognitionCandidate& candidate)
{
    // Only the card ids are compared. A match clears the pick, so the suggestion shows with its
    // own origin and not as an alternate.
    if (m_suggested && m_suggested->choice.cardID == candidate.cardID) {
        setSelected(std::nullopt);
        return;
    }
    setSelected(ScanMatchComparisonCandidate::fromAutomatic(candidate, ScanMatchComparisonOrigin::alternateAutomatic));
}

} // namespace tessavane
