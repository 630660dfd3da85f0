#include "features/scanner/scan_match_comparison_state.h"

namespace tessavane {

ScanMatchComparisonState::ScanMatchComparisonState(QObject* parent)
    : QObject(parent)
{
}

void ScanMatchComparisonState::setSuggested(std::optional<ScanMatchComparisonCandidate> candidate)
{
    if (m_suggested == candidate) {
        return;
    }
    m_suggested = std::move(candidate);
    emit suggestedChanged();
    if (!m_selected) {
        emit activeChanged();
    }
}

void ScanMatchComparisonState::setSelected(std::optional<ScanMatchComparisonCandidate> candidate)
{
    if (m_selected == candidate) {
        return;
    }
    m_selected = std::move(candidate);
    emit selectedChanged();
    emit activeChanged();
}

const std::optional<ScanMatchComparisonCandidate>& ScanMatchComparisonState::active() const
{
    return m_selected ? m_selected : m_suggested;
}

void ScanMatchComparisonState::selectAutomatic(const CardRecognitionCandidate& candidate)
{
    if (m_suggested && m_suggested->choice.cardID == candidate.cardID) {
        setSelected(std::nullopt);
        return;
    }
    setSelected(ScanMatchComparisonCandidate::fromAutomatic(candidate, ScanMatchComparisonOrigin::alternateAutomatic));
}

} // namespace tessavane
