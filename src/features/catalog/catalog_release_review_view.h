#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tessavane {

class CatalogReleaseReviewModel;

// The sheet of official catalog matches: the summary, the replace-all button while an exact match is open, and one
// section per open candidate with the official artwork and replace (exact ones), keep and later; a failed replacement
// shows its alert.
class CatalogReleaseReviewView : public QWidget {
    Q_OBJECT

public:
    // Loads the candidates when built; `dismiss` closes the sheet.
    CatalogReleaseReviewView(CatalogReleaseReviewModel& model, std::function<void()> dismiss,
                             QWidget* parent = nullptr);

    QLabel* summaryLabel() const { return m_summary; }
    QPushButton* replaceAllButton() const { return m_replaceAll; }
    QWidget* alert() const { return m_alert; }

private:
    void rebuild();
    QWidget* candidateSection(int index);

    CatalogReleaseReviewModel& m_model;
    QLabel* m_summary;
    QPushButton* m_replaceAll;
    QWidget* m_alert;
    QLabel* m_alertText;
    QVBoxLayout* m_sections;
};

} // namespace tessavane
