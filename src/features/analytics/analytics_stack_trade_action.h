#pragma once

#include "foundation/ids/typed_id.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace tessavane {

class CollectionRepository;
class UserActionFeedbackCenter;

// The for-trade change of a duplicate stack from the analytics page, run as a tracked action: the flag is written
// on every copy of the representative item's card and variant, so clearing it also clears a mark another copy
// holds; the item's own trade notes are kept. A failure is logged and shown as the "unable to update" banner. Main
// thread.
class AnalyticsStackTradeAction {
public:
    using Callback = std::function<void(const CollectionItemID& item, bool isForTrade)>;

    // The feedback center must outlive every change started.
    AnalyticsStackTradeAction(std::shared_ptr<CollectionRepository> repository, UserActionFeedbackCenter& feedback);

    // True when the flag was written.
    QCoro::Task<bool> setForTrade(CollectionItemID item, bool isForTrade) const;
    // Starts setForTrade and returns at once: the duplicate section's trade callback.
    Callback callback() const;

private:
    std::shared_ptr<CollectionRepository> m_repository;
    UserActionFeedbackCenter* m_feedback;
};

} // namespace tessavane
