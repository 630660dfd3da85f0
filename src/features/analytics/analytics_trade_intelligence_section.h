#pragma once

#include "models/analytics/analytics_drill_down.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class AnalyticsPressableRow;

// The analytics panel of the stacks marked for trade: how many, their copies and value, and their split by set,
// rarity, Pokémon type and language, each row a drill-down into the trade inventory. Every action is one
// drill-down handed to the host.
class AnalyticsTradeIntelligenceSection : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t breakdownRowLimit = 4;

    using OnDrill = std::function<void(const AnalyticsDrillDown&)>;

    AnalyticsTradeIntelligenceSection(const AnalyticsDashboardSnapshot& snapshot, OnDrill onDrill,
                                      QWidget* parent = nullptr);

    // The breakdown lines in display order (set, rarity, type, language).
    const std::vector<AnalyticsPressableRow*>& breakdownRows() const { return m_breakdownRows; }

    // The energy type of a type row: its id, else its name, classified.
    static std::optional<PokemonTypeClassification> typeOf(const AnalyticsNamedMetric& row);
    // "analytics.trade.type." and the type's code, or the slug of the row's name when it names no type.
    static std::string typeIdentifier(const AnalyticsNamedMetric& row);

private:
    void drill(AnalyticsDrillDown::Request request) const;

    OnDrill m_onDrill;
    std::vector<AnalyticsPressableRow*> m_breakdownRows;
};

} // namespace tessavane
