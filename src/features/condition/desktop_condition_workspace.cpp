/*
 * Builds the condition page and keeps it in step with its view model. The constructor lays out the
 * widgets, the first showing with dependencies creates the view model, and later showings only
 * reload the offered copies. Picked files, drops and hand-made crops end in the view model, whose
 * signals come back as a redraw of the controls and, where the state calls for it, a new results
 * panel. A number per slot, raised by a new photo, a removal or a clear, keeps a slow read from
 * overwriting a later choice.
 */
#include "features/condition/desktop_condition_workspace.h"

#include "features/condition/condition_analysis_results_view.h"
#include "features/condition/condition_fitting_pair_layout.h"
#include "features/condition/condition_image_intake.h"
#include "features/condition/desktop_image_drop_zone.h"
#include "features/owned_copies/card_image_crop_sheet.h"
#include "ui/accessibility/accessible_role.h"
#include "ui/buttons/tz_buttons.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/components/tz_empty_state.h"
#include "ui/components/tz_section_header.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace tessavane {
namespace {

constexpr int conditionPagePadding = 24;
constexpr int conditionSectionSpacing = 28;
constexpr int conditionPickerMaxWidth = 320;
constexpr int conditionEmptyResultsMinHeight = 280;

// The slot's index in m_intakeGenerations: 0 for the front, 1 for the back. The clear button
// raises both entries by literal index, so it depends on there being exactly these two.
std::size_t conditionSlot(CardSide side)
{
    return side == CardSide::front ? 0 : 1;
}

// The label starts without a parent and gets one when the caller adds it to a widget's layout.
QLabel* conditionLine(const QString& text, const QFont& font, QColor (*color)())
{
    return desktopBrandLabel(text, font, color, nullptr);
}

QWidget* conditionSectionHeader(const char* key)
{
    return TzSectionHeader::localized(LocalizableResource(key), std::nullopt);
}

// A column that asks for a fixed ideal width, so the page decides by its own width whether two fit side by side.
class ConditionColumn final : public QWidget {
public:
    // Tells the surrounding layout that the height follows from the width it grants.
    ConditionColumn()
    {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // The height is measured at the ideal width, not at the current one, so the hint stays a
    // matching pair and does not shift as the page is resized. A column without a layout reports
    // height 0.
    QSize sizeHint() const override
    {
        const int width = DesktopConditionWorkspace::columnIdealWidth;
        return QSize(width, layout() ? layout()->heightForWidth(width) : 0);
    }
};

// Installs the layout on the owner, which must not have one yet. The margins are zero because the
// enclosing sections already supply the padding; the default ones would indent nested stacks step
// by step.
QVBoxLayout* conditionStack(QWidget* owner, int spacing)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The panel is static apart from the spinner: a run reports only its start and its end, so the
// stages are a plain list with the same icon on every row and none is ticked off.
QWidget* analyzingPanel()
{
    auto* panel = new TessavaneRoundedFill(&TessavaneColor::surface, 12);
    panel->setObjectName("condition.analyzing");
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(18);

    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(12);
    auto* spinner = new QProgressBar;
    // No range: the desktop's indeterminate progress indicator.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(48);
    rowLayout->addWidget(spinner);
    auto* title = conditionLine(localizedText("condition.analyzing"), TessavaneTypography::headline(),
                                &TessavaneColor::textPrimary);
    rowLayout->addWidget(title, 1);
    // The spinner has no text of its own, so the row carries the title as its accessible name.
    row->setAccessibleName(title->text());
    layout->addWidget(row);

    auto* stages = new QWidget;
    auto* stagesLayout = conditionStack(stages, 8);
    stagesLayout->addWidget(conditionLine(localizedText("desktop.condition_analyzing_stages"),
                                          TessavaneTypography::caption(), &TessavaneColor::textSecondary));
    for (const char* key : {"condition.progress_normalizing", "condition.progress_centering",
                            "condition.progress_corners", "condition.progress_edges", "condition.progress_surface"}) {
        auto* stage = new QWidget;
        auto* stageLayout = new QHBoxLayout(stage);
        stageLayout->setContentsMargins(0, 0, 0, 0);
        stageLayout->setSpacing(6);
        auto* icon = new QLabel;
        // Sizes the icon from the font's height, so it grows with the text beside it.
        const int size = QFontMetrics(TessavaneTypography::caption2()).height();
        icon->setPixmap(symbolPixmap("circle", size, TessavaneColor::textMuted()));
        stageLayout->addWidget(icon);
        stageLayout->addWidget(
            conditionLine(localizedText(key), TessavaneTypography::callout(), &TessavaneColor::textSecondary), 1);
        stagesLayout->addWidget(stage);
    }
    layout->addWidget(stages);
    return panel;
}

QWidget* emptyResultsPanel()
{
    auto* panel = new TessavaneRoundedFill(&TessavaneColor::surface, 12);
    panel->setObjectName("condition.resultsEmpty");
    panel->setMinimumHeight(conditionEmptyResultsMinHeight);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // Equal stretches above and below centre the message in the panel's minimum height.
    layout->addStretch(1);
    layout->addWidget(new TzEmptyState("desktop.condition_results_empty_title",
                                       localizedText("desktop.condition_results_empty_detail"),
                                       "chart.bar.doc.horizontal"));
    layout->addStretch(1);
    return panel;
}

} // namespace

DesktopConditionWorkspace::DesktopConditionWorkspace(Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
{
    setObjectName("condition.workspace");
    setWindowTitle(localizedText("condition.title"));

    auto* column = new QWidget;
    column->setObjectName("condition.content");
    column->setMaximumWidth(readableWidth);
    auto* sections = new QVBoxLayout(column);
    sections->setContentsMargins(conditionPagePadding, conditionPagePadding, conditionPagePadding,
                                 conditionPagePadding);
    sections->setSpacing(conditionSectionSpacing);
    sections->addWidget(buildHeader());
    sections->addWidget(buildCollectionContext());
    auto* workflow = new QWidget;
    workflow->setObjectName("condition.workflow");
    // Places the two columns side by side when the width allows it. The order of adding matters:
    // input comes first, results second.
    m_columns = new ConditionFittingPairLayout(conditionSectionSpacing, workflow);
    m_columns->addWidget(buildInputColumn());
    m_columns->addWidget(buildResultsColumn());
    sections->addWidget(workflow);
    sections->addWidget(buildActionBar());

    // The readable column keeps to the leading edge of a wider page.
    auto* page = new QWidget;
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(column, 1, Qt::AlignTop);
    pageLayout->addStretch(0);
    auto* scroll = new DesktopPageScroll(
        page, [] { return TessavaneColor::background(); }, false, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // Return and the keypad's Enter are separate keys in Qt, so each gets a shortcut. The context
    // limits them to times when the focus is on this page or inside it.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // Follows the button, so the keys do nothing without a front image or during a run.
            if (m_analyze->isEnabled()) {
                startAnalysis();
            }
        });
    }
    // Has to come after all the build calls, since both functions use the widgets those create.
    // There is no view model yet, so this shows empty slots, a disabled analyze button and the
    // empty results panel.
    render();
    renderResults(true);
}

