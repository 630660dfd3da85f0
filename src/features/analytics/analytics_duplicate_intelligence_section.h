#pragma once

#include "features/artwork/catalog_image_view_configuration.h"
#include "models/analytics/analytics_drill_down.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QMenu;

namespace tessavane {

class AnalyticsPressableRow;

// The analytics panel of the cards held more than once: how many stacks and extra copies and their value, the
// duplicates not yet offered for trade, the extra copies by set, Pokémon, rarity and language, and the most
// duplicated stacks with their artwork. Every action is one drill-down or one trade change handed to the host.
class AnalyticsDuplicateIntelligenceSection : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t breakdownRowLimit = 5;
    static constexpr std::size_t topShareRowLimit = 10;

    using OnDrill = std::function<void(const AnalyticsDrillDown&)>;
    // The stack's representative item and the flag the whole stack should get.
    using OnTrade = std::function<void(const CollectionItemID& item, bool isForTrade)>;

    AnalyticsDuplicateIntelligenceSection(const AnalyticsDashboardSnapshot& snapshot, OnDrill onDrill, OnTrade onTrade,
                                          QWidget* parent = nullptr);

    // One per ranked stack, in order, each with its context menu.
    const std::vector<AnalyticsPressableRow*>& stackRows() const { return m_stackRows; }
    const std::vector<QMenu*>& stackMenus() const { return m_stackMenus; }

    // The part of the priced duplicate value the first ten ranked stacks hold, as a percentage with one fraction
    // digit; none without a positive duplicate value or ranked value.
    static std::optional<QString> topShare(const AnalyticsDashboardSnapshot& snapshot);
    // "Pikachu — 25 · Reverse Holo", each addition only when not empty.
    static QString rowTitle(const AnalyticsDuplicateRow& row);
    // The stack's catalog artwork, never fetched from the network.
    static CatalogImageViewConfiguration artwork(const AnalyticsDuplicateRow& row);

private:
    QWidget* summary(const AnalyticsDashboardSnapshot& snapshot);
    QWidget* opportunity(const AnalyticsDashboardSnapshot& snapshot);
    QWidget* breakdowns(const AnalyticsDashboardSnapshot& snapshot);
    QWidget* ranked(const AnalyticsDashboardSnapshot& snapshot);
    QWidget* duplicateRow(const AnalyticsDuplicateRow& row, const std::string& currency, QWidget* parent);
    void drill(AnalyticsDrillDown::Request request) const;

    OnDrill m_onDrill;
    OnTrade m_onTrade;
    std::vector<AnalyticsPressableRow*> m_stackRows;
    std::vector<QMenu*> m_stackMenus;
};

} // namespace tessavane
