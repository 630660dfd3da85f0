/*
 * Supplies the small widgets and formatted texts that analytics sections are assembled from, and
 * the hand-over of a collection query to the page's route. Widgets are usually built without a
 * parent and then placed in a column or row, whose layout adopts them, so ownership follows the
 * nesting. Colours are passed as functions rather than values and handed to the theme helper
 * together with the widget. Amounts and fractions that yield no text fall back to one shared dash.
 */
#include "features/analytics/analytics_section_context.h"

#include "features/analytics/analytics_fonts.h"
#include "features/analytics/analytics_panel.h"
#include "features/analytics/analytics_pressable_widget.h"
#include "foundation/money/money_formatter.h"
#include "models/pricing/pricing_page_query.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace tessavane {
namespace {

// Adds no behaviour of its own: the action and the identifier go straight to the base, which
// handles the press.
class SectionPressableRow final : public AnalyticsPressableWidget {
public:
    SectionPressableRow(std::function<void()> action, const std::optional<std::string>& identifier, QWidget* parent)
        : AnalyticsPressableWidget(std::move(action), identifier, parent)
    {
    }
};

} // namespace

void AnalyticsSectionContext::openCollection(const std::optional<CollectionQuery>& query) const
{
    // The model is only tested, not used: while there is none, a press leads nowhere even if a
    // route is set.
    if (query && model && route) {
        route(AnalyticsDrillDown{*query});
    }
}

namespace AnalyticsSectionParts {

QWidget* panel(std::string_view titleKey, QWidget* accessory, QWidget* content, QWidget* parent)
{
    auto* made = new AnalyticsPanel(titleKey, accessory, content, parent);
    made->setObjectName(QStringLiteral("analytics.panel.") + QString::fromUtf8(titleKey.data(), titleKey.size()));
    return made;
}

QWidget* column(const std::vector<QWidget*>& widgets, int spacing, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* widget : widgets) {
        if (widget) {
            // Adding a widget to the layout makes the holder its parent, so callers may pass
            // widgets that have none and need not delete them.
            layout->addWidget(widget);
        }
    }
    return holder;
}

QWidget* row(const std::vector<QWidget*>& widgets, int spacing, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* widget : widgets) {
        if (widget) {
            layout->addWidget(widget, 0, Qt::AlignVCenter);
        } else {
            // A null is meaningful here, unlike in a column: a trailing one packs the widgets at
            // the leading edge.
            layout->addStretch(1);
        }
    }
    return holder;
}

QLabel* text(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Left to itself a label detects rich text, so a name containing markup characters could be
    // rendered instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    followBrandTextColor(label, color);
    return label;
}

QWidget* linkButton(const QString& title, std::function<void()> action, QColor (*color)(), QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(AnalyticsFonts::captionSemibold());
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    followBrandTextColor(button, color);
    // The button is the context object, so the connection and its copy of the action go away with
    // it. An empty action makes the press do nothing.
    QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] {
        if (action) {
            action();
        }
    });
    return button;
}

QWidget* pressable(QWidget* content, std::function<void()> action, const std::optional<std::string>& identifier,
                   QWidget* parent)
{
    auto* button = new SectionPressableRow(std::move(action), identifier, parent);
    auto* layout = new QVBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(button);
    // Mouse events pass through the content and its children to the button, so a press anywhere on
    // it runs the action. Controls inside the content therefore get no mouse input. The content
    // must not be null.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(content);
    return button;
}

void discard(QWidget* widget)
{
    if (!widget) {
        return;
    }
    widget->hide();
    // Without a parent the widget is no longer deleted along with the page; the deferred delete
    // alone frees it, once control is back in the event loop.
    widget->setParent(nullptr);
    widget->deleteLater();
}

BrandColor changeColor(const Decimal& change)
{
    // No change counts as success: -0.01 takes the error colour, 0 and 0.01 the success colour.
    return change < Decimal(0) ? BrandColor(&TessavaneColor::error) : BrandColor(&TessavaneColor::success);
}

QString money(const std::optional<Decimal>& amount, const std::string& currency)
{
    return QString::fromStdString(PricingPageQuery::moneyText(amount, currency).value_or(std::string(dash)));
}

QString percent(const std::optional<Decimal>& fraction)
{
    return QString::fromStdString(MoneyFormatter::percent(fraction).value_or(std::string(dash)));
}

QString count(std::int64_t value)
{
    // The number is written without regard to the locale, so 12345 has no group separator.
    return QString::number(value);
}

QWidget* compactValue(std::string_view labelKey, const std::optional<QString>& value, QWidget* parent)
{
    auto* block = column({}, 2, parent);
    // The cast holds only because column gives its holder a vertical box layout; changing that
    // layout there breaks this line.
    auto* layout = static_cast<QVBoxLayout*>(block->layout());
    layout->addWidget(text(localizedText(labelKey), AnalyticsFonts::caption2(), &TessavaneColor::textMuted, block));
    layout->addWidget(text(value.value_or(QString::fromUtf8(dash.data(), static_cast<int>(dash.size()))),
                           AnalyticsFonts::captionSemibold(), &TessavaneColor::textPrimary, block));
    // Expanding sideways lets several of these blocks in one row share its width.
    block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return block;
}

QString percentOfDouble(double fraction)
{
    return percent(Decimal::fromDouble(fraction));
}

QString dateText(Timestamp date, bool withTime)
{
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    // The instant is converted to local time before the date is taken, so 23:30 UTC shows the next
    // day in a zone one hour ahead.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(milliseconds);
    const QLocale locale;
    return withTime ? locale.toString(local, QLocale::ShortFormat)
                    : locale.toString(local.date(), QLocale::ShortFormat);
}

} // namespace AnalyticsSectionParts

} // namespace tessavane