QWidget* DesktopConditionWorkspace::buildHeader()
{
    auto* header = new QWidget;
    auto* layout = conditionStack(header, 8);
    auto* title = conditionLine(localizedText("desktop.condition_page_title"), TessavaneTypography::title2(),
                                &TessavaneColor::textPrimary);
    title->setObjectName("condition.pageTitle");
    setAccessibleRole(*title, QAccessible::Heading);
    layout->addWidget(title);
    layout->addWidget(conditionLine(localizedText("desktop.condition_page_intro"), TessavaneTypography::body(),
                                    &TessavaneColor::textSecondary));
    return header;
}

QWidget* DesktopConditionWorkspace::buildCollectionContext()
{
    auto* context = new QWidget;
    auto* layout = conditionStack(context, 8);
    layout->addWidget(conditionSectionHeader("collection.title"));
    m_picker = new QComboBox;
    m_picker->setObjectName("condition.itemPicker");
    m_picker->setAccessibleName(localizedText("collection.title"));
    m_picker->setToolTip(localizedText("desktop.condition_collection_help"));
    m_picker->setMaximumWidth(conditionPickerMaxWidth);
    // The width comes from the 24 characters set below instead of the longest entry, so a long
    // card name does not stretch the picker.
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_picker->setMinimumContentsLength(24);
    // The activated signal is sent for a choice by the user, not for setCurrentIndex. Redrawing
    // the picker from the view model therefore does not write the selection back.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        if (!m_model) {
            return;
        }
        const QString id = m_picker->itemData(index).toString();
        // The "no selection" row carries an empty id, which becomes an absent selection.
        m_model->setSelectedItemID(id.isEmpty() ? std::nullopt : std::optional(CollectionItemID(id.toStdString())));
    });
    layout->addWidget(m_picker, 0, Qt::AlignLeading);
    return context;
}

