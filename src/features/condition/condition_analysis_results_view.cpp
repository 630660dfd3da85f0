/*
 * Builds the widget tree for one finished condition result, entirely in the constructor; nothing
 * is updated later, so a new result needs a new view. Small helpers make the labels, rounded
 * panels and title-value rows, and the constructor stacks the blocks from top to bottom. Widgets
 * start without a parent and get one when a layout takes them, so Qt's parent ownership deletes
 * them and the member pointers only borrow. The card members are set only where a card is built,
 * which is how a skipped card stays null.
 */
#include "features/condition/condition_analysis_results_view.h"

#include "features/condition/condition_fitting_pair_layout.h"
#include "features/condition/condition_picture_view.h"
#include "features/condition/condition_result_texts.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <string_view>

namespace tessavane {
namespace {

namespace Texts = ConditionResultTexts;

// Decoded large enough for a sharp preview 220 points high on a double-density screen.
constexpr double conditionPreviewDecodePixel = 660;

// The colour goes in as a function rather than a value, which leaves the reading of it to the
// label code. Without a parent argument the label is owned only once a layout takes it.
QLabel* resultLine(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent = nullptr)
{
    return desktopBrandLabel(text, font, color, parent);
}

// The surface-filled rounded panel with the given inset, and the stack inside it.
std::pair<QWidget*, QVBoxLayout*> resultPanel(int inset, int spacing, const char* objectName)
{
    // Created without a parent, so the caller has to put the panel into a layout for it to be
    // owned.
    auto* panel = new TessavaneRoundedFill(&TessavaneColor::surface, 12);
    panel->setObjectName(objectName);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(spacing);
    return {panel, layout};
}

// The title comes in as a localization key, while the value is text already fit for display.
QWidget* labeledRow(std::string_view titleKey, const QString& value)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = resultLine(localizedText(titleKey), TessavaneTypography::callout(), &TessavaneColor::textSecondary);
    // Short titles share this minimum, so the values of neighbouring rows start at the same x.
    title->setMinimumWidth(static_cast<int>(ConditionAnalysisResultsView::rowTitleMinimumWidth));
    layout->addWidget(title, 0, Qt::AlignTop);
    // The value takes the rest of the row, so it wraps only when the row is full.
    layout->addWidget(resultLine(value, TessavaneTypography::callout(), &TessavaneColor::textPrimary), 1, Qt::AlignTop);
    // One element for accessibility: the title and its value.
    row->setAccessibleName(title->text() + QStringLiteral(": ") + value);
    return row;
}

// The headline is already in the returned stack, so whatever the caller adds lands below it.
std::pair<QWidget*, QVBoxLayout*> metricCard(const char* titleKey, const char* objectName)
{
    auto [panel, layout] = resultPanel(18, 8, objectName);
    layout->addWidget(
        resultLine(localizedText(titleKey), TessavaneTypography::headline(), &TessavaneColor::textPrimary));
    return {panel, layout};
}

// Serves corners and edges alike: `position` picks the enum out of one evidence item, and the two
// key functions turn the enums into localization keys. A front item with topLeft and whitening,
// for example, becomes a row titled by condition.top_left with the text of condition.whitening as
// its value.
template <typename Evidence, typename Position, typename Observation>
void rimRows(QVBoxLayout* rows, const std::vector<Evidence>& evidence, Position positionKey, Observation observationKey,
             auto position)
{
    // Set only by a front item, so evidence that holds nothing but back items counts as none and
    // ends in the unavailable line.
    bool any = false;
    for (const Evidence& item : evidence) {
        if (item.side == CardSide::front) {
            rows->addWidget(labeledRow(positionKey(position(item)), localizedText(observationKey(item.observation))));
            any = true;
        }
    }
    if (!any) {
        rows->addWidget(resultLine(localizedText("condition.unavailable"), TessavaneTypography::callout(),
                                   &TessavaneColor::textSecondary));
    }
}

// Gives rows a spacing of their own inside a card: the corner and edge rows sit 4 apart, although
// the card's stack uses 8. `layout` is an output, assigned before the return, so callers may pass
// in a null pointer. The returned widget must go into a layout to be owned.
QWidget* nestedStack(int spacing, QVBoxLayout*& layout)
{
    auto* stack = new QWidget;
    layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return stack;
}

// The image stays null when there is no frame or its bytes do not decode, and the picture view
// then shows the unavailable text. Both cases therefore look the same to the user.
ConditionPictureView* previewPicture(const std::optional<ConditionCaptureFrame>& frame, const char* titleKey)
{
    QImage image;
    if (frame) {
        // This constructor copies the frame's bytes; the cast is needed because QByteArray takes
        // char data.
        const QByteArray bytes(reinterpret_cast<const char*>(frame->normalizedData.data()),
                               static_cast<qsizetype>(frame->normalizedData.size()));
        image = ConditionPictureView::decoded(bytes, conditionPreviewDecodePixel);
    }
    auto* view = new ConditionPictureView(std::move(image), ConditionAnalysisResultsView::previewMaxHeight,
                                          ConditionAnalysisResultsView::previewPlaceholderHeight,
                                          localizedText("condition.unavailable"));
    // A picture has no text of its own, so assistive tools get the side's name from here.
    view->setAccessibleName(localizedText(titleKey));
    return view;
}

// Takes a finished picture view instead of making one, so that previewBlock can keep its pointer
// for the accessors.
QWidget* previewCard(ConditionPictureView* picture, const char* titleKey, const char* objectName)
{
    auto [panel, layout] = resultPanel(12, 8, objectName);
    layout->addWidget(
        resultLine(localizedText(titleKey), TessavaneTypography::caption(), &TessavaneColor::textSecondary));
    layout->addWidget(picture);
    return panel;
}

} // namespace

