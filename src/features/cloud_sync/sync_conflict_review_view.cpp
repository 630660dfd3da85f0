/*
 * Builds the page for one conflict and runs its two background jobs, reading the value names and
 * settling the conflict. The rows are filled at once from the conflict itself and filled again
 * when the names arrive. Both jobs are coroutines that hand the backend call to a worker and wait
 * for it, and the page can be deleted during that wait. What they need afterwards is therefore
 * held in the coroutine, and the page is touched only after a check that it still exists.
 */
#include "features/cloud_sync/sync_conflict_review_view.h"

#include "features/cloud_sync/cloud_sync_screen_backend.h"
#include "features/cloud_sync/sync_conflict_texts.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/l10n.h"
#include "services/feedback/user_facing_failure.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/layout/card_detail_wrapping_h_stack.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/settings/tz_desktop_settings_components.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {

// Without a feedback center the uninjected one is used, so m_feedback starts out non-null. The
// conflict is held by value and does not follow later changes to the stored record.
SyncConflictReviewView::SyncConflictReviewView(std::shared_ptr<CloudSyncScreenBackend> backend,
                                               SyncConflictRecord conflict, UserActionFeedbackCenter* feedback,
                                               std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent)
    , m_backend(std::move(backend))
    , m_conflict(std::move(conflict))
    , m_feedback(feedback ? feedback : &UserActionFeedbackCenter::uninjected())
    , m_dismiss(std::move(dismiss))
{
    setObjectName("cloud.conflictReview");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(desktopBrandLabel(localizedText("cloud.issues"), TessavaneTypography::title2(),
                                        &TessavaneColor::textPrimary, content));
    auto* section = new TzDesktopSettingsSection(QString(), content);
    section->titleLabel()->hide();
    section->addRow(desktopBrandLabel(localizedText(SyncConflictTexts::explanationKey(m_conflict)),
                                      TessavaneTypography::body(), &TessavaneColor::textSecondary, section));
    // m_names is still empty here, so a location or condition shows the "unknown" text until
    // loadNames() fills the row again.
    auto* local = new TzDesktopSettingsValueRow(LocalizableResource{"cloud.this_device"}, localSummary(), section);
    local->setObjectName("cloud.conflict.thisDevice");
    m_localRow = local;
    section->addRow(local);
    auto* remote = new TzDesktopSettingsValueRow(LocalizableResource{"cloud.other_device"}, remoteSummary(), section);
    remote->setObjectName("cloud.conflict.otherDevice");
    m_remoteRow = remote;
    section->addRow(remote);
    auto* buttons = new QWidget(section);
    auto* stack = new CardDetailWrappingHStack({.spacing = 8, .lineSpacing = 8}, buttons);
    stack->setContentsMargins(16, 12, 16, 12);
    auto* keepLocal = new QPushButton(localizedText("cloud.keep_this_device"), buttons);
    keepLocal->setObjectName("cloud.conflict.keepThisDevice");
    keepLocal->setDefault(true);
    auto* useRemote = new QPushButton(localizedText("cloud.use_other_device"), buttons);
    useRemote->setObjectName("cloud.conflict.useOtherDevice");
    stack->addWidget(keepLocal);
    stack->addWidget(useRemote);
    m_useRemote = useRemote;
    section->addRow(buttons);
    column->addWidget(section);
    column->addStretch(1);
    outer->addWidget(new DesktopPageScroll(content, [] { return TessavaneColor::background(); }));

    connect(keepLocal, &QPushButton::clicked, this, [this] { detached(resolve(true), "keep this device's copy"); });
    // Started only after both rows are set, because loadNames() writes into them.
    detached(loadNames(), "read the names of the conflict's values");
    connect(useRemote, &QPushButton::clicked, this,
            [this] { detached(resolve(false), "use the other device's copy"); });
}

QString SyncConflictReviewView::localSummary() const
{
    return QString::fromStdString(SyncConflictTexts::copySummaries(m_conflict, m_names).local);
}

QString SyncConflictReviewView::remoteSummary() const
{
    return QString::fromStdString(SyncConflictTexts::copySummaries(m_conflict, m_names).remote);
}

QCoro::Task<void> SyncConflictReviewView::loadNames()
{
    const QPointer<SyncConflictReviewView> self(this);
    // The worker holds its own share of the backend, which keeps the backend alive even if the
    // page goes away during the read.
    auto run = runOnWorker([backend = m_backend] { return backend->conflictValueNames(); });
    auto outcome = co_await run;
    // The page is checked first, as no member may be read once it is gone. After an error the rows
    // keep their first texts, and the outcome's value is not touched.
    if (!self || outcome.error) {
        co_return;
    }
    m_names = std::move(*outcome.value);
    m_localRow->setValue(localSummary());
    m_remoteRow->setValue(remoteSummary());
}

QCoro::Task<void> SyncConflictReviewView::resolve(bool keepLocal)
{
    const QPointer<SyncConflictReviewView> self(this);
    // The texts and the feedback pointer are taken before the wait, so the result can be reported
    // without reading the page's members.
    const std::string success = L10n::text("feedback.conflict_resolved");
    const std::string failure = L10n::text("feedback.unable_to_sync");
    QPointer<UserActionFeedbackCenter> feedback(m_feedback);
    // The id and the choice are copied into the worker's call, which therefore does not reach back
    // into the page.
    auto run =
        runOnWorker([backend = m_backend, id = m_conflict.id, keepLocal] { backend->resolveConflict(id, keepLocal); });
    auto outcome = co_await run;
    // Reported before the page is checked, so the banner appears even if the page was closed while
    // the worker ran.
    if (feedback) {
        if (!outcome.error) {
            feedback->presentSuccess(success);
        } else {
            UserFacingFailure::log(outcome.error, "resolve_conflict");
            feedback->presentError(failure, UserFacingFailure::detail(outcome.error));
        }
    }
    if (!self) {
        co_return;
    }
    emit settled();
    // Closing may delete this page.
    if (const auto dismiss = m_dismiss) {
        // Runs the copy held by the coroutine: if the page is deleted during the call, m_dismiss
        // goes with it, but the function being run stays intact. Nothing of the page may be used
        // after this.
        dismiss();
    }
}

} // namespace tessavane
