#pragma once

#include "models/catalog/scan_match_choice.h"
#include "models/recognition/card_recognition_candidate.h"

#include <QObject>

#include <optional>

namespace tessavane {

// The candidate a scan review shows beside the scanned card: the automatic suggestion, or the card the user picked
// instead (another automatic candidate or a catalog search row). Writing a value equal to the one held notifies
// nothing. Main thread only.
class ScanMatchComparisonState : public QObject {
    Q_OBJECT

public:
    explicit ScanMatchComparisonState(QObject* parent = nullptr);

    const std::optional<ScanMatchComparisonCandidate>& suggested() const { return m_suggested; }
    void setSuggested(std::optional<ScanMatchComparisonCandidate> candidate);
    const std::optional<ScanMatchComparisonCandidate>& selected() const { return m_selected; }
    void setSelected(std::optional<ScanMatchComparisonCandidate> candidate);

    // The user's pick when there is one, else the suggestion.
    const std::optional<ScanMatchComparisonCandidate>& active() const;

    // The user picked an automatic candidate; picking the suggested card again returns to the suggestion.
    void selectAutomatic(const CardRecognitionCandidate& candidate);

Q_SIGNALS:
    void suggestedChanged();
    void selectedChanged();
    // `active` changed: a new pick, or a new suggestion while nothing is picked.
    void activeChanged();

private:
    std::optional<ScanMatchComparisonCandidate> m_suggested;
    std::optional<ScanMatchComparisonCandidate> m_selected;
};

} // namespace tessavane
