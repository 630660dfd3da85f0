#pragma once

namespace tessavane {

// The state of the catalog image-download job. It lives in the foundation because its status labels do.
enum class CatalogImageDownloadState {
    idle,
    preparing,
    downloading,
    paused,
    waitingForApp,
    interrupted,
    completed,
    completedWithErrors,
    cancelled,
    failed,
};

} // namespace tessavane