QWidget* DesktopConditionWorkspace::buildInputColumn()
{
    auto* column = new ConditionColumn;
    column->setObjectName("condition.inputColumn");
    auto* layout = conditionStack(column, 12);
    layout->addWidget(conditionSectionHeader("desktop.condition_input_section"));
    for (const CardSide side : allCardSides) {
        const bool front = side == CardSide::front;
        DesktopImageDropZone::Actions actions{[this, side] { chooseImage(side); },
                                              [this, side] {
                                                  if (m_model) {
                                                      // Outdates a read still running for this slot;
                                                      // without it the photo would reappear after being
                                                      // removed.
                                                      ++m_intakeGenerations[conditionSlot(side)];
                                                      m_model->remove(side);
                                                  }
                                              },
                                              [this, side](const QMimeData& data) { return loadDrop(data, side); }};
        // The zones are kept in m_front and m_back because render fills them. Their drop action
        // passes on loadDrop's answer, true for a drop that was taken.
        auto* zone = new DesktopImageDropZone(
            front ? "condition.front" : "condition.back",
            front ? "desktop.front_drop_detail" : "desktop.back_drop_detail", std::move(actions),
            front ? QStringLiteral("condition.front") : QStringLiteral("condition.back"));
        (front ? m_front : m_back) = zone;
        layout->addWidget(zone);
    }
    m_footnote = conditionLine(QString(), TessavaneTypography::caption(), &TessavaneColor::textSecondary);
    m_footnote->setObjectName("condition.footnote");
    layout->addWidget(m_footnote);
    return column;
}

QWidget* DesktopConditionWorkspace::buildResultsColumn()
{
    auto* column = new ConditionColumn;
    column->setObjectName("condition.resultsColumn");
    auto* layout = conditionStack(column, 12);
    layout->addWidget(conditionSectionHeader("desktop.condition_results_section"));
    // A host of its own lets renderResults swap the panel without touching the section header
    // above it.
    auto* host = new QWidget;
    m_resultsHost = conditionStack(host, 0);
    layout->addWidget(host);
    return column;
}

QWidget* DesktopConditionWorkspace::buildActionBar()
{
    auto* bar = new QWidget;
    auto* layout = conditionStack(bar, 8);
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    m_analyze = new TzPrimaryButton(localizedText("desktop.analyze_condition"), std::nullopt, false,
                                    QStringLiteral("condition.analyze"));
    m_analyze->setToolTip(localizedText("desktop.analyze_condition"));
    connect(m_analyze, &QPushButton::clicked, this, &DesktopConditionWorkspace::startAnalysis);
    // Starts the same run as the analyze button. The render function shows it only while there is
    // a result.
    m_reanalyze = new QPushButton(localizedText("desktop.reanalyze_condition"));
    m_reanalyze->setObjectName("condition.reanalyze");
    m_reanalyze->setToolTip(localizedText("desktop.reanalyze_condition"));
    connect(m_reanalyze, &QPushButton::clicked, this, &DesktopConditionWorkspace::startAnalysis);
    m_clearAll = new QPushButton(localizedText("desktop.clear_all_images"));
    m_clearAll->setObjectName("condition.clearAll");
    m_clearAll->setToolTip(localizedText("desktop.clear_all_images"));
    connect(m_clearAll, &QPushButton::clicked, this, [this] {
        if (m_model) {
            // Both slots' reads are outdated before the slots are emptied, so neither can fill its
            // slot again afterwards.
            ++m_intakeGenerations[0];
            ++m_intakeGenerations[1];
            m_model->clearAll();
        }
    });
    row->addWidget(m_analyze);
    row->addWidget(m_reanalyze);
    row->addWidget(m_clearAll);
    row->addStretch(1);
    layout->addLayout(row);
    m_message = conditionLine(QString(), TessavaneTypography::callout(), &TessavaneColor::warning);
    m_message->setObjectName("condition.message");
    layout->addWidget(m_message);
    return bar;
}

void DesktopConditionWorkspace::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs at every showing, not just the first, so copies acquired in the meantime are offered
    // when the user returns.
    detached(appear(), "load the condition page as it appears");
}

