#pragma once

#include "services/catalog_distribution/catalog_release_pipe.h"
#include "services/catalog_distribution/download_handle.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tessavane {

class HTTPTransport;

// Fetches a release artifact into a file. Failures: CatalogReleaseFailure http(status) or network (a final URL
// that is not https), URLError from the transport (cancellation included), file errors as thrown.
struct CatalogArtifactClient {
    std::function<void(const std::string& url, const std::filesystem::path& destination, ProgressPipe& progress,
                       DownloadHandle& handle)>
        download;

    // Streams over the transport to the destination: https only across redirects, 60 s without a byte moving,
    // 3600 s in all; one progress value per data callback; the handle's canceler stops the transfer.
    static CatalogArtifactClient live(std::shared_ptr<HTTPTransport> transport);
};

} // namespace tessavane
