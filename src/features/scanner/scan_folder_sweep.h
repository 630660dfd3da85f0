#pragma once

#include <functional>

namespace tessavane {

class ScanPersistenceService;

// Settles the rows an earlier run left unfinished through `recover`, then removes the scan folders no row names.
// The folders wait for a launch whose rows could be settled; neither step reports a failure. Blocks: run it on a
// worker.
void recoverScansThenSweepFolders(ScanPersistenceService& persistence, const std::function<void()>& recover);

} // namespace tessavane