// The view model is created once and then kept, so photos and results survive hiding the page.
// Without dependencies it stays null, and the other methods treat that as an empty page.
QCoro::Task<void> DesktopConditionWorkspace::appear()
{
    if (!m_model && m_environment.dependencies) {
        m_model = new DesktopConditionViewModel(*m_environment.dependencies, this);
        // Connected before the load below, so the signals for the loaded copies and the
        // preselected one already reach the page.
        attachModel();
        render();
        renderResults(true);
    }
    if (const QPointer<DesktopConditionViewModel> model = m_model) {
        co_await model->load();
    }
}

// Called once for the view model, right after its creation; a second call would connect everything
// again and redraw twice per change.
void DesktopConditionWorkspace::attachModel()
{
    using M = DesktopConditionViewModel;
    // One slot operation can send several of these signals in a row. Since render reads the whole
    // state each time, their order does not matter and the last redraw shows the final state.
    for (const auto signal :
         {&M::frontDataChanged, &M::backDataChanged, &M::frontFileNameChanged, &M::backFileNameChanged,
          &M::errorMessageChanged, &M::slotValidationMessageChanged, &M::selectedItemIDChanged}) {
        connect(m_model, signal, this, &DesktopConditionWorkspace::render);
    }
    connect(m_model, &M::itemsChanged, this, [this] {
        // The rows must exist before render looks up the selected copy among them.
        renderPicker();
        render();
    });
    connect(m_model, &M::resultChanged, this, [this] {
        render();
        renderResults(true);
    });
    connect(m_model, &M::isAnalyzingChanged, this, [this] {
        render();
        // Passes false, because the flag alone says nothing new about the result; a change of
        // panel still follows from the change of state.
        renderResults(false);
    });
}

void DesktopConditionWorkspace::chooseImage(CardSide side)
{
    if (!m_environment.openImages) {
        return;
    }
    const auto chosen = m_environment.openImages(false);
    if (chosen.empty()) {
        return;
    }
    // A slot holds one photo, so only the first chosen path is used.
    detached(takeFile(chosen.front(), side), "read the condition photo file");
}

// Returns whether the drop was taken, not whether the photo could be read. The read ends later,
// and a refusal then appears as the slot message.
bool DesktopConditionWorkspace::loadDrop(const QMimeData& data, CardSide side)
{
    const auto items = desktopScanDroppedItems(data);
    // Several items are refused as a whole instead of picking one, and so is a drop without any.
    // The slot keeps its photo.
    if (items.size() != 1) {
        showSlotMessage(localizedText("desktop.drop_single_image_only"));
        return false;
    }
    const auto& item = items.front();
    // A file takes precedence over picture data in the same item, so the original file is read
    // when both are offered.
    if (item.fileURL) {
        const QString local = item.fileURL->toLocalFile();
        detached(takeFile(std::filesystem::path(QFile::encodeName(local).toStdString()), side),
                 "read the condition photo file");
        return true;
    }
    if (item.image && !item.image->isEmpty()) {
        detached(takeImageData(*item.image, side), "read the dropped condition photo");
        return true;
    }
    showSlotMessage(localizedText("desktop.invalid_file_type"));
    return false;
}

std::uint64_t DesktopConditionWorkspace::beginIntake(CardSide side)
{
    return ++m_intakeGenerations[conditionSlot(side)];
}

// Passes the path by value into the read function, which then owns it on the worker thread.
QCoro::Task<void> DesktopConditionWorkspace::takeFile(std::filesystem::path file, CardSide side)
{
    return takeIntake([file = std::move(file)] { return ConditionImageIntake::readFile(file); }, side);
}

QCoro::Task<void> DesktopConditionWorkspace::takeImageData(QByteArray data, CardSide side)
{
    return takeIntake([data = std::move(data)] { return ConditionImageIntake::reencodedImageData(data); }, side);
}

