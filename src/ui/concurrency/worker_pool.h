#pragma once

namespace tessavane {

// Qt's raster engine splits large fills across the global thread pool and waits for them on the painting thread.
// Worker calls share that pool, so on a one- or two-core machine a single long call (a catalog download) would hold
// every pool thread and freeze painting until it ends. Called once, after the application object exists, it keeps a
// few threads beyond the ideal count.
void reserveWorkerPoolThreads();

} // namespace tessavane
