#include "features/trust_manifest/trust_release_summary_rows.h"

#include "features/catalog_setup/catalog_release_publisher.h"
#include "features/trust_manifest/trust_manifest_publisher.h"
#include "foundation/localization/l10n.h"
#include "foundation/localization/localizable_resource.h"
#include "foundation/time/date_display_format.h"
#include "models/catalog_distribution/catalog_release_identifier.h"
#include "services/license/product_legal.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace tessavane {

namespace {

std::string notPublishedText()
{
    return L10n::resolved("trust_release.not_advertised", "Not published", {});
}

void clearSummaryLayout(QVBoxLayout* layout)
{
    while (auto* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

// A manifest link is used only when it is an https address.
std::optional<std::string> httpsManifestLink(const std::optional<std::string>& link)
{
    if (!link) {
        return std::nullopt;
    }
    const QUrl url(QString::fromStdString(*link), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        return std::nullopt;
    }
    return link;
}

std::optional<std::string> manifestCatalogRelease(const TrustManifestSnapshot& snapshot)
{
    if (snapshot.effective && snapshot.effective->catalog.sizeBytes <= 0) {
        return std::nullopt;
    }
    return snapshot.publishedCatalogRelease;
}

std::optional<std::string> latestCatalogRelease(const TrustManifestSnapshot& snapshot,
                                                const std::optional<CatalogChannelCheck>& channel)
{
    auto latest = manifestCatalogRelease(snapshot);
    const auto fromChannel = channel ? channel->latestRelease : std::nullopt;
    if (fromChannel &&
        (!latest || CatalogReleaseIdentifier::ordinal(*fromChannel) > CatalogReleaseIdentifier::ordinal(*latest))) {
        latest = fromChannel;
    }
    return latest;
}

std::optional<Timestamp> lastCheck(const TrustManifestSnapshot& snapshot,
                                   const std::optional<CatalogChannelCheck>& channel)
{
    auto last = snapshot.lastSuccessfulRefresh;
    if (channel && (!last || channel->checkedAt > *last)) {
        last = channel->checkedAt;
    }
    return last;
}

} // namespace

std::vector<TrustReleaseSummaryRows::Row>
TrustReleaseSummaryRows::rows(const TrustManifestSnapshot& snapshot, const std::string& installedCatalogSummary,
                              const std::optional<CatalogChannelCheck>& channel)
{
    const auto checked = lastCheck(snapshot, channel);
    std::vector<Row> rows;
    rows.push_back({L10n::resolved("trust_release.installed_app", "Installed App Version", {}),
                    snapshot.installedAppVersion + " (" + snapshot.installedAppBuild + ")"});
    rows.push_back({L10n::resolved("trust_release.published_app", "Latest Published App Version", {}),
                    snapshot.publishedAppVersion.value_or(notPublishedText())});
    rows.push_back(
        {L10n::resolved("trust_release.installed_catalog", "Installed Catalog Version", {}), installedCatalogSummary});
    rows.push_back({L10n::resolved("trust_release.published_catalog", "Latest Published Catalog Version", {}),
                    latestCatalogRelease(snapshot, channel).value_or(notPublishedText())});
    if (snapshot.publishedCatalogSchema) {
        rows.push_back({L10n::resolved("trust_release.catalog_schema", "Catalog Schema", {}),
                        std::to_string(*snapshot.publishedCatalogSchema)});
    }
    rows.push_back({L10n::resolved("trust_release.last_checked", "Last Checked", {}),
                    checked ? DateDisplayFormat::abbreviatedDateShortTime(*checked) : notPublishedText()});
    return rows;
}

TrustReleaseSummaryRows::TrustReleaseSummaryRows(TrustManifestPublisher& manifests, CatalogReleasePublisher& catalog,
                                                 QWidget* parent)
    : QWidget(parent)
    , m_manifests(manifests)
    , m_catalog(catalog)
    , m_rows(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("trust.release.summary"));
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(8);
    connect(&manifests, &TrustManifestPublisher::snapshotChanged, this, &TrustReleaseSummaryRows::rebuild);
    connect(&catalog, &CatalogReleasePublisher::changed, this, &TrustReleaseSummaryRows::rebuild);
    rebuild();
}

void TrustReleaseSummaryRows::rebuild()
{
    clearSummaryLayout(m_rows);
    QStringList spoken;
    const CatalogReleaseController& controller = m_catalog.controller();
    for (const auto& row :
         rows(m_manifests.snapshot(), controller.installedCatalogSummary(), controller.channelCheck())) {
        auto* line = new QWidget(this);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        auto* label = new QLabel(QString::fromStdString(row.label), line);
        label->setObjectName(QStringLiteral("label"));
        auto* value = new QLabel(QString::fromStdString(row.value), line);
        value->setObjectName(QStringLiteral("value"));
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        value->setWordWrap(true);
        for (auto* text : {label, value}) {
            text->setFont(TessavaneTypography::callout());
        }
        layout->addWidget(label);
        layout->addStretch(1);
        layout->addWidget(value);
        m_rows->addWidget(line);
        spoken << label->text() + QStringLiteral(": ") + value->text();
    }
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

std::vector<TrustLegalLinkList::Link> TrustLegalLinkList::links(const TrustPublicLinks& links)
{
    const auto orFallback = [](const std::optional<std::string>& link, std::optional<std::string> fallback) {
        auto chosen = httpsManifestLink(link);
        return chosen ? chosen : fallback;
    };
    const std::vector<std::pair<std::string, std::optional<std::string>>> entries{
        {L10n::resolved("trust_release.terms", "Terms of Use", {}), orFallback(links.terms, ProductLegal::termsURL())},
        {L10n::resolved("trust_release.license", "License", {}), httpsManifestLink(links.license)},
        {LocalizableResource{"license.privacy_policy"}.resolve(),
         orFallback(links.privacy, ProductLegal::privacyPolicyURL())},
        {LocalizableResource{"license.support"}.resolve(), orFallback(links.support, ProductLegal::supportURL())},
        {L10n::resolved("trust_release.documentation", "Documentation", {}), httpsManifestLink(links.documentation)},
    };
    std::vector<Link> result;
    for (const auto& [label, url] : entries) {
        if (url) {
            result.push_back({label, *url});
        }
    }
    return result;
}

TrustLegalLinkList::TrustLegalLinkList(TrustManifestPublisher& manifests, QWidget* parent)
    : QWidget(parent)
    , m_manifests(manifests)
    , m_links(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("trust.legal.links"));
    m_links->setContentsMargins(0, 0, 0, 0);
    m_links->setSpacing(8);
    connect(&manifests, &TrustManifestPublisher::snapshotChanged, this, &TrustLegalLinkList::rebuild);
    rebuild();
}

void TrustLegalLinkList::rebuild()
{
    clearSummaryLayout(m_links);
    for (const auto& link : links(m_manifests.snapshot().links)) {
        auto* label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                     .arg(QString::fromStdString(link.url).toHtmlEscaped(),
                                          QString::fromStdString(link.label).toHtmlEscaped()),
                                 this);
        label->setTextFormat(Qt::RichText);
        label->setOpenExternalLinks(true);
        label->setAccessibleName(QString::fromStdString(link.label));
        m_links->addWidget(label);
    }
}

} // namespace tessavane
