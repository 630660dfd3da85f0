/*
 * Registers one GET route per document and starts the server last, so the first request already
 * finds the whole catalog.
 */
#include "support/real_catalog/real_catalog_mirror.h"

namespace tessavane::testing {

RealCatalogMirror::RealCatalogMirror(const RealCatalogDocuments& documents, int port)
{
    for (const auto& document : documents.documents()) {
        auto response = LocalHTTPResponse::text(document.bytes);
        // Replaces whatever headers the text response came with.
        response.headers = {{"Content-Type", "application/json; charset=utf-8"}};
        m_server.route("GET", RealCatalogDocuments::servedPath(document.endpoint), std::move(response));
    }
    m_server.start(port);
}

} // namespace tessavane::testing
