#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace tessavane {

class CatalogInstallConfirmationView;
class CatalogPairingApprovalView;
class PhoneCatalogSharingCoordinator;
class CatalogSyncTransferProgressView;
class CatalogTransferDiagnosticsView;
class PhoneChooserView;
class TessavaneSurface;
class TzDesktopSettingsToggleRow;

// Shares this computer's card catalog with the companion phone over the local link: the sharing switch, the connected
// phone or the phones found to pick from, both catalogs' counts, the status, the prepared snapshot, the progress of a
// transfer or a preparation, a pairing request, the question about a catalog the phone sent, the last failure, the
// connect, send and prepare buttons and, on request, the transfer diagnostics. Holds no state: everything comes from
// the coordinator, which it refreshes once when first shown and follows from then on.
class CatalogLocalSyncCard : public QWidget {
    Q_OBJECT

public:
    struct Options {
        // Kept with the card; no control invokes it.
        std::function<void()> onSyncFromDesktop;
        bool showsSharing = false;
        // Padding and a surface of its own.
        bool usesSurfaceChrome = true;
        // Present: the prepare (or retry) and the send buttons are shown and run them.
        std::function<void()> onPrepareSnapshot;
        std::function<void()> onSendCatalog;
        // Told of every flip of the sharing switch, before the coordinator.
        std::function<void(bool)> onSharingChanged;
        bool showsDeveloperDiagnostics = false;
    };

    CatalogLocalSyncCard(std::shared_ptr<PhoneCatalogSharingCoordinator> coordinator, Options options,
                         QWidget* parent = nullptr);
    ~CatalogLocalSyncCard() override;

    CatalogPairingApprovalView& pairingView() const { return *m_pairing; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct CountsBlock {
        QLabel* title = nullptr;
        QLabel* cards = nullptr;
        QLabel* sets = nullptr;
        QLabel* series = nullptr;
        QLabel* date = nullptr;
    };

    void buildSharing(QBoxLayout& layout);
    void buildPeerBlock(QBoxLayout& layout);
    CountsBlock buildCounts(QBoxLayout& layout, const char* titleKey, const char* name);
    QLabel* labeled(QBoxLayout& layout, const char* titleKey, const char* name);
    void buildFailureBlock(QBoxLayout& layout);
    void buildActions(QBoxLayout& layout);
    QPushButton* actionButton(const char* name, std::function<void()> action);

    void refresh();
    void refreshPeerBlock();
    static void showCounts(const CountsBlock& block, std::optional<std::int64_t> cards,
                           std::optional<std::int64_t> sets, std::optional<std::int64_t> series,
                           const std::optional<std::string>& date);
    void refreshFailureBlock();
    void refreshActions();
    void layOutActions();
    void sharingChanged(bool on);

    std::shared_ptr<PhoneCatalogSharingCoordinator> m_coordinator;
    Options m_options;
    int m_observer = 0;
    bool m_refreshedOnce = false;
    TessavaneSurface* m_surface = nullptr;
    TzDesktopSettingsToggleRow* m_sharing = nullptr;
    QLabel* m_connected = nullptr;
    PhoneChooserView* m_chooser = nullptr;
    CountsBlock m_localCounts;
    CountsBlock m_phoneCounts;
    QLabel* m_status = nullptr;
    QLabel* m_snapshot = nullptr;
    CatalogSyncTransferProgressView* m_progress = nullptr;
    CatalogPairingApprovalView* m_pairing = nullptr;
    CatalogInstallConfirmationView* m_install = nullptr;
    QWidget* m_failure = nullptr;
    QLabel* m_failureMessage = nullptr;
    QLabel* m_failureAttempt = nullptr;
    QWidget* m_storage = nullptr;
    QBoxLayout* m_actions = nullptr;
    QPushButton* m_connect = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_prepare = nullptr;
    CatalogTransferDiagnosticsView* m_diagnostics = nullptr;
};

} // namespace tessavane
