/*
 * Builds the padded card container and the rows stacked in it: wrapped labels, label and value
 * pairs, symbol titles, busy rows and a checkbox with clickable text. The row builders turn
 * localization keys into finished widgets, which the caller then adds to a card or another layout.
 * They hold no link to any model, so a caller that needs a live row updates or replaces it itself.
 * Only the checkbox row reacts to input, through an event filter on its labels.
 */
#include "features/portability/personal_data_purge_card.h"

#include "foundation/localization/localized_format.h"
#include "ui/accessibility/accessible_role.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tessavane {

PersonalDataPurgeCard::PersonalDataPurgeCard(std::optional<std::string_view> titleKey, QWidget* parent)
    : TessavaneSurface(&TessavaneColor::surface, 12, false, parent)
    , m_content(new QVBoxLayout(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_content->setContentsMargins(16, 16, 16, 16);
    m_content->setSpacing(12);
    if (titleKey) {
        m_title = PersonalDataPurgeRows::heading(localizedText(*titleKey), TessavaneTypography::headline(), this);
        m_content->addWidget(m_title);
    }
}

// Adding to the layout also makes the card the row's parent, so the card deletes it, even when it
// was built without a parent.
void PersonalDataPurgeCard::addRow(QWidget* row)
{
    m_content->addWidget(row);
}

namespace PersonalDataPurgeRows {

QLabel* text(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent)
{
    QLabel* label = desktopBrandLabel(text, font, color, parent);
    label->setWordWrap(true);
    // Plain text keeps Qt from reading markup in a string: a file name such as "<b>x" appears as
    // written.
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return label;
}

QLabel* heading(const QString& text, const QFont& font, QWidget* parent)
{
    // The qualified name is required: the parameter `text` hides the function of the same name in
    // this scope.
    QLabel* label = PersonalDataPurgeRows::text(text, font, &TessavaneColor::textPrimary, parent);
    setAccessibleRole(*label, QAccessible::Heading);
    return label;
}

QString countText(std::int64_t count)
{
    return QString::fromStdString(formatLocalizedInteger(count));
}

namespace {

// Shared by the count and yes/no rows. The label takes all the spare width and wraps, while the
// value keeps its own width at the right edge. The text is fixed when the row is built.
QWidget* purgeLabelledValueRow(std::string_view labelKey, const QString& value, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    const QString title = localizedText(labelKey);
    QLabel* label = text(title, TessavaneTypography::body(), &TessavaneColor::textPrimary, row);
    label->setObjectName(QStringLiteral("label"));
    QLabel* shown = desktopBrandLabel(value, TessavaneTypography::body(), &TessavaneColor::textSecondary, row);
    shown->setObjectName(QStringLiteral("value"));
    // A minimum width gives short values such as "3" and "12" columns of the same size from row to
    // row.
    shown->setMinimumWidth(48);
    shown->setAlignment(Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(label, 1, Qt::AlignTop);
    layout->addWidget(shown, 0, Qt::AlignTop);
    // Label and value are joined for screen readers: "Cards" with "12" becomes "Cards, 12".
    row->setAccessibleName(title + QStringLiteral(", ") + value);
    return row;
}

} // namespace

QWidget* countRow(std::string_view labelKey, std::int64_t count, QWidget* parent)
{
    return purgeLabelledValueRow(labelKey, countText(count), parent);
}

QWidget* yesNoRow(std::string_view labelKey, bool value, QWidget* parent)
{
    return purgeLabelledValueRow(labelKey, localizedText(value ? "personal_data.yes" : "personal_data.no"), parent);
}

QWidget* symbolRow(std::string_view titleKey, std::string_view symbol, QColor (*symbolColor)(), QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* icon = new QLabel(row);
    icon->setObjectName(QStringLiteral("symbol"));
    // The colour function is called once, here, so the pixmap keeps the colour that was current
    // when the row was built.
    icon->setPixmap(symbolPixmap(symbol, 16, symbolColor()));
    icon->setAccessibleName(QString());
    // Clicks on the icon pass through to the widget beneath it.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    QLabel* title = text(localizedText(titleKey), TessavaneTypography::body(), &TessavaneColor::textPrimary, row);
    title->setObjectName(QStringLiteral("title"));
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(title, 1);
    row->setAccessibleName(title->text());
    return row;
}

QWidget* progressRow(std::string_view textKey, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* spinner = new QProgressBar(row);
    // An equal minimum and maximum of zero puts a QProgressBar into its busy state, which shows
    // activity without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(48, 8);
    layout->addWidget(spinner, 0, Qt::AlignVCenter);
    layout->addWidget(text(localizedText(textKey), TessavaneTypography::body(), &TessavaneColor::textSecondary, row), 1,
                      Qt::AlignVCenter);
    return row;
}

} // namespace PersonalDataPurgeRows

PersonalDataPurgeCheckRow::PersonalDataPurgeCheckRow(std::string_view titleKey,
                                                     std::optional<std::string_view> detailKey, QWidget* parent)
    : QWidget(parent)
    , m_box(new QCheckBox(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* labels = new QVBoxLayout;
    labels->setContentsMargins(0, 0, 0, 0);
    labels->setSpacing(4);
    const QString title = localizedText(titleKey);
    QLabel* titleLabel =
        PersonalDataPurgeRows::text(title, TessavaneTypography::body(), &TessavaneColor::textPrimary, this);
    // A QLabel emits no clicked signal, so the row watches the label's mouse events itself. The
    // detail label below gets the same filter.
    titleLabel->installEventFilter(this);
    labels->addWidget(titleLabel);
    m_box->setAccessibleName(title);
    if (detailKey) {
        const QString detail = localizedText(*detailKey);
        QLabel* detailLabel =
            PersonalDataPurgeRows::text(detail, TessavaneTypography::caption(), &TessavaneColor::textSecondary, this);
        detailLabel->installEventFilter(this);
        labels->addWidget(detailLabel);
        m_box->setAccessibleDescription(detail);
    }
    layout->addWidget(m_box, 0, Qt::AlignTop);
    layout->addLayout(labels, 1);
}

// Turns a left-button release on either label into a click of the checkbox. Other events, and
// releases while the row is disabled, go on to the base class.
bool PersonalDataPurgeCheckRow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        isEnabled()) {
        // click() emits both clicked and toggled, as a press on the box does. setChecked() would
        // emit only toggled and miss handlers that listen for clicked, as the category boxes'
        // handlers do.
        m_box->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tessavane
