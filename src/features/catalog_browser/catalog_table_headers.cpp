/*
 * Draws the clickable column titles over the catalog lists and passes clicks on as sort requests.
 * The base header turns a column list into sort cells and blank widgets and hands a clicked
 * column's sort to its callback as an int, which the typed headers cast back to their own enum. A
 * click changes nothing in the header itself: the chevron moves when the owner answers with
 * setSort, which goes over the cells and updates their state.
 */
#include "features/catalog_browser/catalog_table_headers.h"

#include "features/catalog_browser/catalog_rows.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace tessavane {
namespace {

constexpr int chevronSpacing = 4;

// Two thirds of the caption's line height in whole pixels, so the chevron follows the text size: a
// height of 16 gives 16 * 2 / 3 = 10.
int chevronSize()
{
    return QFontMetrics(TessavaneTypography::caption()).height() * 2 / 3;
}

} // namespace

CatalogSortHeaderCell::CatalogSortHeaderCell(const std::string& titleKey, Qt::Alignment alignment, QWidget* parent)
    : QAbstractButton(parent)
    , m_alignment(alignment)
{
    setText(localizedText(titleKey));
    setAccessibleName(text());
    setAccessibleDescription(localizedText("collection.sort"));
    setCursor(Qt::PointingHandCursor);
    // The keyboard reaches the title by tabbing, while a mouse click leaves the focus where it
    // was.
    setFocusPolicy(Qt::TabFocus);
}

QFont CatalogSortHeaderCell::titleFont()
{
    QFont font = TessavaneTypography::caption();
    font.setWeight(QFont::DemiBold);
    return font;
}

void CatalogSortHeaderCell::setState(bool active, bool ascending)
{
    m_active = active;
    m_ascending = ascending;
    m_value = active ? localizedText(ascending ? "sets.sort_ascending" : "sets.sort_descending") : QString();
    // The chevron counts in sizeHint(), so turning it on or off needs a new layout pass as well as
    // a repaint.
    updateGeometry();
    update();
}

std::optional<std::string> CatalogSortHeaderCell::chevron() const
{
    if (!m_active) {
        return std::nullopt;
    }
    return m_ascending ? "chevron.up" : "chevron.down";
}

// Rounds up so that a fraction of a pixel doesn't elide the title. A title 40.3 wide with a
// chevron of 10 asks for 40.3 + 4 + 10 = 54.3, so 55.
QSize CatalogSortHeaderCell::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    double width = metrics.horizontalAdvance(text());
    if (m_active) {
        width += chevronSpacing + chevronSize();
    }
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(metrics.height())));
}

// Zero width lets the layout squeeze a column below its title, which paintEvent then elides; the
// height still holds a full line.
QSize CatalogSortHeaderCell::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

// Places the title and chevron as one block by the cell's alignment. In a trailing cell 60 wide
// with a chevron of 10, the text has room for 46; a title 30 wide makes a block of 44, which
// starts at 16, puts the chevron at 50 and ends it at 60.
void CatalogSortHeaderCell::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    const int symbol = m_active ? chevronSize() : 0;
    const double textRoom = std::max(0.0, width() - (m_active ? symbol + chevronSpacing : 0.0));
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, textRoom);
    const double contentWidth = metrics.horizontalAdvance(shown) + (m_active ? chevronSpacing + symbol : 0);
    double x = 0;
    if (m_alignment & Qt::AlignTrailing || m_alignment & Qt::AlignRight) {
        x = width() - contentWidth;
    } else if (m_alignment & Qt::AlignHCenter) {
        x = (width() - contentWidth) / 2;
    }
    painter.setFont(font);
    painter.setPen(TessavaneColor::textMuted());
    // Drawn from the leading edge because x already holds the alignment; aligning again inside the
    // rectangle would shift the title away from its chevron.
    painter.drawText(QRectF(x, 0, textRoom, height()), Qt::AlignLeading | Qt::AlignVCenter, shown);
    if (const auto name = chevron()) {
        const QPixmap pixmap = symbolPixmap(*name, symbol, TessavaneColor::textMuted());
        const double left = x + metrics.horizontalAdvance(shown) + chevronSpacing;
        painter.drawPixmap(QRectF(left, (height() - symbol) / 2.0, symbol, symbol), pixmap, pixmap.rect());
    }
}

