#pragma once

#include "models/catalog_distribution/catalog_channel_check.h"
#include "services/trust_manifest/trust_manifest_snapshot.h"

#include <QWidget>

#include <string>
#include <vector>

class QVBoxLayout;

namespace tessavane {

class CatalogReleasePublisher;
class TrustManifestPublisher;

// The installed application and catalog beside what the trust manifest and the catalog channel publish, and when
// either was last read; redrawn on every published snapshot and release change.
class TrustReleaseSummaryRows : public QWidget {
    Q_OBJECT

public:
    struct Row {
        std::string label;
        std::string value;

        friend bool operator==(const Row&, const Row&) = default;
    };

    // The schema row only when the manifest names a schema. The latest catalog is the higher of the channel's and
    // the manifest's (a manifest entry without a package, as the shipped copy's, publishes none); the last check is
    // the later read of the two.
    static std::vector<Row> rows(const TrustManifestSnapshot& snapshot, const std::string& installedCatalogSummary,
                                 const std::optional<CatalogChannelCheck>& channel = std::nullopt);

    TrustReleaseSummaryRows(TrustManifestPublisher& manifests, CatalogReleasePublisher& catalog,
                            QWidget* parent = nullptr);

private:
    void rebuild();

    TrustManifestPublisher& m_manifests;
    CatalogReleasePublisher& m_catalog;
    QVBoxLayout* m_rows;
};

// The terms, licence, privacy policy, support and documentation links of the trust manifest, with the built-in
// pages in place of the three it may leave out; a link without an address is left out.
class TrustLegalLinkList : public QWidget {
    Q_OBJECT

public:
    struct Link {
        std::string label;
        std::string url;

        friend bool operator==(const Link&, const Link&) = default;
    };

    // Only https addresses from the manifest are used; any other falls back to the built-in page.
    static std::vector<Link> links(const TrustPublicLinks& links);

    explicit TrustLegalLinkList(TrustManifestPublisher& manifests, QWidget* parent = nullptr);

private:
    void rebuild();

    TrustManifestPublisher& m_manifests;
    QVBoxLayout* m_links;
};

} // namespace tessavane
