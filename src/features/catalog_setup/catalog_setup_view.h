#pragma once

#include "features/catalog_setup/catalog_setup_view_model.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace tessavane {

// The first-launch catalog setup screen: title, message, progress and the phase's buttons in one centred column.
// Runs the start sequence when first shown; `dismiss` closes the presentation (the window by default). Shows
// nothing when its model has no release controller.
class CatalogSetupView : public QWidget {
    Q_OBJECT

public:
    explicit CatalogSetupView(CatalogSetupViewModel::Environment environment, QWidget* parent = nullptr);

    CatalogSetupViewModel& model() const { return *m_model; }
    void setDismiss(std::function<void()> dismiss) { m_dismiss = std::move(dismiss); }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    // Wrapped texts grow with the phase: the screen (and the sheet around it) asks for their whole height.
    void fitHeightToContent();
    void rebuildButtons();

    CatalogSetupViewModel* m_model;
    std::function<void()> m_dismiss;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    QProgressBar* m_indeterminate = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_percent = nullptr;
    QVBoxLayout* m_buttonColumn = nullptr;
    std::vector<CatalogSetupViewModel::ButtonAction> m_shownButtons;
};

} // namespace tessavane
