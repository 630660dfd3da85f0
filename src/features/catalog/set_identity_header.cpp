/*
 * Shows a set's logo and text lines and switches between a row and a stack by the width at hand.
 * The constructor builds the text lines once; setState() then fills, shows or hides them and
 * creates or deletes the logo as a set comes or goes. Both setState() and resizeEvent() end in
 * arrange(), since either new text or a new width can change which layout fits.
 */
#include "features/catalog/set_identity_header.h"

#include "features/artwork/catalog_logo_artwork.h"
#include "foundation/localization/l10n.h"
#include "foundation/time/date_display_format.h"
#include "ui/accessibility/accessible_role.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QBoxLayout>
#include <QLabel>

#include <algorithm>

namespace tessavane {
namespace {

// The logo width and the row spacing also enter the width test in arrange(), so changing them
// moves the point where the header stacks.
constexpr int setLogoWidth = 140;
constexpr int setLogoHeight = 72;
constexpr int setHeaderRowSpacing = 12;
constexpr int setHeaderStackSpacing = 8;

QLabel* setHeaderLine(const QFont& font, QColor (*color)(), QWidget* parent)
{
    return desktopBrandLabel(QString(), font, color, parent);
}

} // namespace

SetIdentityHeader::SetIdentityHeader(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("setDetails.header"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(setHeaderRowSpacing);

    m_text = new QWidget(this);
    auto* text = new QVBoxLayout(m_text);
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(4);
    m_title = setHeaderLine(TessavaneTypography::title(), &TessavaneColor::textPrimary, m_text);
    m_title->setObjectName(QStringLiteral("setDetails.header.title"));
    // At most two lines.
    m_title->setMaximumHeight(2 * QFontMetrics(TessavaneTypography::title()).lineSpacing());
    setAccessibleRole(*m_title, QAccessible::Heading);
    m_series = setHeaderLine(TessavaneTypography::callout(), &TessavaneColor::textSecondary, m_text);
    m_series->setWordWrap(false);
    // With the horizontal size hint ignored, a long series name on its single line cannot force
    // the header wider.
    m_series->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_release = setHeaderLine(TessavaneTypography::caption(), &TessavaneColor::textMuted, m_text);
    m_localEdits = setHeaderLine(TessavaneTypography::caption2(), &TessavaneColor::textMuted, m_text);
    m_localEdits->setText(localizedText("sets.local_edits"));
    m_status = setHeaderLine(TessavaneTypography::caption(), &TessavaneColor::textSecondary, m_text);
    m_error = setHeaderLine(TessavaneTypography::caption(), &TessavaneColor::error, m_text);
    // The order here is the order of the lines from top to bottom.
    for (QLabel* line : {m_title, m_series, m_release, m_localEdits, m_status, m_error}) {
        text->addWidget(line);
    }
    m_layout->addWidget(m_text, 1);
    // Runs last because it uses the labels and the layout made above. It puts the header in its
    // state without a set, with the optional lines hidden.
    setState(std::nullopt, false, std::nullopt, std::nullopt);
}

QString SetIdentityHeader::releaseLine(const std::optional<ExpansionSet>& set)
{
    const std::string date = set && set->releaseDate ? DateDisplayFormat::abbreviatedDate(*set->releaseDate)
                                                     : L10n::text("catalog.unknown_release");
    return localizedText("catalog.released") + QStringLiteral(": ") + QString::fromStdString(date);
}

void SetIdentityHeader::setState(const std::optional<ExpansionSet>& set, bool isResyncing,
                                 const std::optional<std::string>& status, const std::optional<std::string>& error)
{
    // The logo exists only while there is a set. Index 0 puts it before the text, which is left in
    // a row and on top in a stack. After deletion the pointer must be cleared, as arrange() and
    // logo() rely on it.
    if (set && !m_logo) {
        m_logo = new CatalogLogoArtwork(this);
        m_logo->setObjectName(QStringLiteral("setDetails.header.logo"));
        m_logo->setFixedSize(setLogoWidth, setLogoHeight);
        m_layout->insertWidget(0, m_logo, 0, Qt::AlignCenter);
    } else if (!set && m_logo) {
        delete m_logo;
        m_logo = nullptr;
    }
    if (m_logo) {
        m_logo->setConfiguration(CatalogLogoArtworkConfiguration::setLogo(*set));
    }
    m_title->setText(set ? QString::fromStdString(set->name) : QString());
    m_series->setText(set ? QString::fromStdString(set->seriesName) : QString());
    m_series->setVisible(set && !set->seriesName.empty());
    m_release->setText(releaseLine(set));
    m_localEdits->setVisible(set && set->hasLocalOverrides);
    if (isResyncing) {
        m_status->setText(localizedText("sets.resyncing"));
    } else {
        m_status->setText(status ? QString::fromStdString(*status) : QString());
    }
    m_status->setVisible(isResyncing || status);
    m_error->setText(error ? QString::fromStdString(*error) : QString());
    m_error->setVisible(error.has_value());
    // Must follow the text and visibility changes above, because the width test measures the lines
    // as they now stand.
    arrange(width());
}

bool SetIdentityHeader::isStacked() const
{
    return m_layout->direction() == QBoxLayout::TopToBottom;
}

void SetIdentityHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(width());
}

// Measures the widest line as if it were not wrapped. It asks isHidden() and not isVisible(),
// since isVisible() is false for every line until the header itself is on screen, which would give
// a width of 0.
int SetIdentityHeader::textNaturalWidth() const
{
    int widest = 0;
    for (const QLabel* line : {m_title, m_series, m_release, m_localEdits, m_status, m_error}) {
        if (!line->isHidden()) {
            widest = std::max(widest, line->fontMetrics().horizontalAdvance(line->text()));
        }
    }
    return widest;
}

// For a widest line of 300 the row needs 140 + 12 + 300 = 452: at 452 the logo stands beside the
// text, at 451 above it. Without a logo the row is kept at every width.
void SetIdentityHeader::arrange(int width)
{
    // The row while the logo and the text's unwrapped lines fit beside each other.
    const bool row = !m_logo || width >= setLogoWidth + setHeaderRowSpacing + textNaturalWidth();
    m_layout->setDirection(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_layout->setSpacing(row ? setHeaderRowSpacing : setHeaderStackSpacing);
    if (m_logo) {
        // Centred against the text in a row, but at the left edge in a stack, where the text
        // starts too.
        m_layout->setAlignment(m_logo, row ? Qt::AlignVCenter : (Qt::AlignLeft | Qt::AlignTop));
    }
}

} // namespace tessavane
