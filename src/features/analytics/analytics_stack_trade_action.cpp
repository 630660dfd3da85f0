/*
 * Carries a change of the trade flag from a plain callback to a repository write off the calling
 * thread. callback() starts setForTrade() detached, setForTrade() wraps the write in an action of
 * the feedback center, and writeStackTrade() reads and writes in a single worker call.
 */
#include "features/analytics/analytics_stack_trade_action.h"

#include "data/repositories/collection_repository.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/localizable_resource.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>

namespace tessavane {
namespace {

QCoro::Task<void> writeStackTrade(std::shared_ptr<CollectionRepository> repository, CollectionItemID item,
                                  bool isForTrade)
{
    // Named first: the compiler mishandles temporaries inside a co_await expression.
    auto writing = onWorker([repository, item, isForTrade] {
        // The store writes the flag for the whole card-and-variant group but the notes for this item alone.
        const auto current = repository->item(item);
        // The write takes notes along with the flag, so the item's present notes are read first
        // and handed back; an item that is not found passes no notes.
        repository->setForTrade(item, isForTrade, current ? current->item.tradeNotes : std::nullopt);
    });
    co_await writing;
}

} // namespace

AnalyticsStackTradeAction::AnalyticsStackTradeAction(std::shared_ptr<CollectionRepository> repository,
                                                     UserActionFeedbackCenter& feedback)
    : m_repository(std::move(repository))
    , m_feedback(&feedback)
{
}

QCoro::Task<bool> AnalyticsStackTradeAction::setForTrade(CollectionItemID item, bool isForTrade) const
{
    // Copies in the coroutine's frame keep the running change independent of `this`, which may be
    // gone before the write ends.
    auto repository = m_repository;
    const QPointer<UserActionFeedbackCenter> feedback(m_feedback);
    if (!feedback) {
        co_return false;
    }
    auto performing =
        feedback->perform(std::nullopt, LocalizableResource{"feedback.trade_updated"},
                          LocalizableResource{"feedback.unable_to_update"}, "analytics_stack_trade",
                          [repository, item, isForTrade] { return writeStackTrade(repository, item, isForTrade); });
    co_return co_await performing;
}

AnalyticsStackTradeAction::Callback AnalyticsStackTradeAction::callback() const
{
    // The lambda owns a copy of the action, so it can outlive the object it came from; the result
    // of the change is dropped.
    return [action = *this](const CollectionItemID& item, bool isForTrade) {
        detached(action.setForTrade(item, isForTrade), "change a duplicate stack's trade flag");
    };
}

} // namespace tessavane
