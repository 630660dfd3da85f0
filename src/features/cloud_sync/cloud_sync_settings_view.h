#pragma once

#include "data/providers/cloud_sync/cloud_sync_account_store.h"
#include "features/cloud_sync/cloud_sync_page_rules.h"
#include "foundation/notifications/notification_center.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

namespace tessavane {

class CloudSyncAccountModel;
class CloudSyncCard;
class CloudSyncScreenBackend;
class CloudSyncSettingRow;
class CloudSyncSettingTile;
class CloudSyncSettingsViewModel;
class CloudSyncStatusBadge;
class UserActionFeedbackCenter;
class UserConfirming;
class WindowActivation;

// What the cloud sync screens reach of the application.
struct CloudSyncScreenServices {
    std::shared_ptr<CloudSyncScreenBackend> backend;
    // The account the cloud provider logs in with.
    std::shared_ptr<CloudSyncAccountStore> account;
};

struct CloudSyncPageEnvironment {
    CloudSyncScreenServices services;
    // The window's banners; the shared fallback when null.
    UserActionFeedbackCenter* feedback = nullptr;
    // The questions before a reset or a deletion; window-modal message boxes when null.
    std::shared_ptr<UserConfirming> confirming;
    // Opens the sync issues list on the column, in place of this page.
    std::function<void()> openIssues;
    // The window's return from hidden or minimised, which reloads the page; none when null.
    QPointer<WindowActivation> activation;
    // Where the engine posts its status changes; none observed when null.
    NotificationCenter* notifications = nullptr;
};

// The cloud sync page: the sync state and the main switch, the account the cloud provider logs in with, the
// restore and account-change cards when sync is paused, what travels with sync, the diagnostics with their export
// and the reset, and the deletion of the cloud's copy. It acts only through its model, which reloads after every
// action; it reloads too on each status change of the engine and when the window comes back.
class CloudSyncSettingsView : public QWidget {
    Q_OBJECT

public:
    explicit CloudSyncSettingsView(CloudSyncPageEnvironment environment, QWidget* parent = nullptr);
    ~CloudSyncSettingsView() override;

    // Null until the page was first shown.
    CloudSyncSettingsViewModel* model() const { return m_model; }
    CloudSyncAccountModel* accountModel() const { return m_account; }
    // The last measured width of the content column; 960 until the first layout.
    int contentWidth() const { return m_contentWidth; }
    bool headerActionsBesideHeader() const { return m_actionsBesideHeader; }
    int metricColumnCount() const { return m_metricColumns; }
    int optionColumnCount() const { return m_optionColumns; }
    std::vector<CloudSyncMetric> metrics() const;

    CloudSyncCard* primaryCard() const { return m_primaryCard; }
    CloudSyncCard* restoreCard() const { return m_restoreCard; }
    CloudSyncCard* accountChangeCard() const { return m_accountChangeCard; }
    CloudSyncCard* optionsCard() const { return m_optionsCard; }
    CloudSyncStatusBadge* badge() const { return m_badge; }
    QWidget* headerActions() const { return m_headerActions; }
    QWidget* headerColumn() const { return m_headerColumn; }
    QAbstractButton* issuesButton() const { return m_issuesButton; }
    QAbstractButton* syncNowButton() const { return m_syncNowButton; }
    CloudSyncSettingRow* cloudSwitch() const { return m_cloudSwitch; }
    CloudSyncSettingTile* imagesTile() const { return m_imagesTile; }
    CloudSyncSettingTile* cellularTile() const { return m_cellularTile; }
    QAbstractButton* exportButton() const { return m_exportButton; }
    QAbstractButton* resetButton() const { return m_resetButton; }
    QAbstractButton* deleteCloudButton() const { return m_deleteButton; }
    // Shown once an export succeeded.
    QPlainTextEdit* exportText() const { return m_exportText; }
    QLabel* needsAccountText() const { return m_needsAccountText; }
    QAbstractButton* openAccountButton() const { return m_openAccountButton; }
    QLineEdit* serverField() const { return m_serverField; }
    QLineEdit* usernameField() const { return m_usernameField; }
    QLineEdit* databaseField() const { return m_databaseField; }
    QLineEdit* passwordField() const { return m_passwordField; }
    QLabel* accountMessage() const { return m_accountMessage; }
    // The diagnostics card's rows, label and value, as shown.
    std::vector<std::pair<QString, QString>> diagnosticRows() const;

