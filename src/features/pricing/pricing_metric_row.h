#pragma once

#include <QWidget>

class QAbstractButton;
class QBoxLayout;
class QLabel;

namespace tessavane {

class PricingPageViewModel;

// The counters of the collection and the catalog, each a button that jumps to its list (emphasized while that list
// is shown), and the collection's value, the last price update and, while a search is active, the value of the
// visible rows. Side by side when the three groups fit, else stacked.
class PricingMetricRow : public QWidget {
    Q_OBJECT

public:
    enum class Counter {
        collectionPriced,
        collectionMissing,
        catalogMissing,
        catalogFailed,
        catalogUnavailable,
    };

    explicit PricingMetricRow(PricingPageViewModel& model, QWidget* parent = nullptr);

    QAbstractButton* counter(Counter which) const;
    bool isEmphasized(Counter which) const;
    QString lastUpdatedText() const;
    // Null while no search is active.
    QLabel* visibleResultsValue() const;
    bool isStacked() const { return m_stacked; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    PricingPageViewModel& m_model;
    QBoxLayout* m_groups = nullptr;
    QWidget* m_collection = nullptr;
    QWidget* m_catalog = nullptr;
    QWidget* m_values = nullptr;
    QLabel* m_catalogValue = nullptr;
    QLabel* m_lastUpdated = nullptr;
    QWidget* m_visibleBlock = nullptr;
    QLabel* m_visibleValue = nullptr;
    bool m_stacked = false;
};

} // namespace tessavane
