#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tessavane {

class PhoneCatalogSharingCoordinator;

// While a catalog snapshot is prepared, sent to the phone or installed there: the step's title, an indicator (bytes,
// percentage and bar while sending with a known size) and a cancel button while the transfer can be cancelled.
// Hidden at every other stage. Follows the coordinator on its own.
class CatalogSyncTransferProgressView : public QWidget {
    Q_OBJECT

public:
    explicit CatalogSyncTransferProgressView(std::shared_ptr<PhoneCatalogSharingCoordinator> coordinator,
                                             QWidget* parent = nullptr);
    ~CatalogSyncTransferProgressView() override;

private:
    void refresh();
    void cancel();

    std::shared_ptr<PhoneCatalogSharingCoordinator> m_coordinator;
    int m_observer = 0;
    bool m_blockShown = false;
    QLabel* m_title;
    QLabel* m_bytes;
    QLabel* m_percent;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
};

} // namespace tessavane
