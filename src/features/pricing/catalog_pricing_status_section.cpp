/*
 * Draws the price-build status from a model it owns and forwards button clicks to the host's
 * callbacks. Data flows one way: the host sets a snapshot on the model, the model signals the
 * change, and rebuild throws the old widgets away and builds the compact or the full layout anew.
 * A click changes nothing here by itself; the display moves on only when the host hands over
 * another snapshot. Because each change replaces the widgets, pointers to them last only until the
 * next rebuild.
 */
#include "features/pricing/catalog_pricing_status_section.h"

#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// The colour comes as a function instead of a value, so followBrandTextColor receives the source
// of the colour and not one fixed reading of it.
QLabel* statusSectionLabel(const std::string& text, QColor (*color)(), const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setFont(font);
    followBrandTextColor(label, color);
    return label;
}

// The label is a localization key and is translated here, but the value must arrive as finished
// text. The stretch pushes the value to the far edge, and the fixed spacing keeps at least 12
// pixels between the two when the row is narrow.
QWidget* statusSectionRow(const std::string& labelKey, const std::string& value, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(statusSectionLabel(localizedText(labelKey).toStdString(), &TessavaneColor::textSecondary,
                                         TessavaneTypography::body(), row));
    layout->addSpacing(12);
    layout->addStretch(1);
    layout->addWidget(statusSectionLabel(value, &TessavaneColor::textPrimary, TessavaneTypography::body(), row));
    return row;
}

} // namespace

// The options live in the model alone, and the layout code reads them back from there. The model
// is a child of this widget, so Qt deletes it along with the section. The last call draws the idle
// snapshot the model starts with, so there is content before the host sets anything.
CatalogPricingStatusSection::CatalogPricingStatusSection(CatalogPricingStatusModel::Options options, Actions actions,
                                                         CatalogPricingStatusModel::Clock now, QWidget* parent)
    : QWidget(parent)
    , m_model(new CatalogPricingStatusModel(options, std::move(now), this))
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("pricing.buildStatus"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(m_model, &CatalogPricingStatusModel::snapshotChanged, this, &CatalogPricingStatusSection::rebuild);
    rebuild();
}

// Looks the button up by the object name controlsRow gave it, so both must use the same
// identifier. Only the data pointer is passed on, so the identifier text has to end in a null
// character.
QAbstractButton* CatalogPricingStatusSection::button(CatalogPriceBuildControl control) const
{
    return findChild<QAbstractButton*>(
        QString::fromLatin1(CatalogPricingStatusPresentation::identifier(control).data()));
}

// Only labels are collected, so button captions are not in the list. The order follows the
// creation of the widgets, not their position, so the build methods must create labels in the
// order they are laid out.
QStringList CatalogPricingStatusSection::shownTexts() const
{
    QStringList texts;
    for (const QLabel* label : findChildren<QLabel*>()) {
        if (!label->isHidden()) {
            texts << label->text();
        }
    }
    return texts;
}

// Replaces everything instead of updating labels in place, since a new status can change which
// lines and buttons exist. Anyone holding a result of button() or nextUpdateLabel() has to ask
// again afterwards.
void CatalogPricingStatusSection::rebuild()
{
    // The old tree goes first, so a lookup by object name can't find an outdated button beside the
    // new one. Deleting it also deletes the countdown label, which is why m_nextUpdate is cleared
    // at once; it stays null unless the new layout has a countdown. On the first call m_content is
    // null and the delete does nothing.
    delete m_content;
    m_nextUpdate = nullptr;
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    if (m_model->options().compact) {
        buildCompact();
    } else {
        buildFull();
    }
}

// Makes one button per control in the order the model lists them. With no controls the row is
// still returned, just empty, so callers can add it without a check.
QWidget* CatalogPricingStatusSection::controlsRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (const CatalogPriceBuildControl control : m_model->controls()) {
        auto* button = new QPushButton(localizedText(CatalogPricingStatusPresentation::titleKey(control)), row);
        button->setObjectName(QString::fromLatin1(CatalogPricingStatusPresentation::identifier(control).data()));
        if (CatalogPricingStatusPresentation::isProminent(control)) {
            followBrandColor(button, QPalette::Button, &TessavaneColor::accent);
            followBrandButtonTextColor(button, &TessavaneColor::onAccent);
            button->setDefault(true);
        }
        // A control without a case in this switch would leave the action empty, and its button
        // would show but do nothing, so a new control needs a case here.
        std::function<void()> action;
        switch (control) {
        case CatalogPriceBuildControl::start:
            action = m_actions.onStart;
            break;
        case CatalogPriceBuildControl::pause:
            action = m_actions.onPause;
            break;
        case CatalogPriceBuildControl::resume:
            action = m_actions.onResume;
            break;
        case CatalogPriceBuildControl::stop:
            action = m_actions.onStop;
            break;
        }
        // The lambda holds its own copy of the callback. The check matters because a host may
        // leave any action unset, and calling an empty std::function throws.
        connect(button, &QPushButton::clicked, this, [action] {
            if (action) {
                action();
            }
        });
        layout->addWidget(button);
    }
    return row;
}

