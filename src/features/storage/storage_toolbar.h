#pragma once

#include "models/collection/collection_view_style.h"

#include <QAbstractButton>
#include <QWidget>

#include <cstdint>
#include <string>

class QLabel;
class QToolButton;

namespace tessavane {

// The visual weight of a storage action, in order of declaration.
enum class StorageActionRank {
    primary,
    prominent,
    secondary,
    warning,
};

// A storage page action drawn as its label: a symbol and a title on a rounded fill, coloured by rank (an accent fill
// for primary; an elevated fill bordered in accent, border or warning colour for the others).
class StorageActionLabel : public QAbstractButton {
    Q_OBJECT

public:
    StorageActionLabel(const std::string& titleKey, const std::string& systemImage, StorageActionRank rank,
                       QWidget* parent = nullptr);

    StorageActionRank rank() const { return m_rank; }
    const std::string& systemImage() const { return m_systemImage; }
    QColor fillColor() const;
    QColor contentColor() const;
    QColor borderColor() const;
    qreal borderWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_systemImage;
    StorageActionRank m_rank;
};

// The storage page's actions, right-aligned and wrapping onto further right-aligned lines: loose cards, reconcile
// and inventory issues (each opens the inventory issues page), then add location.
class StorageActionRow : public QWidget {
    Q_OBJECT

public:
    explicit StorageActionRow(QWidget* parent = nullptr);

signals:
    void inventoryIssuesRequested();
    void addLocationRequested();
};

// One figure of the summary strip: the value over its label on an elevated surface.
class StorageSummaryMetric : public QWidget {
    Q_OBJECT

public:
    StorageSummaryMetric(const char* identifier, const std::string& labelKey, QWidget* parent = nullptr);

    void setValue(std::int64_t value);
    QString valueText() const;

private:
    QLabel* m_value;
};

// Locations, stored cards and unassigned cards, sharing the width equally; read as one phrase.
class StorageSummaryStrip : public QWidget {
    Q_OBJECT

public:
    explicit StorageSummaryStrip(QWidget* parent = nullptr);

    // "%lld Locations, %lld Cards, %lld Unassigned" with the strings table's texts where they are usable.
    static std::string accessibilityText(std::int64_t locations, std::int64_t stored, std::int64_t unassigned);
    void setCounts(std::int64_t locations, std::int64_t stored, std::int64_t unassigned);

private:
    StorageSummaryMetric* m_locations;
    StorageSummaryMetric* m_stored;
    StorageSummaryMetric* m_unassigned;
};

// The grid and list buttons; the current style's button is checked. Pressing either reports its style, the
// current one too.
class StorageViewStyleToggle : public QWidget {
    Q_OBJECT

public:
    explicit StorageViewStyleToggle(QWidget* parent = nullptr);

    void setViewStyle(CollectionViewStyle style);
    QToolButton* button(CollectionViewStyle style) const;

signals:
    void styleSelected(tessavane::CollectionViewStyle style);

private:
    QToolButton* m_grid;
    QToolButton* m_list;
};

// The summary strip over the section header of the locations with the style toggle.
class StorageSectionToolbar : public QWidget {
    Q_OBJECT

public:
    explicit StorageSectionToolbar(QWidget* parent = nullptr);

    StorageSummaryStrip* summary() const { return m_summary; }
    StorageViewStyleToggle* toggle() const { return m_toggle; }

private:
    StorageSummaryStrip* m_summary;
    StorageViewStyleToggle* m_toggle;
};

} // namespace tessavane
