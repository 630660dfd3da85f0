#pragma once

#include "features/cloud_sync/sync_conflict_texts.h"
#include "models/cloud_sync/sync_bookkeeping.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;

namespace tessavane {

class TzDesktopSettingsValueRow;

class CloudSyncScreenBackend;
class UserActionFeedbackCenter;

// One open sync conflict: this device's copy beside the other device's, and the two choices that settle it. The page
// closes once a choice has been tried, whatever its outcome, leaving the result in a banner.
class SyncConflictReviewView : public QWidget {
    Q_OBJECT

public:
    SyncConflictReviewView(std::shared_ptr<CloudSyncScreenBackend> backend, SyncConflictRecord conflict,
                           UserActionFeedbackCenter* feedback, std::function<void()> dismiss,
                           QWidget* parent = nullptr);

    const SyncConflictRecord& conflict() const { return m_conflict; }
    QString localSummary() const;
    QString remoteSummary() const;
    QAbstractButton* useOtherDeviceButton() const { return m_useRemote; }

    // Settles the conflict, reports it and closes the page.
    QCoro::Task<void> resolve(bool keepLocal);
    // Reads the names of the locations and conditions the copies name and shows the copies with them.
    QCoro::Task<void> loadNames();

signals:
    // A choice has been tried and the page asked to close.
    void settled();

private:
    std::shared_ptr<CloudSyncScreenBackend> m_backend;
    SyncConflictRecord m_conflict;
    UserActionFeedbackCenter* m_feedback;
    std::function<void()> m_dismiss;
    QAbstractButton* m_useRemote = nullptr;
    TzDesktopSettingsValueRow* m_localRow = nullptr;
    TzDesktopSettingsValueRow* m_remoteRow = nullptr;
    SyncConflictValueNames m_names;
};

} // namespace tessavane
