#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace tessavane {

class DesktopScanImportViewModel;

// "Review n of m" with the previous and next buttons, over the model's review navigation; hidden while there is
// none. Each button is disabled at its end of the reviewable jobs and while the review actions are disabled. The
// model must outlive it.
class DesktopScanReviewNavigationBar : public QWidget {
    Q_OBJECT

public:
    explicit DesktopScanReviewNavigationBar(DesktopScanImportViewModel& model, QWidget* parent = nullptr);

    // Follows the model; the panel calls it on every change it observes.
    void sync();

    QLabel* label() const { return m_label; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* nextButton() const { return m_next; }

private:
    void step(int direction);

    DesktopScanImportViewModel& m_model;
    QLabel* m_label;
    QPushButton* m_previous;
    QPushButton* m_next;
};

} // namespace tessavane
