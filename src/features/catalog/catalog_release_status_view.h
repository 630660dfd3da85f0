#pragma once

#include "models/catalog_distribution/catalog_release_status_presentation.h"
#include "ui/theme/tessavane_surface.h"

#include <QCoroTask>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tessavane {

class CatalogReleasePublisher;

// Where the installation of the official catalog stands, with the one action that fits: download, retry, or cancel
// a running download. Rebuilt from the controller's phase on every change; keeps no state of its own.
class CatalogReleaseStatusView : public TessavaneSurface {
    Q_OBJECT

public:
    // `allowsDirectDownload` is asked on every rebuild: false shows the other source's note in place of a button.
    CatalogReleaseStatusView(CatalogReleasePublisher& release, std::function<bool()> allowsDirectDownload,
                             QWidget* parent = nullptr);

    const CatalogReleaseStatusPresentation& presentation() const { return m_presentation; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* messageLabel() const { return m_message; }
    QProgressBar* progressBar() const { return m_progress; }
    QPushButton* actionButton() const { return m_button; }

    void rebuild();
    // The offline retry: shows checking at once, refreshes the trust manifest past its interval, then evaluates.
    QCoro::Task<void> recheck();

private:
    void act();

    CatalogReleasePublisher& m_release;
    std::function<bool()> m_allowsDirectDownload;
    CatalogReleaseStatusPresentation m_presentation;
    QLabel* m_title;
    QLabel* m_message;
    QProgressBar* m_progress;
    QLabel* m_caption;
    QPushButton* m_button;
    QLabel* m_note;
};

} // namespace tessavane
