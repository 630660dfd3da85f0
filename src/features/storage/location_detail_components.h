#pragma once

#include "features/storage/location_detail_presentation.h"
#include "features/storage/storage_toolbar.h"
#include "models/collection/collection_location.h"

#include <QAbstractButton>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QGridLayout;

namespace tessavane {

class TessavaneSurface;

// The head of a location's page: symbol, name with the fixed location's badge, kind, path and notes; read as the
// spoken summary. "loc-main" is drawn selected, "loc-unknown" on the plain surface without a kind.
class LocationDetailSummaryCard : public QWidget {
    Q_OBJECT

public:
    LocationDetailSummaryCard(const CollectionLocation& location, std::int64_t quantity, QWidget* parent = nullptr);

    bool isDrawnSelected() const;

private:
    TessavaneSurface* m_surface;
};

// A grey capsule with a caption, the neutral twin of the accent badge.
class LocationDetailNeutralBadge : public QWidget {
    Q_OBJECT

public:
    explicit LocationDetailNeutralBadge(const std::string& titleKey, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};

// One metric: the value over its label on an elevated surface; read as its accessibility text.
class LocationDetailMetricCard : public QWidget {
    Q_OBJECT

public:
    explicit LocationDetailMetricCard(const LocationDetailMetric& metric, QWidget* parent = nullptr);
};

// The metrics in one to three columns by the usable width, each card at most 280 points wide.
class LocationDetailMetricGrid : public QWidget {
    Q_OBJECT

public:
    explicit LocationDetailMetricGrid(QWidget* parent = nullptr);

    void setMetrics(std::vector<LocationDetailMetric> metrics);
    void setUsableWidth(double usableWidth);
    int columnCount() const { return m_columns; }
    // The row and column of each card, in metric order.
    std::vector<std::pair<int, int>> cellPositions() const;

private:
    void relayout();

    std::vector<LocationDetailMetric> m_metrics;
    double m_usableWidth = 0;
    int m_columns = 1;
    QGridLayout* m_grid;
    std::vector<QWidget*> m_cards;
};

// A titled part of the page: the section header (with an optional plain accessory) over its content.
class LocationDetailSection : public QWidget {
    Q_OBJECT

public:
    LocationDetailSection(const std::string& titleKey, std::optional<QString> accessory, QWidget* content,
                          QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }

private:
    QWidget* m_content;
};

// A card that opens another page: symbol, title and chevron on an elevated surface, drawn selected when prominent or
// while the pointer is over it.
class LocationDetailActionCard : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int maximumWidth = 420;

    LocationDetailActionCard(const std::string& titleKey, const std::string& systemImage, StorageActionRank rank,
                             QWidget* parent = nullptr);

    StorageActionRank rank() const { return m_rank; }
    bool isDrawnSelected() const;
    // Accent for primary and prominent, secondary text for secondary, warning for warning.
    QColor iconColor() const;

    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_systemImage;
    StorageActionRank m_rank;
    bool m_hovering = false;
};

// The row shown instead of the cards when the location holds none.
class LocationDetailEmptyState : public QWidget {
    Q_OBJECT

public:
    explicit LocationDetailEmptyState(QWidget* parent = nullptr);
};

} // namespace tessavane
