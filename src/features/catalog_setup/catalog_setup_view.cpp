/*
 * Lays out the setup screen once and then keeps it in step with its view model. Showing the widget
 * starts the model's sequence; each changed signal leads to a refresh of texts, progress and
 * buttons, and a click goes back to the model as an action. The model's dismiss request ends in
 * the replaceable dismiss function. The labels, bars and button column exist only when the model
 * is available, so refreshing depends on that.
 */
#include "features/catalog_setup/catalog_setup_view.h"

#include "ui/buttons/tz_buttons.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace tessavane {
namespace {

constexpr int columnSpacing = 24;
// The determinate bar's steps; bytes would overflow its integer range.
constexpr int catalogSetupViewBarSteps = 1000;

QLabel* textLabel(QFont font, QColor (*colour)(), QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(font);
    followBrandTextColor(label, colour);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    // Plain text keeps Qt from detecting markup in a text and rendering it as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QProgressBar* progressBar(const char* identifier, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(identifier);
    bar->setTextVisible(false);
    followBrandColor(bar, QPalette::Highlight, &TessavaneColor::accent);
    return bar;
}

} // namespace

CatalogSetupView::CatalogSetupView(CatalogSetupViewModel::Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_model(new CatalogSetupViewModel(std::move(environment), this))
    , m_dismiss([this] { window()->close(); })
{
    setObjectName("catalog.setup.progress");
    setWindowTitle(localizedText("welcome.set_up_catalog"));
    // Returning here leaves the view without a layout and its element pointers null. No signal is
    // connected, so refresh never runs; the show and resize handlers still do, and they cope
    // because start returns at once and the height fitting checks for a layout.
    if (!m_model->isAvailable()) {
        return;
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(columnSpacing, columnSpacing, columnSpacing, columnSpacing);
    column->setSpacing(columnSpacing);
    column->addStretch(1);
    m_title = textLabel(TessavaneTypography::title2(), &TessavaneColor::textPrimary, this);
    m_message = textLabel(TessavaneTypography::body(), &TessavaneColor::textSecondary, this);
    m_indeterminate = progressBar("catalog.setup.indeterminate", this);
    // The empty range gives this bar its busy display. A second bar carries the measured progress,
    // so neither has to switch its range.
    m_indeterminate->setRange(0, 0);
    m_bar = progressBar("catalog.setup.download.bar", this);
    m_bar->setRange(0, catalogSetupViewBarSteps);
    QFont percentFont = TessavaneTypography::callout();
    m_percent = textLabel(percentFont, &TessavaneColor::textMuted, this);
    m_percent->setObjectName("catalog.setup.download.percent");
    // The buttons get a layout of their own, so that they can be replaced without touching the
    // texts and bars above.
    m_buttonColumn = new QVBoxLayout();
    m_buttonColumn->setSpacing(columnSpacing);
    for (QWidget* element :
         {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_message), static_cast<QWidget*>(m_indeterminate),
          static_cast<QWidget*>(m_bar), static_cast<QWidget*>(m_percent)}) {
        column->addWidget(element);
    }
    column->addLayout(m_buttonColumn);
    column->addStretch(1);

    connect(m_model, &CatalogSetupViewModel::changed, this, &CatalogSetupView::refresh);
    connect(m_model, &CatalogSetupViewModel::dismissRequested, this, [this] {
        // Read when the request arrives, so a function set after construction is used, and an
        // empty one means that nothing closes.
        if (m_dismiss) {
            m_dismiss();
        }
    });
    refresh();
}

void CatalogSetupView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show event comes each time the view is shown, but the model runs its sequence for the
    // first one only. The task is detached because an event handler cannot await it.
    detached(m_model->start(), "start the catalog setup");
}

void CatalogSetupView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), TessavaneColor::background());
}

void CatalogSetupView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitHeightToContent();
}

void CatalogSetupView::fitHeightToContent()
{
    // The wrapped labels need more height as the width shrinks, so the minimum is computed for the
    // current width. It depends on the width alone, so a resize that merely adds height arrives at
    // the same value again.
    if (layout() != nullptr && layout()->hasHeightForWidth()) {
        setMinimumHeight(layout()->totalHeightForWidth(width()));
    }
}

void CatalogSetupView::refresh()
{
    m_title->setText(m_model->title());
    m_message->setText(m_model->message());
    const auto kind = m_model->progressKind();
    // At most one of the two bars is visible; a phase without progress hides both.
    m_indeterminate->setVisible(kind == CatalogSetupViewModel::ProgressKind::indeterminate);
    m_bar->setVisible(kind == CatalogSetupViewModel::ProgressKind::determinate);
    const std::optional<QString> percent = m_model->percentText();
    m_percent->setVisible(percent.has_value());
    if (kind == CatalogSetupViewModel::ProgressKind::determinate) {
        const auto [received, total] = m_model->progressValues();
        // The determinate kind guarantees a total of at least 1. With 512 of 2048 bytes received
        // the share is 0.25, which sets step 250.
        m_bar->setValue(static_cast<int>(std::floor(received / total * catalogSetupViewBarSteps)));
    }
    if (percent) {
        m_percent->setText(*percent);
    }
    rebuildButtons();
    fitHeightToContent();
}

void CatalogSetupView::rebuildButtons()
{
    const std::vector<CatalogSetupViewModel::Button> buttons = m_model->buttons();
    std::vector<CatalogSetupViewModel::ButtonAction> actions;
    for (const auto& button : buttons) {
        actions.push_back(button.action);
    }
    // Progress changes refresh the screen often while the actions stay the same. Keeping the
    // existing widgets then preserves their focus and pressed state. Comparing actions is enough
    // because the model gives each action one fixed title and rank.
    if (actions == m_shownButtons) {
        return;
    }
    m_shownButtons = actions;
    while (QLayoutItem* item = m_buttonColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& button : buttons) {
        const QString title = localizedText(button.titleKey);
        TzButtonBase* widget = button.primary ? static_cast<TzButtonBase*>(new TzPrimaryButton(title))
                                              : static_cast<TzButtonBase*>(new TzSecondaryButton(title));
        widget->setProperty("titleKey", QString::fromUtf8(button.titleKey));
        const auto action = button.action;
        // The action is copied into the handler, since the list it comes from ends with this
        // function.
        connect(widget, &QPushButton::clicked, m_model, [this, action] { m_model->trigger(action); });
        m_buttonColumn->addWidget(widget);
    }
}

} // namespace tessavane