// The common route for files and dropped picture data: read on a worker, then fill the slot or
// show the refusal. Before the view model exists the photo is ignored.
QCoro::Task<void> DesktopConditionWorkspace::takeIntake(std::function<ConditionImageIntake::Outcome()> read,
                                                        CardSide side)
{
    if (!m_model) {
        co_return;
    }
    const QPointer<DesktopConditionWorkspace> self(this);
    // Dropping photo A makes the slot's number 1, dropping B makes it 2. If A's read ends last, it
    // finds 2 instead of its own 1 and leaves B in place.
    const std::uint64_t generation = beginIntake(side);
    ++m_pendingIntakes;
    // Named before it is awaited: GCC 12 destroys the captures of an awaited temporary twice.
    auto reading = onWorker(std::move(read));
    const auto outcome = co_await std::move(reading);
    if (!self) {
        co_return;
    }
    // Lowered before the staleness check, so a superseded read is taken off the count too.
    --m_pendingIntakes;
    if (!m_model || generation != m_intakeGenerations[conditionSlot(side)]) {
        co_return;
    }
    // A refused photo changes only the message; the slot keeps what it had.
    if (outcome.refusal) {
        m_model->setSlotValidationMessage(ConditionImageIntake::message(*outcome.refusal));
        co_return;
    }
    // Relies on an outcome without a refusal having its bytes set.
    m_model->apply(*outcome.bytes, outcome.fileName, side);
}

void DesktopConditionWorkspace::showSlotMessage(const QString& message)
{
    if (m_model) {
        m_model->setSlotValidationMessage(message);
    }
}

void DesktopConditionWorkspace::startAnalysis()
{
    // The one gate for both buttons, the keys and the hand-made crop. The view model's analyze
    // does not check for a run in progress itself, so calls have to come through here. After the
    // front is replaced during a run, a new one can start only once the old one has ended.
    if (m_model && m_model->hasFrontImage() && !m_model->isAnalyzing()) {
        detached(m_model->analyze(), "analyse the condition photos");
    }
}

// Asks the layout with its present width, so the answer is meaningful only after the page has been
// laid out.
bool DesktopConditionWorkspace::columnsSideBySide() const
{
    return m_columns->fitsSideBySide(m_columns->geometry().width());
}

// Redraws every control from the view model, or as an empty page when there is none. It changes
// nothing in the view model and can therefore run after any signal.
void DesktopConditionWorkspace::render()
{
    const DesktopConditionViewModel* model = m_model;
    const std::optional<QString> slotMessage = model ? model->slotValidationMessage() : std::nullopt;
    // Both zones get the same message, as the view model keeps one for the two slots together.
    m_front->setContent(model ? model->frontData() : std::nullopt, model ? model->frontFileName() : std::nullopt,
                        slotMessage);
    m_back->setContent(model ? model->backData() : std::nullopt, model ? model->backFileName() : std::nullopt,
                       slotMessage);

    const bool hasFront = model && model->hasFrontImage();
    const bool hasBack = model && model->backData().has_value();
    // Hidden once both slots are filled. With only the front it recommends a back photo; without a
    // front it asks for one, even if the back is there.
    m_footnote->setVisible(!(hasFront && hasBack));
    m_footnote->setText(localizedText(hasFront ? "condition.back_recommended" : "condition.front_required"));

    // A true hasFront implies a view model, so the pointer is valid on the right-hand side.
    const bool canAnalyze = hasFront && !model->isAnalyzing();
    m_analyze->setEnabled(canAnalyze);
    m_reanalyze->setVisible(model && model->result().has_value());
    m_reanalyze->setEnabled(canAnalyze);
    m_clearAll->setEnabled(hasFront || hasBack);

    // A slot message hides an analysis error, and the error shows again once the slot message is
    // cleared.
    const std::optional<QString> line = slotMessage ? slotMessage : (model ? model->errorMessage() : std::nullopt);
    m_message->setText(line.value_or(QString()));
    m_message->setAccessibleName(line.value_or(QString()));
    m_message->setVisible(line.has_value());

    if (model) {
        const auto& selected = model->selectedItemID();
        // Row 0 is "no selection" and the copies follow, so the second copy gives index 2. An id
        // that is not listed gives -1, which leaves the picker without a current row, as does a
        // picker not yet filled.
        const int index =
            selected ? m_picker->findData(QString::fromStdString(selected->rawValue())) : (m_picker->count() ? 0 : -1);
        m_picker->setCurrentIndex(index);
    }
}

void DesktopConditionWorkspace::renderPicker()
{
    // Clearing and refilling moves the current row, so the picker's signals are held back until
    // the rows are complete. The render call that follows sets the right row.
    const QSignalBlocker blocker(m_picker);
    m_picker->clear();
    m_picker->addItem(localizedText("desktop.no_selection"), QString());
    if (m_model) {
        for (const auto& record : m_model->items()) {
            m_picker->addItem(QString::fromStdString(record.cardName),
                              QString::fromStdString(record.item.id.rawValue()));
        }
    }
}