ConditionAnalysisResultsView::ConditionAnalysisResultsView(const CardConditionAnalysisResult& result, QWidget* parent)
    : QWidget(parent)
{
    setObjectName("condition.results");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(previewBlock(result));
    layout->addWidget(summaryCard(result));
    const CardConditionEvidence& evidence = result.evidence;

    // Only the presence of the evidence is tested. Centering that is present but marked not
    // available still gets its card, and centeringContent writes the unavailable line into it.
    if (evidence.centering) {
        auto [card, rows] = metricCard("condition.centering", "condition.results.centering");
        rows->addWidget(centeringContent(evidence));
        m_centering = card;
        layout->addWidget(card);
    }

    // Built for every result: without front corner evidence, rimRows fills the card with the
    // unavailable line. `m_corners` is therefore never null after construction.
    auto [corners, cornerCard] = metricCard("condition.corners", "condition.results.corners");
    QVBoxLayout* cornerRows = nullptr;
    cornerCard->addWidget(nestedStack(4, cornerRows));
    rimRows(cornerRows, evidence.corners, Texts::cornerKey, Texts::cornerObservationKey,
            [](const CornerEvidence& item) { return item.corner; });
    m_corners = corners;
    layout->addWidget(corners);

    // Built for every result too, with the same fallback line. No member keeps this card, but it
    // can be found by its object name.
    auto [edges, edgeCard] = metricCard("condition.edges", "condition.results.edges");
    QVBoxLayout* edgeRows = nullptr;
    edgeCard->addWidget(nestedStack(4, edgeRows));
    rimRows(edgeRows, evidence.edges, Texts::edgeKey, Texts::edgeObservationKey,
            [](const EdgeEvidence& item) { return item.edge; });
    layout->addWidget(edges);

    // With surface evidence the card states one of two findings, and a limited assessment adds a
    // caption below it. Without evidence there is no card, so a missing assessment cannot be read
    // as a surface without defects.
    if (evidence.frontSurface) {
        auto [card, rows] = metricCard("condition.surface", "condition.results.surface");
        rows->addWidget(
            resultLine(localizedText(evidence.frontSurface->majorDefectsDetected ? "condition.surface_defects"
                                                                                 : "condition.surface_clean"),
                       TessavaneTypography::body(), &TessavaneColor::textPrimary));
        if (evidence.frontSurface->limited) {
            rows->addWidget(resultLine(localizedText("condition.surface_limited"), TessavaneTypography::caption(),
                                       &TessavaneColor::textSecondary));
        }
        m_surface = card;
        layout->addWidget(card);
    }

    // Skipped when there are no warnings, since the card would be a bare headline. Otherwise each
    // warning gives one line in the order of the list, and a repeated warning gives a repeated
    // line.
    if (!evidence.imageQuality.warnings.empty()) {
        auto [card, rows] = metricCard("condition.quality", "condition.results.quality");
        for (const ConditionQualityWarning warning : evidence.imageQuality.warnings) {
            rows->addWidget(resultLine(localizedText(Texts::qualityWarningKey(warning)), TessavaneTypography::callout(),
                                       &TessavaneColor::textSecondary));
        }
        m_quality = card;
        layout->addWidget(card);
    }

    // Added last and under no condition, so the disclaimer closes the view whatever evidence is
    // there.
    auto* disclaimer = resultLine(localizedText("condition.disclaimer"), TessavaneTypography::caption(),
                                  &TessavaneColor::textMuted, this);
    disclaimer->setObjectName("condition.results.disclaimer");
    layout->addWidget(disclaimer);
}

