#pragma once

#include "foundation/concurrency/background_work.h"

#include <functional>
#include <memory>

namespace tessavane {

using PoolDispatch = std::function<void(std::function<void()> work, std::function<void()> completion)>;

// Runs `work` on Qt's shared thread pool, then `completion` on the main thread. Through `background`, a job starts
// only while its owner admits it and counts until its completion is posted, so the owner can wait for it before what it
// touches goes; a refused job never runs, and one that ends after its owner closed posts nothing.
PoolDispatch poolDispatchCompletingOnMainThread(std::shared_ptr<BackgroundWork> background = nullptr);

} // namespace tessavane
