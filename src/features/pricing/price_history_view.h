#pragma once

#include "features/pricing/price_history_view_model.h"

#include <QList>
#include <QPointF>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QStackedWidget;

namespace tessavane {

// The page that charts one card's stored prices: the period picker, the marketplace picker while two or more
// marketplaces are offered, and a line over a date axis once two points exist ("dashboard.not_enough_history"
// before). Loads each time it comes on screen; reads only what is stored.
class PriceHistoryView : public QWidget {
    Q_OBJECT

public:
    PriceHistoryView(CardID cardID, std::optional<CardVariantID> variantID,
                     std::optional<PricingScreenDependencies> dependencies, QWidget* parent = nullptr);

    PriceHistoryViewModel& model() const { return *m_model; }
    QString navigationTitle() const;
    QAbstractButton* rangeButton(PriceHistoryRange range) const;
    QComboBox* marketplacePicker() const { return m_marketplaces; }
    bool showsChart() const;
    // The chart's points: milliseconds since 1970 against the price.
    QList<QPointF> plottedPoints() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void syncRange();
    void syncMarketplaces();
    void syncChart();

    PriceHistoryViewModel* m_model;
    QButtonGroup* m_ranges = nullptr;
    QComboBox* m_marketplaces = nullptr;
    QStackedWidget* m_chartArea = nullptr;
    QWidget* m_chart = nullptr;
    QLabel* m_empty = nullptr;
};

} // namespace tessavane
