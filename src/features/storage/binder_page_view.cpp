/*
 * Draws a binder page as a grid of pockets, with a picture and caption in the filled ones and a
 * number in the empty ones. The constructor sorts the records into pockets and creates one child
 * image view per filled pocket. pocketWidth() and rowHeight() set the cell sizes, and
 * pocketFrame() builds on them; placing the pictures and painting both use that frame, which keeps
 * picture and caption aligned.
 */
#include "features/storage/binder_page_view.h"

#include "features/artwork/catalog_image_view.h"
#include "features/collection/collection_record_row.h"
#include "features/storage/binder_page_geometry.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tessavane {
namespace {

// The padding applies inside each edge of a pocket; the caption spacing lies between picture and
// caption. rowHeight(), placePictures() and paintEvent() must use them alike, or the caption would
// overlap the picture.
constexpr int binderPocketPadding = 4;
constexpr int binderCaptionSpacing = 2;

int binderCaptionHeight()
{
    return QFontMetrics(TessavaneTypography::caption2()).height();
}

} // namespace

BinderPageView::BinderPageView(const CollectionLocation& location, std::vector<CollectionItemRecord> records,
                               QWidget* parent)
    : QWidget(parent)
    , m_columns(BinderPageGeometry::columnCount(location))
    , m_pockets(BinderPageGeometry::pocketCount(location))
{
    setObjectName(QStringLiteral("location.binder"));
    // Records whose slot lies outside 1 to m_pockets are not shown, and of several records in one
    // slot the first is taken. The record is copied into the map, since the parameter ends with
    // the constructor.
    for (std::int64_t pocket = 1; pocket <= m_pockets; ++pocket) {
        if (const CollectionItemRecord* record = BinderPageGeometry::pocketRecord(records, pocket)) {
            m_filled.emplace(pocket, *record);
        }
    }
    for (const auto& [pocket, record] : m_filled) {
        auto* view = new CatalogImageView(this);
        view->setObjectName(QStringLiteral("location.binder.picture"));
        view->setConfiguration(collectionRecordRowImageConfiguration(record));
        // pocketLabel() looks the record up in m_filled, which is why the map is filled completely
        // before the views are made.
        view->setAccessibleName(pocketLabel(pocket));
        m_pictures.emplace(pocket, view);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

CatalogImageView* BinderPageView::picture(std::int64_t pocket) const
{
    const auto found = m_pictures.find(pocket);
    return found == m_pictures.end() ? nullptr : found->second;
}

QString BinderPageView::pocketLabel(std::int64_t pocket) const
{
    const auto found = m_filled.find(pocket);
    return QString::fromStdString(
        BinderPageGeometry::pocketAccessibilityLabel(pocket, found == m_filled.end() ? nullptr : &found->second));
}

double BinderPageView::pocketWidth(int width) const
{
    // Three columns have two gaps between them, hence the minus one. If the rest is too narrow,
    // the minimum width wins and the row extends past the given width.
    const double free = width - static_cast<double>(spacing) * (m_columns - 1);
    return std::max<double>(minimumPocketWidth, free / m_columns);
}

// Rows count from 0 and pockets from 1: with 3 columns, row 1 covers pockets 4 to 6. The ordered
// map finds the first filled pocket from 4 on, and if that lies beyond 6 the row is empty and
// takes the minimum height.
int BinderPageView::rowHeight(int width, std::int64_t row) const
{
    const auto first = row * m_columns + 1;
    const auto last = std::min<std::int64_t>(first + m_columns - 1, m_pockets);
    const auto filled = m_filled.lower_bound(first);
    if (filled == m_filled.end() || filled->first > last) {
        return minimumPocketHeight;
    }
    const double pictureWidth = std::max(0.0, pocketWidth(width) - 2 * binderPocketPadding);
    // Pictures are 7 high for 5 wide. A pocket 108 wide leaves 100 for the picture, so the content
    // is 140 + 2 + 8 plus the caption height.
    const int content = static_cast<int>(pictureWidth * 7.0 / 5.0) + binderCaptionSpacing + binderCaptionHeight() +
                        2 * binderPocketPadding;
    return std::max(minimumPocketHeight, content);
}

int BinderPageView::heightForWidth(int width) const
{
    // Rounds up so that a partly filled last row counts. A layout of 3 columns and 0 rows has one
    // pocket, and (1 + 2) / 3 gives one row.
    const std::int64_t rows = (m_pockets + m_columns - 1) / m_columns;
    int height = 0;
    for (std::int64_t row = 0; row < rows; ++row) {
        height += rowHeight(width, row) + (row > 0 ? spacing : 0);
    }
    return height;
}

QSize BinderPageView::sizeHint() const
{
    const int width = std::max(this->width(), 360);
    return QSize(width, heightForWidth(width));
}

QSize BinderPageView::minimumSizeHint() const
{
    // The width at which each column has just its minimum, so that pocketWidth() does not have to
    // exceed the space given.
    const int width = m_columns * minimumPocketWidth + (m_columns - 1) * spacing;
    return QSize(width, heightForWidth(width));
}

// Pocket 5 in 3 columns has index 4, so it sits in row 1, column 1. The rows above are added up
// one by one because filled and empty rows can differ in height.
QRect BinderPageView::pocketFrame(std::int64_t pocket) const
{
    const std::int64_t index = pocket - 1;
    const std::int64_t row = index / m_columns;
    const std::int64_t column = index % m_columns;
    int top = 0;
    for (std::int64_t above = 0; above < row; ++above) {
        top += rowHeight(width(), above) + spacing;
    }
    const double cell = pocketWidth(width());
    // Computed from the unrounded cell width, so rounding errors do not add up across the columns.
    const int left = static_cast<int>(column * (cell + spacing));
    return QRect(left, top, static_cast<int>(cell), rowHeight(width(), row));
}

void BinderPageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePictures();
}

void BinderPageView::placePictures()
{
    const int caption = binderCaptionHeight();
    for (const auto& [pocket, view] : m_pictures) {
        const QRect frame = pocketFrame(pocket).adjusted(binderPocketPadding, binderPocketPadding, -binderPocketPadding,
                                                         -binderPocketPadding);
        // Leaves the strip at the bottom free for the caption that paintEvent() draws. In the 108
        // wide pocket above, this gives the picture back its height of 140 if the row is no taller
        // than its content.
        view->setGeometry(frame.adjusted(0, 0, 0, -(caption + binderCaptionSpacing)));
    }
}

void BinderPageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont numberFont = TessavaneTypography::body();
    const QFont captionFont = TessavaneTypography::caption2();
    // Only the pockets in the area being painted are drawn.
    for (std::int64_t pocket = 1; pocket <= m_pockets; ++pocket) {
        const QRect frame = pocketFrame(pocket);
        // Pocket tops never decrease with the number, so the first one below the painted area ends
        // the loop. Pockets above or beside it are merely skipped.
        if (frame.top() > event->rect().bottom()) {
            break;
        }
        if (!frame.intersects(event->rect())) {
            continue;
        }
        QPainterPath shape;
        shape.addRoundedRect(QRectF(frame), 8, 8);
        painter.fillPath(shape, TessavaneColor::surface());
        const auto filled = m_filled.find(pocket);
        if (filled == m_filled.end()) {
            painter.setFont(numberFont);
            painter.setPen(TessavaneColor::textMuted());
            painter.drawText(frame, Qt::AlignCenter, QString::number(pocket));
            continue;
        }
        // Only the caption is drawn here; the picture is a child widget, which Qt paints on top of
        // its parent.
        const int caption = binderCaptionHeight();
        const QRect text(frame.left() + binderPocketPadding, frame.bottom() - binderPocketPadding - caption,
                         frame.width() - 2 * binderPocketPadding, caption);
        painter.setFont(captionFont);
        painter.setPen(TessavaneColor::textPrimary());
        painter.drawText(
            text, Qt::AlignHCenter | Qt::AlignVCenter,
            QFontMetrics(captionFont)
                .elidedText(QString::fromStdString(filled->second.cardName), Qt::ElideRight, text.width()));
    }
}

} // namespace tessavane
