/*
 * Runs the cloud sync page: it stacks the cards in a scrolling column, loads their data and
 * carries out what their buttons ask for. The constructor builds and paints everything without a
 * view model; the first show creates it, and from then on its changed signal leads to refresh,
 * which redraws all cards. A new column width redoes only the parts whose arrangement depends on
 * it. Actions are coroutines that may outlive the page, so they hold a QPointer to it and test
 * that after waiting, before reporting through feedback(). Reset and deletion pass through a
 * confirmation first.
 */
#include "features/cloud_sync/cloud_sync_settings_view.h"

#include "features/cloud_sync/cloud_sync_account_model.h"
#include "features/cloud_sync/cloud_sync_components.h"
#include "features/cloud_sync/cloud_sync_settings_view_model.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_names.h"
#include "services/feedback/user_facing_failure.h"
#include "ui/components/user_confirming.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/platform/window_activation.h"
#include "ui/theme/tessavane_color.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMetaObject>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace tessavane {

// The column of cards, which measures its own width as it is laid out.
class CloudSyncSettingsView::ContentColumn : public QWidget {
public:
    ContentColumn(std::function<void(int)> measured, QWidget* parent)
        : QWidget(parent)
        , m_measured(std::move(measured))
    {
    }

protected:
    // The column is measured, not the page, because margins and the maximum width make the two
    // differ: a padded block 700 wide leaves the column 700 - 24 - 24 = 652. The callback is
    // called unchecked, so it must not be empty.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_measured(event->size().width());
    }

private:
    std::function<void(int)> m_measured;
};

