#include "features/owned_copies/owned_copy_row.h"

#include "features/artwork/catalog_image_view.h"
#include "features/collection/collection_record_row.h"
#include "foundation/localization/l10n.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tessavane {

namespace OwnedCopyRowTexts {

std::string copyLabel(int index)
{
    return L10n::resolved("accessibility.copy_n", "Copy %lld", {std::int64_t{index} + 1});
}

std::string conditionLine(const CollectionItemRecord& record)
{
    if (!record.item.isGraded) {
        return record.conditionName ? *record.conditionName : L10n::text("collection.raw");
    }
    std::string line;
    for (const auto& part : {record.item.grade, record.conditionName}) {
        if (!part) {
            continue;
        }
        if (!line.empty()) {
            line += " \u00B7 ";
        }
        line += *part;
    }
    return line;
}

std::string storageLine(const CollectionItemRecord& record)
{
    return record.locationPath.empty() ? L10n::text("collection.storage") : record.locationPath;
}

} // namespace OwnedCopyRowTexts

namespace {

QLabel* ownedCopyRowText(const std::string& text, const QFont& font, QColor (*color)(), const char* name,
                         QWidget* parent)
{
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    followBrandTextColor(label, color);
    return label;
}

} // namespace

OwnedCopyRow::OwnedCopyRow(const CollectionItemRecord& record, int index,
                           std::function<void(const CollectionItemID&)> open, QWidget* parent,
                           std::shared_ptr<const CatalogImageLoading> loading)
    : QWidget(parent)
    , m_itemID(record.id())
    , m_open(std::move(open))
{
    setObjectName(QStringLiteral("ownedCopies.row"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);

    auto* picture = new CatalogImageView(this, std::move(loading));
    picture->setObjectName(QStringLiteral("ownedCopies.row.picture"));
    // The list's thumbnail: 360 pixels at most for a 44-point picture.
    picture->setConfiguration(collectionRecordRowImageConfiguration(record));
    picture->setFixedSize(pictureWidth, static_cast<int>(std::lround(pictureWidth * 7.0 / 5.0)));
    row->addWidget(picture, 0, Qt::AlignVCenter);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(6);
    QFont label = TessavaneTypography::caption();
    label.setWeight(QFont::DemiBold);
    const std::string copy = OwnedCopyRowTexts::copyLabel(index);
    const std::string condition = OwnedCopyRowTexts::conditionLine(record);
    const std::string storage = OwnedCopyRowTexts::storageLine(record);
    QFont footnote = TessavaneTypography::caption();
    lines->addWidget(ownedCopyRowText(copy, label, &TessavaneColor::accentCaption, "ownedCopies.row.copy", this));
    lines->addWidget(ownedCopyRowText(condition, TessavaneTypography::body(), &TessavaneColor::textPrimary,
                                      "ownedCopies.row.condition", this));
    lines->addWidget(
        ownedCopyRowText(storage, footnote, &TessavaneColor::textSecondary, "ownedCopies.row.storage", this));
    row->addLayout(lines, 1);
    setAccessibleName(QString::fromStdString(copy + ", " + condition + ", " + storage));
}

void OwnedCopyRow::open()
{
    if (m_open) {
        m_open(m_itemID);
    }
}

void OwnedCopyRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        open();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void OwnedCopyRow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        open();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OwnedCopyRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (hasFocus() || underMouse()) {
        QColor highlight = TessavaneColor::accent();
        highlight.setAlphaF(hasFocus() ? 0.16 : 0.08);
        painter.fillRect(rect(), highlight);
    }
    QColor line = TessavaneColor::border();
    painter.setPen(line);
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}

} // namespace tessavane
