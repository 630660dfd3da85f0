#include "features/analytics/analytics_action_controls.h"

#include "features/analytics/analytics_control_id.h"
#include "features/analytics/analytics_fonts.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/theme_controller.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

namespace tessavane {

AnalyticsActionLink::AnalyticsActionLink(std::string_view titleKey, std::function<void()> action,
                                         const std::optional<std::string>& identifier, QWidget* parent)
    : QPushButton(localizedText(titleKey), parent)
{
    setFlat(true);
    setFont(AnalyticsFonts::captionSemibold());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0px; background: transparent; }"));
    AnalyticsControlID::apply(*this, identifier);
    if (action) {
        connect(this, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    }
    followBrandButtonTextColor(this, &TessavaneColor::accent);
}

AnalyticsActionMenu::AnalyticsActionMenu(const std::optional<std::string>& identifier, QWidget* parent)
    : QToolButton(parent)
    , m_menu(new QMenu(this))
{
    setMenu(m_menu);
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFixedSize(44, 28);
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    setAccessibleName(localizedText("desktop.more_actions"));
    setToolTip(accessibleName());
    AnalyticsControlID::apply(*this, identifier);
    connect(&ThemeController::instance(), &ThemeController::effectiveSchemeChanged, this, [this] { restyle(); });
    restyle();
}

QAction* AnalyticsActionMenu::addEntry(std::string_view titleKey, std::function<void()> action,
                                       const std::optional<std::string>& identifier)
{
    QAction* entry = m_menu->addAction(localizedText(titleKey));
    if (identifier && !identifier->empty()) {
        entry->setObjectName(QString::fromStdString(*identifier));
    }
    if (action) {
        connect(entry, &QAction::triggered, this, [action = std::move(action)] { action(); });
    }
    return entry;
}

std::vector<QAction*> AnalyticsActionMenu::entries() const
{
    const auto actions = m_menu->actions();
    return {actions.begin(), actions.end()};
}

void AnalyticsActionMenu::restyle()
{
    setIcon(QIcon(symbolPixmap("ellipsis.circle", 16, TessavaneColor::accent())));
    setIconSize(QSize(16, 16));
}

AnalyticsPressableRow::AnalyticsPressableRow(QWidget* content, std::function<void()> action,
                                             const std::optional<std::string>& identifier, QWidget* parent)
    : AnalyticsPressableWidget(std::move(action), identifier, parent)
    , m_content(content)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    content->setParent(this);
    // Clicks on the content reach the row.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(content);
    if (isButton()) {
        setCursor(Qt::PointingHandCursor);
    }
}

QLabel* analyticsPlainLabel(const QString& text, const QFont& font, QColor (*colour)(), bool wraps, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setWordWrap(wraps);
    followBrandTextColor(label, colour);
    return label;
}

QWidget* analyticsNameAndFigure(const QString& name, const QFont& nameFont, QColor (*nameColour)(),
                                const QString& figure, const QFont& figureFont, QColor (*figureColour)(),
                                QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(analyticsPlainLabel(name, nameFont, nameColour, false, line), 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(analyticsPlainLabel(figure, figureFont, figureColour, false, line), 0, Qt::AlignVCenter);
    return line;
}

} // namespace tessavane
