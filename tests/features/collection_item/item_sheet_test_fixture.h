#pragma once

#include <QTest>

namespace tessavane::testing {

// Waits for work on worker threads to reach the main thread.
template <typename Condition> bool eventually(Condition condition)
{
    return QTest::qWaitFor(condition, 10000);
}

} // namespace tessavane::testing
