#pragma once

#include "models/collection/desktop_batch_progress.h"

#include <QPointer>
#include <QWidget>

#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tessavane {

class DesktopCollectionViewModel;

// The bar that reports the model's running batch edit: its progress, a count of the whole batch and, when the batch
// allows it, a cancel button. Shown only while the model has a batch progress.
class DesktopCollectionBatchBanner : public QWidget {
    Q_OBJECT

public:
    explicit DesktopCollectionBatchBanner(DesktopCollectionViewModel& model, QWidget* parent = nullptr);

    // "Moving 3 cards…" for a move, "Updating 3 cards…" for any other kind; the count is the batch's total.
    static std::string title(const DesktopBatchProgress& progress);
    // Completed over total, 0 when the total is below 1.
    static double fraction(const DesktopBatchProgress& progress);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<DesktopCollectionViewModel> m_model;
    QProgressBar* m_progress;
    QLabel* m_title;
    QPushButton* m_cancel;
};

} // namespace tessavane
