/*
 * Stacks two contact entries, each a caption over a mail link, and keeps the captions in the
 * theme's secondary text colour. The constructor builds both through one helper and then colours
 * them; a later palette or style change runs the same colouring again. The captions are found by
 * the object name "label" that the helper sets, so both places must agree on it.
 */
#include "features/install/official_contact_links.h"

#include "services/license/product_legal.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace tessavane {
namespace {

QWidget* officialContactLinksEntry(const char* labelKey, std::string_view address, const std::string& mailto,
                                   QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(labelKey);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* label = new QLabel(localizedText(labelKey), widget);
    label->setObjectName("label");
    label->setFont(TessavaneTypography::caption());
    const QString text = QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size()));
    // Both values are escaped because the label parses them as rich text. They go into one arg()
    // call, so a percent escape in the mail link, such as "%20", is not taken for a place marker.
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                .arg(QString::fromStdString(mailto).toHtmlEscaped(), text.toHtmlEscaped()),
                            widget);
    link->setObjectName("link");
    link->setTextFormat(Qt::RichText);
    link->setOpenExternalLinks(true);
    link->setAccessibleName(label->text() + QLatin1Char(' ') + text);
    layout->addWidget(label);
    layout->addWidget(link);
    return widget;
}

} // namespace

OfficialContactLinks::OfficialContactLinks(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("officialContactLinks");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(officialContactLinksEntry("license.support_email", ProductContact::supportAddress,
                                                ProductContact::supportMailto(), this));
    layout->addWidget(officialContactLinksEntry("license.privacy_email", ProductContact::privacyAddress,
                                                ProductContact::privacyMailto(), this));
    applyColors();
}

void OfficialContactLinks::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        applyColors();
    }
}

void OfficialContactLinks::applyColors()
{
    // Setting a child's palette sends the change event to that child, not to this widget, so
    // changeEvent() is not entered again from here.
    for (auto* label : findChildren<QLabel*>("label")) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, TessavaneColor::textSecondary());
        label->setPalette(palette);
    }
}

} // namespace tessavane