// Chooses the panel from the view model's state and rebuilds it only when needed. The argument
// tells whether the result itself may have changed.
void DesktopConditionWorkspace::renderResults(bool resultChanged)
{
    const DesktopConditionViewModel* model = m_model;
    ResultsState state = ResultsState::empty;
    // The order decides: a run hides the previous result, and the missing card is tested before
    // the general case because it comes with a result too.
    if (model && model->isAnalyzing()) {
        state = ResultsState::analyzing;
    } else if (model && model->resultFoundNoCard()) {
        state = ResultsState::noCard;
    } else if (model && model->result()) {
        state = ResultsState::results;
    }
    // At the end of a run the result arrives while the flag is still up, so the state is still
    // analyzing and this returns. The lowered flag then changes the state and builds the results.
    // A result that changes while results are shown is rebuilt, as the view was made from the old
    // one.
    if (m_resultsContent && state == m_resultsState && !(resultChanged && state == ResultsState::results)) {
        return;
    }
    // Deleting the widget also takes it out of the host's layout, so one panel is there at a time.
    // The view pointer is reset with it, since it may refer to the deleted panel.
    delete m_resultsContent;
    m_resultsView = nullptr;
    m_resultsState = state;
    switch (state) {
    case ResultsState::analyzing:
        m_resultsContent = analyzingPanel();
        break;
    case ResultsState::empty:
        m_resultsContent = emptyResultsPanel();
        break;
    case ResultsState::results:
        m_resultsView = new ConditionAnalysisResultsView(*model->result());
        m_resultsContent = m_resultsView;
        break;
    case ResultsState::noCard:
        m_resultsContent = noCardPanel();
        break;
    }
    m_resultsHost->addWidget(m_resultsContent);
}

// Takes the place of the results when no card outline was found, and offers the two ways on:
// another front photo or a crop by hand.
QWidget* DesktopConditionWorkspace::noCardPanel()
{
    auto* panel = new TessavaneRoundedFill(&TessavaneColor::surface, 12);
    panel->setObjectName("condition.noCard");
    panel->setMinimumHeight(conditionEmptyResultsMinHeight);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(12);
    layout->addStretch(1);
    layout->addWidget(new TzEmptyState("condition.no_card_title", localizedText("condition.no_card_detail"),
                                       "exclamationmark.triangle"));
    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    actions->addStretch(1);
    auto* another = new QPushButton(localizedText("condition.choose_another_photo"), panel);
    another->setObjectName("condition.noCard.choose");
    connect(another, &QPushButton::clicked, this, &DesktopConditionWorkspace::chooseAnotherFront);
    actions->addWidget(another);
    auto* crop = new QPushButton(localizedText("condition.crop_by_hand"), panel);
    crop->setObjectName("condition.noCard.crop");
    connect(crop, &QPushButton::clicked, this, &DesktopConditionWorkspace::cropFrontByHand);
    actions->addWidget(crop);
    actions->addStretch(1);
    layout->addLayout(actions);
    layout->addStretch(1);
    return panel;
}

void DesktopConditionWorkspace::chooseAnotherFront()
{
    chooseImage(CardSide::front);
}

void DesktopConditionWorkspace::cropFrontByHand()
{
    if (!m_model || !m_model->frontData()) {
        return;
    }
    const QPointer<DesktopConditionWorkspace> self(this);
    // The crop can come back after the page has closed, hence the guarded pointer. No crop or an
    // empty one leaves the photo and the result as they are.
    auto cropped = [self](std::optional<QByteArray> crop) {
        if (!self || !self->m_model || !crop || crop->isEmpty()) {
            return;
        }
        self->m_model->applyFrontCardCrop(std::move(*crop));
        // Must come after the crop is applied, because the analysis copies the front image and its
        // crop mark as it starts.
        self->startAnalysis();
    };
    // A crop function from the environment takes the place of the built-in sheet; both get the
    // same photo and the same callback.
    if (m_environment.cropPhoto) {
        m_environment.cropPhoto(window(), *m_model->frontData(), std::move(cropped));
        return;
    }
    presentCardImageCropSheet(window(), *m_model->frontData(), "condition.crop_title", std::move(cropped));
}

} // namespace tessavane
