#pragma once

#include "models/condition/card_condition_analysis_result.h"

#include <QWidget>

class QLabel;

namespace tessavane {

class ConditionFittingPairLayout;
class ConditionPictureView;

// One condition result, read-only: the two straightened photos, the suggested range with the confidence, a card per
// aspect (centering, front corners, front edges, front surface, capture quality) and the disclaimer. Cards whose
// evidence is absent are left out; no region, defect list, timing or back-side rim evidence is shown.
class ConditionAnalysisResultsView : public QWidget {
    Q_OBJECT

public:
    static constexpr double previewMaxHeight = 220;
    static constexpr double previewPlaceholderHeight = 120;
    static constexpr double rowTitleMinimumWidth = 110;

    explicit ConditionAnalysisResultsView(const CardConditionAnalysisResult& result, QWidget* parent = nullptr);

    ConditionPictureView* frontPreview() const { return m_frontPreview; }
    ConditionPictureView* backPreview() const { return m_backPreview; }
    ConditionFittingPairLayout* previewsLayout() const { return m_previews; }
    QLabel* suggestedLabel() const { return m_suggested; }
    QLabel* confidenceLabel() const { return m_confidence; }
    // Null when the result leaves the card out.
    QWidget* centeringCard() const { return m_centering; }
    QWidget* cornersCard() const { return m_corners; }
    QWidget* surfaceCard() const { return m_surface; }
    QWidget* qualityCard() const { return m_quality; }
    // The visible texts of an aspect card, in order.
    static QStringList texts(const QWidget* card);

private:
    QWidget* previewBlock(const CardConditionAnalysisResult& result);
    QWidget* summaryCard(const CardConditionAnalysisResult& result);
    QWidget* centeringContent(const CardConditionEvidence& evidence);

    ConditionPictureView* m_frontPreview = nullptr;
    ConditionPictureView* m_backPreview = nullptr;
    ConditionFittingPairLayout* m_previews = nullptr;
    QLabel* m_suggested = nullptr;
    QLabel* m_confidence = nullptr;
    QWidget* m_centering = nullptr;
    QWidget* m_corners = nullptr;
    QWidget* m_surface = nullptr;
    QWidget* m_quality = nullptr;
};

} // namespace tessavane