CloudSyncSettingsView::CloudSyncSettingsView(CloudSyncPageEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
{
    setObjectName("cloud.page");
    // confirmReset and confirmDeleteCloud use confirming without a null check, so a default has to
    // be in place.
    if (!m_environment.confirming) {
        m_environment.confirming = std::make_shared<MessageBoxUserConfirming>();
    }
    // Without an account service m_account and m_accountCard stay null, and the code that uses
    // either tests for that.
    if (m_environment.services.account) {
        m_account = new CloudSyncAccountModel(m_environment.services.account, this);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // The padded block spans the scroll's width; the column inside it stops at 960 on the leading side.
    auto* padded = new QWidget;
    auto* paddedRow = new QHBoxLayout(padded);
    paddedRow->setContentsMargins(24, 24, 24, 24);
    auto* column = new ContentColumn([this](int width) { setContentWidth(width); }, padded);
    column->setObjectName("cloud.content");
    column->setMaximumWidth(CloudSyncPageRules::maximumContentWidth);
    // The column has all the stretch, so it takes the width up to its maximum; the empty stretch
    // after it absorbs whatever is left.
    paddedRow->addWidget(column, 1);
    paddedRow->addStretch(0);
    auto* cards = new QVBoxLayout(column);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(18);
    m_primaryCard = buildPrimaryCard(column);
    cards->addWidget(m_primaryCard);
    if (m_account) {
        m_accountCard = buildAccountCard(column);
        cards->addWidget(m_accountCard);
    }
    m_restoreCard = buildRestoreCard(column);
    cards->addWidget(m_restoreCard);
    m_accountChangeCard = buildAccountChangeCard(column);
    cards->addWidget(m_accountChangeCard);
    m_optionsCard = buildOptionsCard(column);
    cards->addWidget(m_optionsCard);
    m_diagnosticsCard = buildDiagnosticsCard(column);
    cards->addWidget(m_diagnosticsCard);
    m_cloudDataCard = buildCloudDataCard(column);
    cards->addWidget(m_cloudDataCard);
    cards->addStretch(1);
    m_scroll = new DesktopPageScroll(padded, [] { return TessavaneColor::background(); });
    outer->addWidget(m_scroll);

    if (m_environment.activation) {
        connect(m_environment.activation, &WindowActivation::becameActive, this, &CloudSyncSettingsView::reload);
    }
    // refresh touches the widgets of every card, so it comes after all of them are built. With no
    // model yet, it also hides the restore and account change cards.
    observeStatus();
    placeHeaderActions();
    refresh();
}

CloudSyncSettingsView::~CloudSyncSettingsView()
{
    // Stops further notifications. A reload already queued on the application can still run
    // afterwards; the QPointer test in observeStatus covers it.
    if (m_environment.notifications) {
        m_environment.notifications->removeObserver(m_statusObserver);
    }
}

UserActionFeedbackCenter& CloudSyncSettingsView::feedback() const
{
    return m_environment.feedback ? *m_environment.feedback : UserActionFeedbackCenter::uninjected();
}

void CloudSyncSettingsView::observeStatus()
{
    if (!m_environment.notifications) {
        return;
    }
    const QPointer<CloudSyncSettingsView> self(this);
    // The engine may post from its worker: the reload runs on the main thread.
    m_statusObserver = m_environment.notifications->addObserver(NotificationName::collectionSyncStatusDidChange,
                                                                [self](const Notification&) {
                                                                    auto* application = QCoreApplication::instance();
                                                                    // A notification can arrive when no application
                                                                    // object exists, as during shutdown; there is then
                                                                    // no event loop to queue on.
                                                                    if (application == nullptr) {
                                                                        return;
                                                                    }
                                                                    // The call is queued on the application and not on
                                                                    // the view, so the posting thread touches no view
                                                                    // member. self is tested when the queued call runs,
                                                                    // by which time the page may be gone.
                                                                    QMetaObject::invokeMethod(
                                                                        application,
                                                                        [self] {
                                                                            if (self) {
                                                                                self->reload();
                                                                            }
                                                                        },
                                                                        Qt::QueuedConnection);
                                                                });
}

// Each show loads again, so a page that was hidden comes back with current data; start creates the
// model on the first one only.
void CloudSyncSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    detached(start(), "load the cloud sync page");
}

QCoro::Task<void> CloudSyncSettingsView::start()
{
    if (!m_model) {
        m_model = new CloudSyncSettingsViewModel(m_environment.services.backend, this);
        // Connected before the first load, so that changes reported during it reach refresh. The
        // account is read just this once, while later shows repeat only model->load().
        connect(m_model, &CloudSyncSettingsViewModel::changed, this, &CloudSyncSettingsView::refresh);
        if (m_account) {
            detached(m_account->load(), "read the cloud account");
        }
    }
    const QPointer<CloudSyncSettingsViewModel> model = m_model;
    co_await model->load();
}

// Does nothing before the first show, when there is no model; start loads then anyway.
void CloudSyncSettingsView::reload()
{
    if (m_model) {
        detached(m_model->load(), "reload the cloud sync page");
    }
}

void CloudSyncSettingsView::setContentWidth(int width)
{
    // A resize that changes only the height ends here, as does a width of zero, which would give
    // the column rules nothing to work with.
    if (width <= 0 || width == m_contentWidth) {
        return;
    }
    m_contentWidth = width;
    placeHeaderActions();
    refreshMetrics();
    refreshOptions();
}

void CloudSyncSettingsView::placeHeaderActions()
{
    const bool beside = CloudSyncPageRules::wideHeader(m_contentWidth);
    // The flag alone does not tell whether the group is placed: after construction it has the card
    // as parent but is in no layout, so indexOf checks real membership of the header row.
    if (beside == m_actionsBesideHeader && m_headerActions->parentWidget() &&
        m_headerRow->indexOf(m_headerActions) >= 0) {
        return;
    }
    m_actionsBesideHeader = beside;
    // removeWidget ignores a widget the layout does not hold, so both rows can be told without
    // knowing which one had it.
    m_headerRow->removeWidget(m_headerActions);
    m_actionsRow->removeWidget(m_headerActions);
    if (beside) {
        m_headerRow->addWidget(m_headerActions, 1, Qt::AlignTop | Qt::AlignRight);
    } else {
        m_actionsRow->addWidget(m_headerActions, 1, Qt::AlignLeft);
    }
}

void CloudSyncSettingsView::refresh()
{
    refreshPrimaryCard();
    refreshMetrics();
    refreshOptions();
    refreshDiagnostics();
    refreshAccount();
    const auto& diagnostics = m_model ? m_model->diagnostics() : std::nullopt;
    using Kind = CollectionCloudSyncStatus::Kind;
    // The status has a single kind, so at most one of these two cards is visible. refreshed is
    // emitted last, when the whole page matches the model.
    m_restoreCard->setVisible(diagnostics && diagnostics->status.kind == Kind::pausedRestore);
    m_accountChangeCard->setVisible(diagnostics && diagnostics->status.kind == Kind::pausedAccountChange);
    emit refreshed();
}

std::vector<CloudSyncMetric> CloudSyncSettingsView::metrics() const
{
    return CloudSyncPageRules::statusMetrics(m_model);
}

void CloudSyncSettingsView::showAccountCard()
{
    if (m_accountCard) {
        m_scroll->ensureWidgetVisible(m_accountCard);
        m_serverField->setFocus(Qt::OtherFocusReason);
    }
}

QCoro::Task<void> CloudSyncSettingsView::syncNow()
{
    if (!m_model) {
        co_return;
    }
    const QPointer<CloudSyncSettingsView> self(this);
    feedback().presentProgress(LocalizableResource{"feedback.cloud_syncing"});
    // The page can be destroyed while this waits. status lives in the coroutine, but feedback()
    // reads a member, hence the test of self before it.
    const CollectionCloudSyncStatus status = co_await m_model->syncNow();
    if (self) {
        feedback().presentCloudSync(status);
    }
}

QCoro::Task<void> CloudSyncSettingsView::switchCloudSync(bool on)
{
    const QPointer<CloudSyncSettingsView> self(this);
    if (on) {
        feedback().presentProgress(LocalizableResource{"feedback.cloud_syncing"});
    }
    // Before the model exists nothing is switched: turning on reports the disabled status in place
    // of the progress message, and turning off reports that sync is disabled.
    if (!m_model) {
        if (on) {
            feedback().presentCloudSync(CollectionCloudSyncStatus::of(CollectionCloudSyncStatus::Kind::disabled));
        } else {
            feedback().presentInfo(LocalizableResource{"feedback.cloud_disabled"});
        }
        co_return;
    }
    const CollectionCloudSyncStatus status = co_await m_model->setCloudEnabled(on);
    if (!self) {
        co_return;
    }
    // Turning on reports the resulting status; turning off ignores it and shows a fixed message.
    if (on) {
        feedback().presentCloudSync(status);
    } else {
        feedback().presentInfo(LocalizableResource{"feedback.cloud_disabled"});
    }
}

QCoro::Task<void> CloudSyncSettingsView::persistSettings()
{
    if (!m_model) {
        co_return;
    }
    const QPointer<CloudSyncSettingsView> self(this);
    std::exception_ptr failure;
    try {
        co_await m_model->persistSettings();
    } catch (...) {
        failure = std::current_exception();
    }
    // Success is silent, as the tile already shows the new value. A failure is logged and shown
    // only while the page exists.
    if (failure && self) {
        UserFacingFailure::log(failure, "cloud_settings");
        feedback().presentError(L10n::text("feedback.unable_to_save_settings"), UserFacingFailure::detail(failure));
    }
}

QCoro::Task<void> CloudSyncSettingsView::resumeAfterRestore()
{
    if (!m_model) {
        co_return;
    }
    const QPointer<CloudSyncSettingsView> self(this);
    feedback().presentProgress(LocalizableResource{"feedback.cloud_syncing"});
    const CollectionCloudSyncStatus status = co_await m_model->resumeAfterRestore();
    if (self) {
        feedback().presentCloudSync(status);
    }
}

QCoro::Task<void> CloudSyncSettingsView::keepLocalOnly()
{
    if (!m_model) {
        co_return;
    }
    const QPointer<CloudSyncSettingsView> self(this);
    // No status comes back, so reaching the next line counts as success; an exception skips the
    // message and leaves through the task.
    co_await m_model->keepLocalOnly();
    if (self) {
        feedback().presentSuccess(LocalizableResource{"feedback.changes_saved"});
    }
}

QCoro::Task<void> CloudSyncSettingsView::exportDiagnostics()
{
    if (m_model) {
        // The result is not returned here: the model keeps it in diagnosticsExport, and
        // refreshDiagnostics displays it.
        co_await m_model->exportDiagnostics();
    }
}

QCoro::Task<void> CloudSyncSettingsView::saveAccount()
{
    if (!m_account) {
        co_return;
    }
    const QPointer<CloudSyncSettingsView> self(this);
    m_account->setServerURL(m_serverField->text());
    m_account->setUsername(m_usernameField->text());
    m_account->setDatabase(m_databaseField->text());
    m_account->setPassword(m_passwordField->text());
    // Cleared before the outcome of the save is known, so the password leaves the field whether or
    // not the save succeeds.
    m_passwordField->clear();
    const bool saved = co_await m_account->save();
    if (saved && self) {
        // With the flags cleared, refreshAccount may write the draft into these fields again. A
        // failed save skips this, which protects the typed text.
        for (QLineEdit* field : {m_serverField, m_usernameField, m_databaseField}) {
            field->setModified(false);
        }
        reload();
    }
}

void CloudSyncSettingsView::confirmReset()
{
    const UserConfirmation question{.title = localizedText("cloud.reset_confirm"),
                                    .confirmTitle = localizedText("cloud.reset_sync"),
                                    .cancelTitle = localizedText("settings.cancel"),
                                    .destructive = true};
    // The answer may come after the page is gone, so the callback holds a QPointer and acts only
    // on a confirmed answer from a page that still exists.
    const QPointer<CloudSyncSettingsView> self(this);
    m_environment.confirming->ask(this, question, [self](bool confirmed) {
        if (confirmed && self) {
            detached(self->resetSyncState(), "reset the sync state");
        }
    });
}

void CloudSyncSettingsView::confirmDeleteCloud()
{
    const UserConfirmation question{.title = localizedText("cloud.delete_cloud_confirm"),
                                    .confirmTitle = localizedText("cloud.delete_cloud"),
                                    .cancelTitle = localizedText("settings.cancel"),
                                    .destructive = true};
    const QPointer<CloudSyncSettingsView> self(this);
    m_environment.confirming->ask(this, question, [self](bool confirmed) {
        if (confirmed && self) {
            detached(self->deleteCloudData(), "delete the cloud data");
        }
    });
}

// Asks nothing itself; the question belongs to confirmReset, as confirmDeleteCloud holds the one
// for deleteCloudData.
QCoro::Task<void> CloudSyncSettingsView::resetSyncState()
{
    co_await runConfirmed(ConfirmedOperation::resetSyncState);
}

QCoro::Task<void> CloudSyncSettingsView::deleteCloudData()
{
    co_await runConfirmed(ConfirmedOperation::deleteCloudData);
}

QCoro::Task<void> CloudSyncSettingsView::runConfirmed(ConfirmedOperation operation)
{
    if (!m_model) {
        co_return;
    }
    // Every value other than resetSyncState takes the delete branch below, so a new
    // ConfirmedOperation needs its own case before it is passed in.
    const bool resetting = operation == ConfirmedOperation::resetSyncState;
    const QPointer<CloudSyncSettingsView> self(this);
    std::exception_ptr failure;
    try {
        if (resetting) {
            co_await m_model->resetSyncState();
        } else {
            co_await m_model->deleteCloudData();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        reportConfirmed(failure, resetting ? "feedback.cloud_sync_reset" : "feedback.cloud_data_deleted",
                        resetting ? "reset_sync" : "delete_cloud_data");
    }
}

// Tells three outcomes apart: no exception is success, an exception with a detail is an error, and
// one without a detail counts as cancelled. The last dismisses a progress banner but leaves any
// other message alone. destructiveActionSettled follows in all three.
void CloudSyncSettingsView::reportConfirmed(const std::exception_ptr& failure, const char* successKey,
                                            const char* operationName)
{
    if (!failure) {
        feedback().presentSuccess(L10n::text(successKey));
    } else if (const auto detail = UserFacingFailure::detail(failure)) {
        UserFacingFailure::log(failure, operationName);
        feedback().presentError(L10n::text("feedback.unable_to_sync"), detail);
    } else if (feedback().current() && feedback().current()->kind == UserActionFeedbackKind::progress) {
        // A cancelled action leaves no banner behind.
        feedback().dismiss();
    }
    emit destructiveActionSettled();
}

} // namespace tessavane