CatalogSortHeader::CatalogSortHeader(const std::vector<Column>& columns, std::function<void(int sort)> onSelect,
                                     QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(CatalogSeriesColumns::spacing);
    for (const auto& column : columns) {
        QWidget* widget = nullptr;
        if (column.sort) {
            auto* cell = new CatalogSortHeaderCell(column.titleKey, column.alignment, this);
            const int sort = *column.sort;
            // Each cell keeps its own copy of the callback and its sort, so nothing here refers to
            // the column list after construction.
            connect(cell, &QAbstractButton::clicked, this, [onSelect, sort] {
                if (onSelect) {
                    onSelect(sort);
                }
            });
            m_cells.emplace_back(sort, cell);
            widget = cell;
        } else {
            // A column without a sort still gets a widget, so the columns keep their places.
            widget = new QWidget(this);
        }
        if (column.width) {
            widget->setFixedWidth(*column.width);
        }
        if (column.minimumWidth) {
            widget->setMinimumWidth(*column.minimumWidth);
        }
        if (column.maximumWidth) {
            widget->setMaximumWidth(*column.maximumWidth);
        }
        // Only a column with neither a width nor a maximum takes the spare room. The title column
        // does; the series column, limited to 160, does not, although it has no fixed width
        // either.
        const bool fills = !column.width && !column.maximumWidth;
        widget->setSizePolicy(fills ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Preferred);
        row->addWidget(widget, fills ? 1 : 0);
    }
}

// Goes over all cells rather than just the new one, so the formerly active column loses its
// chevron in the same pass. A sort without a column leaves no cell active.
void CatalogSortHeader::setSortState(int sort, bool ascending)
{
    for (const auto& [cellSort, cell] : m_cells) {
        cell->setState(cellSort == sort, ascending);
    }
}

CatalogSortHeaderCell* CatalogSortHeader::cell(int sort) const
{
    for (const auto& [cellSort, cell] : m_cells) {
        if (cellSort == sort) {
            return cell;
        }
    }
    return nullptr;
}

CatalogSeriesTableHeader::CatalogSeriesTableHeader(std::function<void(CatalogSeriesSort)> onSelect, QWidget* parent)
    : CatalogSortHeader(
          {
              {"sets.column_title", static_cast<int>(CatalogSeriesSort::title), std::nullopt, Qt::AlignLeading},
              {"sets.column_year", static_cast<int>(CatalogSeriesSort::yearPublished), CatalogSeriesColumns::year,
               Qt::AlignLeading},
              {"sets.column_sets", static_cast<int>(CatalogSeriesSort::setCount), CatalogSeriesColumns::sets,
               Qt::AlignTrailing},
              {"sets.column_cards", static_cast<int>(CatalogSeriesSort::cardCount), CatalogSeriesColumns::cards,
               Qt::AlignTrailing},
          },
          [onSelect = std::move(onSelect)](int sort) {
              // The wrapping lambda is never empty, so the base class's own check passes even when
              // the caller gave no callback; that case has to be caught here.
              if (onSelect) {
                  onSelect(static_cast<CatalogSeriesSort>(sort));
              }
          },
          parent)
{
    setObjectName("catalogSeriesTableHeader");
}

// The column values stand in the order of Column's fields: the series column leaves its width
// empty and gives 96 and 160 as its limits, and the last one has no sort, so it becomes a blank
// widget.
CatalogSetTableHeader::CatalogSetTableHeader(std::function<void(CatalogSetSort)> onSelect, QWidget* parent)
    : CatalogSortHeader(
          {
              {"sets.column_title", static_cast<int>(CatalogSetSort::title), std::nullopt, Qt::AlignLeading},
              {"sets.column_series", static_cast<int>(CatalogSetSort::series), std::nullopt, Qt::AlignLeading, 96, 160},
              {"sets.column_year", static_cast<int>(CatalogSetSort::yearPublished), CatalogSeriesColumns::year,
               Qt::AlignLeading},
              {"sets.column_cards", static_cast<int>(CatalogSetSort::cardCount), CatalogSeriesColumns::cards,
               Qt::AlignTrailing},
              {"", std::nullopt, editColumnWidth, Qt::AlignHCenter},
          },
          [onSelect = std::move(onSelect)](int sort) {
              if (onSelect) {
                  onSelect(static_cast<CatalogSetSort>(sort));
              }
          },
          parent)
{
    setObjectName("catalogSetTableHeader");
}

} // namespace tessavane
