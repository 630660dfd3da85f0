/*
 * Stacks a progress ring above an action menu for one set and turns each menu entry into a
 * drill-down request. The row is read only during construction; the callbacks keep their own
 * copies of what they need, so the row may go away afterwards. The texts under the ring come from
 * static helpers that need no widget.
 */
#include "features/analytics/analytics_set_ring_actions.h"

#include "features/analytics/analytics_action_controls.h"
#include "features/analytics/analytics_progress_ring.h"
#include "foundation/localization/l10n.h"
#include "ui/accessibility/certification_ids.h"

#include <QVBoxLayout>

#include <algorithm>

namespace tessavane {

AnalyticsSetRingActions::AnalyticsSetRingActions(const AnalyticsSetProgress& row, std::function<void()> onOpenSet,
                                                 OnDrill onDrill, bool exposesCertificationIdentifiers, QWidget* parent)
    : QWidget(parent)
{
    // Every identifier goes through this gate, so one flag decides for the ring, the menu and its
    // entries alike.
    const auto identifier = [&](std::optional<std::string> text) {
        return exposesCertificationIdentifiers ? std::move(text) : std::nullopt;
    };
    m_ring = new AnalyticsProgressRing(
        {
            .progress = row.percentage.toDouble(),
            .title = QString::fromStdString(row.setName),
            .value = valueText(row),
            .caption = captionText(row),
            .diameter = ringDiameter,
        },
        std::move(onOpenSet), identifier(AnalyticsCertificationIDs::setRing(row.setName)), this);

    m_menu = new AnalyticsActionMenu(identifier(AnalyticsCertificationIDs::setContext(row.setName)), this);
    // Builds one callback per request. Each holds its own copy of the handler and the request,
    // because it runs long after the constructor's locals are gone. An empty handler leaves the
    // entry without effect.
    const auto drill = [onDrill = std::move(onDrill)](AnalyticsDrillDown::Request request) {
        return [onDrill, request = std::move(request)] {
            if (onDrill) {
                onDrill(AnalyticsDrillDown{request});
            }
        };
    };
    // The key names the entry's label, while the word only distinguishes its identifier from those
    // of the set's other entries. Capturing by reference is fine here because this helper runs
    // only inside the constructor.
    const auto entry = [&](std::string_view key, std::string_view word, AnalyticsDrillDown::Request request) {
        m_menu->addEntry(key, drill(std::move(request)),
                         identifier(AnalyticsCertificationIDs::setAction(row.setName, word)));
    };
    entry("intelligence.missing_cards", "missing", AnalyticsDrillDown::MissingCards{row.setID});
    entry("intelligence.view_owned", "owned", AnalyticsDrillDownQuery::setOwned(row.setID, row.setName));
    entry("intelligence.view_duplicates", "duplicates", AnalyticsDrillDownQuery::setDuplicates(row.setID, row.setName));
    entry("intelligence.view_trade_cards", "trade", AnalyticsDrillDownQuery::setTrade(row.setID, row.setName));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_ring, 0, Qt::AlignHCenter);
    column->addWidget(m_menu, 0, Qt::AlignHCenter);
}

QString AnalyticsSetRingActions::valueText(const AnalyticsSetProgress& row)
{
    return QString::number(row.ownedUnique) + QStringLiteral(" / ") + QString::number(row.total);
}

QString AnalyticsSetRingActions::captionText(const AnalyticsSetProgress& row)
{
    // Owning more than the total must not show a negative count: 104 of 102 gives 0, while 87 of
    // 102 gives 15.
    const std::int64_t missing = std::max<std::int64_t>(row.total - row.ownedUnique, 0);
    return QString::fromStdString(L10n::resolved("intelligence.missing_cards_count", "%lld missing", {missing}));
}

} // namespace tessavane