// The banner puts everything in one row and ignores showCoverage. It asks for the countdown
// whatever the status, leaving it to nextUpdateText to return nothing, whereas the full layout
// first checks showsProgressLines.
void CatalogPricingStatusSection::buildCompact()
{
    auto* layout = new QHBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const QFont body = TessavaneTypography::body();
    layout->addWidget(statusSectionLabel(localizedText("pricing.build.catalog_pricing").toStdString(),
                                         &TessavaneColor::textPrimary, TessavaneTypography::headline(), m_content));
    layout->addWidget(statusSectionLabel(m_model->statusText(), &TessavaneColor::textSecondary, body, m_content));
    layout->addWidget(statusSectionLabel(m_model->progressText(), &TessavaneColor::textPrimary, body, m_content));
    layout->addWidget(statusSectionLabel(m_model->remainingText(), &TessavaneColor::textSecondary, body, m_content));
    if (const auto next = m_model->nextUpdateText()) {
        // Remembered so that nextUpdateLabel() can return it. This class writes the text only
        // while building, so the countdown does not move by itself between rebuilds.
        m_nextUpdate = statusSectionLabel(*next, &TessavaneColor::textSecondary, body, m_content);
        m_nextUpdate->setObjectName(QStringLiteral("pricing.buildStatus.nextUpdate"));
        layout->addWidget(m_nextUpdate);
    }
    layout->addSpacing(8);
    layout->addStretch(1);
    layout->addWidget(controlsRow(m_content));
}

// Stacks the blocks from top to bottom: optional coverage, the status rows, the progress lines if
// the status calls for them, then the buttons and the note. The outer spacing of 12 separates the
// blocks, and the inner 6 keeps the rows of one block together.
void CatalogPricingStatusSection::buildFull()
{
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    if (m_model->options().showCoverage) {
        auto* coverage = new QWidget(m_content);
        auto* rows = new QVBoxLayout(coverage);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(6);
        for (const auto& [key, value] : m_model->coverageRows()) {
            rows->addWidget(statusSectionRow(key, value, coverage));
        }
        layout->addWidget(coverage);
    }
    auto* status = new QWidget(m_content);
    auto* statusRows = new QVBoxLayout(status);
    statusRows->setContentsMargins(0, 0, 0, 0);
    statusRows->setSpacing(6);
    statusRows->addWidget(statusSectionRow("pricing.build.status", m_model->statusText(), status));
    statusRows->addWidget(statusSectionRow("pricing.build.progress", m_model->progressText(), status));
    statusRows->addWidget(statusSectionRow("pricing.build.last_updated", m_model->lastUpdatedText(), status));
    layout->addWidget(status);
    // The three caption lines come and go together with the status, except that the countdown can
    // still be missing when the model has no next update to give.
    if (m_model->showsProgressLines()) {
        const QFont caption = TessavaneTypography::caption();
        layout->addWidget(
            statusSectionLabel(m_model->processedOfTotalText(), &TessavaneColor::textSecondary, caption, m_content));
        layout->addWidget(
            statusSectionLabel(m_model->remainingText(), &TessavaneColor::textSecondary, caption, m_content));
        if (const auto next = m_model->nextUpdateText()) {
            m_nextUpdate = statusSectionLabel(*next, &TessavaneColor::textSecondary, caption, m_content);
            m_nextUpdate->setObjectName(QStringLiteral("pricing.buildStatus.nextUpdate"));
            layout->addWidget(m_nextUpdate);
        }
    }
    layout->addWidget(controlsRow(m_content));
    auto* note = statusSectionLabel(localizedText("pricing.build.pace_note").toStdString(),
                                    &TessavaneColor::textSecondary, TessavaneTypography::caption(), m_content);
    // Without wrapping, the long note would force the section to be at least as wide as its single
    // line of text.
    note->setWordWrap(true);
    layout->addWidget(note);
}

} // namespace tessavane
