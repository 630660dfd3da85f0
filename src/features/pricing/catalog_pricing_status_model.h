#pragma once

#include "foundation/time/iso8601.h"
#include "models/pricing/catalog_price_build_snapshot.h"
#include "models/pricing/catalog_pricing_status_presentation.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessavane {

// What the catalog price-build status section shows of the snapshot its host hands it: the status word, the
// progress, the countdown and the buttons, all computed when read. It keeps nothing but the snapshot and starts no
// work; its host calls the build and hands it the snapshot that follows. Main thread only.
class CatalogPricingStatusModel : public QObject {
    Q_OBJECT

public:
    struct Options {
        // Full layout only: the four coverage rows first.
        bool showCoverage = false;
        // The one-line banner instead of the full layout.
        bool compact = false;
        // Offer the start button while the build is idle or completed.
        bool showsStart = false;
    };
    using Clock = std::function<Timestamp()>;

    explicit CatalogPricingStatusModel(Options options, Clock now = {}, QObject* parent = nullptr);

    const Options& options() const { return m_options; }
    const CatalogPriceBuildSnapshot& snapshot() const { return m_snapshot; }
    void setSnapshot(CatalogPriceBuildSnapshot snapshot);

    std::string statusText() const;
    std::string progressText() const;
    std::string processedOfTotalText() const;
    std::string remainingText() const;
    // Read against the clock now.
    std::optional<std::string> nextUpdateText() const;
    bool showsProgressLines() const;
    std::string lastUpdatedText() const;
    // Label key and value of each coverage row, in order.
    std::vector<std::pair<std::string, std::string>> coverageRows() const;
    std::vector<CatalogPriceBuildControl> controls() const;

signals:
    void snapshotChanged();

private:
    Options m_options;
    Clock m_now;
    CatalogPriceBuildSnapshot m_snapshot = CatalogPriceBuildSnapshot::idle();
};

} // namespace tessavane
