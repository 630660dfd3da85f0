/*
 * Shows a title and the current choice on a painted surface and opens a menu below it on a left
 * click. Entries are added through addEntry() after construction, and a chosen one runs its action
 * through its triggered signal. The selection text is set in the constructor and not touched
 * again, so choosing an entry does not update it here.
 */
#include "features/analytics/analytics_menu_control.h"

#include "features/analytics/analytics_fonts.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace tessavane {

AnalyticsMenuControl::AnalyticsMenuControl(std::string_view titleKey, const std::optional<QString>& selectionTitle,
                                           QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(localizedText(titleKey), this))
    , m_selection(new QLabel(selectionTitle.value_or(localizedText("intelligence.filter_all")), this))
    , m_menu(new QMenu(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_title->setFont(AnalyticsFonts::captionSemibold());
    m_title->setTextFormat(Qt::PlainText);
    followBrandTextColor(m_title, &TessavaneColor::textPrimary);
    m_selection->setFont(AnalyticsFonts::caption());
    m_selection->setTextFormat(Qt::PlainText);
    followBrandTextColor(m_selection, &TessavaneColor::textSecondary);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(6);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    row->addWidget(m_selection, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void AnalyticsMenuControl::addEntry(const QString& title, std::function<void()> action)
{
    QAction* entry = m_menu->addAction(title);
    connect(entry, &QAction::triggered, this, [action = std::move(action)] {
        // Calling an empty function would throw, so an entry without an action does nothing when
        // chosen.
        if (action) {
            action();
        }
    });
}

QString AnalyticsMenuControl::title() const
{
    return m_title->text();
}

QString AnalyticsMenuControl::selectionText() const
{
    return m_selection->text();
}

void AnalyticsMenuControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTessavaneSurface(painter, QRectF(rect()), TessavaneColor::surfaceElevated(), 8, false);
}

void AnalyticsMenuControl::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt keeps sending mouse events to the widget that was pressed, so the release may lie outside
    // it. The test lets the user cancel by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // The menu's top left corner goes to the control's bottom left one, in global coordinates.
        // popup() returns at once, without waiting for a choice.
        m_menu->popup(mapToGlobal(QPoint(0, height())));
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace tessavane
