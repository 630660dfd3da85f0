#pragma once

#include "support/local_http_server.h"
#include "support/real_catalog/real_catalog_documents.h"

#include <string>

namespace tessavane::testing {

// The real catalog's API documents served on 127.0.0.1 as the TCGdex card API answers them ("GET /v2/en/cards/<id>"
// and the rest); anything else is 404.
class RealCatalogMirror {
public:
    // On the given port, or an ephemeral one for 0. Throws std::runtime_error when the port cannot be bound.
    explicit RealCatalogMirror(const RealCatalogDocuments& documents, int port = 0);

    // "http://127.0.0.1:<port>/v2", the API base to configure.
    std::string baseURL() const { return m_server.url("/v2"); }
    LocalHTTPServer& http() { return m_server; }

private:
    LocalHTTPServer m_server;
};

} // namespace tessavane::testing