// Sets the preview members as it builds, so their accessors have widgets to return once the
// constructor is done.
QWidget* ConditionAnalysisResultsView::previewBlock(const CardConditionAnalysisResult& result)
{
    auto* block = new QWidget;
    block->setObjectName("condition.results.previews");
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(resultLine(localizedText("desktop.condition_normalized_preview"), TessavaneTypography::callout(),
                                 &TessavaneColor::textSecondary));
    auto* pair = new QWidget;
    m_previews = new ConditionFittingPairLayout(12, pair);
    m_frontPreview = previewPicture(result.frontImage, "condition.front");
    m_backPreview = previewPicture(result.backImage, "condition.back");
    // The order matters: the pair layout puts item 0 on the left or on top, so the front has to be
    // added first.
    m_previews->addWidget(previewCard(m_frontPreview, "condition.front", "condition.results.frontPreview"));
    m_previews->addWidget(previewCard(m_backPreview, "condition.back", "condition.results.backPreview"));
    layout->addWidget(pair);
    return block;
}

QWidget* ConditionAnalysisResultsView::summaryCard(const CardConditionAnalysisResult& result)
{
    auto [panel, layout] = resultPanel(18, 8, "condition.results.summary");
    layout->addWidget(resultLine(localizedText("condition.suggested"), TessavaneTypography::headline(),
                                 &TessavaneColor::textPrimary));
    // Either branch creates the label, so `m_suggested` is never null after construction. Without
    // a suggestion it holds the unavailable text in a smaller role and a quieter colour.
    if (result.suggested) {
        m_suggested = resultLine(Texts::suggestedConditionLabel(*result.suggested), TessavaneTypography::title2(),
                                 &TessavaneColor::accent);
    } else {
        m_suggested = resultLine(localizedText("condition.unavailable"), TessavaneTypography::headline(),
                                 &TessavaneColor::textSecondary);
    }
    m_suggested->setObjectName("condition.results.suggested");
    layout->addWidget(m_suggested);
    // Shown even when there is no suggested range.
    m_confidence = resultLine(Texts::confidenceLine(result.overallConfidence), TessavaneTypography::callout(),
                              &TessavaneColor::textSecondary);
    m_confidence->setObjectName("condition.results.confidence");
    layout->addWidget(m_confidence);
    return panel;
}

// Runs only when front centering evidence exists, so the back ratios and the miscut line also
// depend on that evidence being present.
QWidget* ConditionAnalysisResultsView::centeringContent(const CardConditionEvidence& evidence)
{
    QVBoxLayout* rows = nullptr;
    QWidget* stack = nestedStack(8, rows);
    const auto& front = evidence.centering;
    // Three things are needed for the ratios: the evidence, its available flag and the ratios
    // themselves. If one is missing, the line says that the front centering is unavailable.
    if (front && front->available && front->ratios) {
        rows->addWidget(labeledRow("condition.front_centering", Texts::centeringValue(front->band, *front->ratios)));
    } else {
        rows->addWidget(resultLine(localizedText("condition.front_centering_unavailable"),
                                   TessavaneTypography::callout(), &TessavaneColor::textSecondary));
    }
    // The same three tests apply to the back, but a failure adds no line here.
    const auto& back = evidence.backCentering;
    if (back && back->available && back->ratios) {
        rows->addWidget(labeledRow("condition.back_centering", Texts::centeringValue(back->band, *back->ratios)));
    }
    // Independent of the ratios: the miscut line can stand below an unavailable front.
    if (evidence.possibleMiscut) {
        rows->addWidget(resultLine(localizedText("condition.possible_miscut"), TessavaneTypography::callout(),
                                   &TessavaneColor::warning));
    }
    return stack;
}

// The search goes through nested widgets as well, so a title-value row yields two entries, the
// title and then the value. Empty labels are left out, accessible names are not collected, and a
// null card gives an empty list, so a skipped card can be passed in directly.
QStringList ConditionAnalysisResultsView::texts(const QWidget* card)
{
    QStringList found;
    if (!card) {
        return found;
    }
    for (const QLabel* label : card->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            found << label->text();
        }
    }
    return found;
}

} // namespace tessavane
