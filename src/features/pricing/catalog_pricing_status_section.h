#pragma once

#include "features/pricing/catalog_pricing_status_model.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

namespace tessavane {

// The catalog price build's status and controls: the full layout (coverage rows, status rows, progress lines while
// the build runs or is paused, the buttons and the pace note) or the one-line banner. Drawn again from its model's
// snapshot whenever that changes; every button only calls its host's action.
class CatalogPricingStatusSection : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onStart;
        std::function<void()> onPause;
        std::function<void()> onStop;
        std::function<void()> onResume;
    };

    CatalogPricingStatusSection(CatalogPricingStatusModel::Options options, Actions actions,
                                CatalogPricingStatusModel::Clock now = {}, QWidget* parent = nullptr);

    CatalogPricingStatusModel& model() const { return *m_model; }
    // The button of the control while shown; null otherwise.
    QAbstractButton* button(CatalogPriceBuildControl control) const;
    // The countdown line while shown; null otherwise.
    QLabel* nextUpdateLabel() const { return m_nextUpdate; }
    // Every text shown, in order, for tests and accessibility.
    QStringList shownTexts() const;

private:
    void rebuild();
    QWidget* controlsRow(QWidget* parent);
    void buildCompact();
    void buildFull();

    CatalogPricingStatusModel* m_model;
    Actions m_actions;
    QWidget* m_content = nullptr;
    QLabel* m_nextUpdate = nullptr;
};

} // namespace tessavane