    // The actions of the page; each returns once its banners are shown.
    QCoro::Task<void> syncNow();
    QCoro::Task<void> switchCloudSync(bool on);
    QCoro::Task<void> persistSettings();
    QCoro::Task<void> resumeAfterRestore();
    QCoro::Task<void> keepLocalOnly();
    QCoro::Task<void> exportDiagnostics();
    QCoro::Task<void> saveAccount();
    // Ask first; the confirmed action runs as its own task.
    void confirmReset();
    void confirmDeleteCloud();
    QCoro::Task<void> resetSyncState();
    QCoro::Task<void> deleteCloudData();

signals:
    // The page's state was drawn again from the model.
    void refreshed();
    // A confirmed reset or deletion has run to its end.
    void destructiveActionSettled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    class ContentColumn;

    // ---- Cards (cloud_sync_settings_cards.cpp) ----
    CloudSyncCard* buildPrimaryCard(QWidget* parent);
    CloudSyncCard* buildAccountCard(QWidget* parent);
    CloudSyncCard* buildRestoreCard(QWidget* parent);
    CloudSyncCard* buildAccountChangeCard(QWidget* parent);
    CloudSyncCard* buildOptionsCard(QWidget* parent);
    CloudSyncCard* buildDiagnosticsCard(QWidget* parent);
    CloudSyncCard* buildCloudDataCard(QWidget* parent);
    void refreshPrimaryCard();
    void refreshMetrics();
    void refreshOptions();
    void refreshDiagnostics();
    void refreshAccount();

    // ---- Frame (cloud_sync_settings_view.cpp) ----
    QCoro::Task<void> start();
    void reload();
    void refresh();
    void setContentWidth(int width);
    void placeHeaderActions();
    void observeStatus();
    void showAccountCard();
    UserActionFeedbackCenter& feedback() const;
    enum class ConfirmedOperation { resetSyncState, deleteCloudData };
    // A confirmed reset or deletion of the model, then its banner.
    QCoro::Task<void> runConfirmed(ConfirmedOperation operation);
    // The banner of a confirmed reset or deletion: success, the failure's, or none after a cancellation.
    void reportConfirmed(const std::exception_ptr& failure, const char* successKey, const char* operationName);

    CloudSyncPageEnvironment m_environment;
    // A child of the page, made by its first start task.
    CloudSyncSettingsViewModel* m_model = nullptr;
    CloudSyncAccountModel* m_account = nullptr;
    NotificationCenter::Token m_statusObserver = 0;
    int m_contentWidth = CloudSyncPageRules::maximumContentWidth;
    bool m_actionsBesideHeader = true;
    int m_metricColumns = 3;
    int m_optionColumns = 2;
    std::vector<CloudSyncMetric> m_shownMetrics;

    QScrollArea* m_scroll = nullptr;
    CloudSyncCard* m_primaryCard = nullptr;
    CloudSyncCard* m_accountCard = nullptr;
    CloudSyncCard* m_restoreCard = nullptr;
    CloudSyncCard* m_accountChangeCard = nullptr;
    CloudSyncCard* m_optionsCard = nullptr;
    CloudSyncCard* m_diagnosticsCard = nullptr;
    CloudSyncCard* m_cloudDataCard = nullptr;

    QBoxLayout* m_headerRow = nullptr;
    QBoxLayout* m_actionsRow = nullptr;
    QWidget* m_headerColumn = nullptr;
    CloudSyncStatusBadge* m_badge = nullptr;
    QLabel* m_needsAccountText = nullptr;
    QAbstractButton* m_openAccountButton = nullptr;
    QWidget* m_headerActions = nullptr;
    QAbstractButton* m_issuesButton = nullptr;
    QAbstractButton* m_syncNowButton = nullptr;
    CloudSyncSettingRow* m_cloudSwitch = nullptr;
    QGridLayout* m_metricGrid = nullptr;
    QLabel* m_pendingHeldText = nullptr;
    QLabel* m_schemaBlockedText = nullptr;
    QLabel* m_schemaReasonText = nullptr;

    QLineEdit* m_serverField = nullptr;
    QLineEdit* m_usernameField = nullptr;
    QLineEdit* m_databaseField = nullptr;
    QLineEdit* m_passwordField = nullptr;
    QLabel* m_passwordStatus = nullptr;
    QAbstractButton* m_saveAccountButton = nullptr;
    QLabel* m_accountMessage = nullptr;

    QAbstractButton* m_mergeButton = nullptr;
    QAbstractButton* m_keepLocalButton = nullptr;
    QGridLayout* m_optionGrid = nullptr;
    CloudSyncSettingTile* m_imagesTile = nullptr;
    CloudSyncSettingTile* m_cellularTile = nullptr;
    QVBoxLayout* m_diagnosticRows = nullptr;
    QAbstractButton* m_exportButton = nullptr;
    QAbstractButton* m_resetButton = nullptr;
    QPlainTextEdit* m_exportText = nullptr;
    QAbstractButton* m_deleteButton = nullptr;
};

} // namespace tessavane
