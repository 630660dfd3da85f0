#pragma once

#include <string>

namespace tessavane {

// The statements of the scan history, one text each.
struct ScanHistorySQL {
    // The 25 columns of a scan row, candidates_json always NULL.
    static const std::string& insertScan();
    // Every column but id, created_at and candidates_json, then the id.
    static const std::string& updateScan();
    // The 25 columns in insert order and the committed copy's photo path, from scan_history as sc; an ending follows.
    static const std::string& scanSelectList();
    static const std::string& scanByID();
    static const std::string& pendingScans();
    // pendingScans with each row's candidate count and the classification its draft names.
    static const std::string& pendingQueueRows();
    static const std::string& latestScanOfItem();
    static const std::string& insertCandidate();
    static const std::string& candidatesOfScan();
};

} // namespace tessavane
