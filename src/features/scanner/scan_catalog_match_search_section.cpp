/*
 * Shows a shared search model as widgets and turns typing, clicks and paging into calls on it.
 * Edits go from the field into the model, and the model's signals drive the redraw: new results
 * rebuild the rows, and a change of query, results or searching state ends in refresh(), which
 * alone decides what is visible. The constructor builds the widgets, subscribes to the model and
 * then draws once by hand, since the model may already hold a query and results. Focus changes of
 * the field reach the caller separately, through the event filter and hideEvent().
 */
#include "features/scanner/scan_catalog_match_search_section.h"

#include "features/scanner/catalog_match_search_model.h"
#include "features/scanner/scan_catalog_pick_row.h"
#include "foundation/localization/l10n.h"
#include "models/catalog/catalog_name_search.h"
#include "services/collection/pagination_preference.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/components/page_search_field.h"
#include "ui/components/pagination_bar_model.h"
#include "ui/components/tz_pagination_bar.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_chrome.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

QLabel* scanMatchSearchLabel(const char* objectName, const QString& text, const QFont& font, QColor (*color)(),
                             QWidget* parent)
{
    auto* label = desktopBrandLabel(text, font, color, parent);
    label->setObjectName(objectName);
    return label;
}

// A plain button whose whole face is one pick row.
class ScanMatchSearchRowButton : public QPushButton {
public:
    ScanMatchSearchRowButton(const CatalogCardSummary& card, QWidget* parent)
        : QPushButton(parent)
    {
        setObjectName("scanMatchSearch.row");
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_row = new ScanCatalogPickRow(ScanCatalogPickRow::contentOf(card), this);
        // Mouse events pass through the row and its labels, so hover and press belong to the
        // button as well as the click.
        m_row->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(m_row);
        // The button has no text of its own, so a screen reader would otherwise have nothing to
        // read for it.
        setAccessibleName(m_row->accessibleName());
        setStyleSheet("QPushButton { border: none; padding: 0; background: transparent; }");
    }

    // QPushButton works out its size from its text and icon, not from a layout inside it. With
    // neither set it would come out too small for the row, so the row's own hints are passed on.
    QSize sizeHint() const override { return m_row->sizeHint(); }
    QSize minimumSizeHint() const override { return m_row->minimumSizeHint(); }

private:
    ScanCatalogPickRow* m_row;
};

} // namespace

ScanCatalogMatchSearchSection::ScanCatalogMatchSearchSection(CatalogMatchSearchModel& model, Inputs inputs,
                                                             QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_inputs(std::move(inputs))
    , m_field(new QLineEdit(this))
    , m_quickSearch(new QPushButton(this))
{
    setObjectName("scanMatchSearch");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    buildExplanation(layout);

    m_field->setObjectName("scanMatchSearch.field");
    markPageSearchField(*m_field);
    const auto placeholder = localizedText("scanner.search_catalog_placeholder");
    m_field->setPlaceholderText(placeholder);
    m_field->setAccessibleName(placeholder);
    // The model outlives the section, so a section opened again starts with the query still held
    // there.
    m_field->setText(QString::fromStdString(m_model.query()));
    applyTessavaneTextFieldChrome(m_field);
    m_field->installEventFilter(this);
    // textEdited fires for the user's edits but not for setText(), so a query written back from
    // the model does not schedule another search.
    connect(m_field, &QLineEdit::textEdited, this, &ScanCatalogMatchSearchSection::editQuery);
    layout->addWidget(m_field);

    m_quickSearch->setObjectName("scanMatchSearch.quickSearch");
    // Without a recognised name the button gets no text, and refresh() keeps it hidden.
    if (m_inputs.recognizedName) {
        m_quickSearch->setText(QString::fromStdString(
            L10n::resolved("scanner.search_for_name", "Search for %@", {*m_inputs.recognizedName})));
    }
    connect(m_quickSearch, &QPushButton::clicked, this, &ScanCatalogMatchSearchSection::searchRecognizedName);
    layout->addWidget(m_quickSearch, 0, Qt::AlignLeft);

    buildResults(layout);
    layout->addStretch(1);

    connect(&m_model, &CatalogMatchSearchModel::queryChanged, this, [this] {
        const auto text = QString::fromStdString(m_model.query());
        // setText() moves the cursor to the end even for equal text, which would disturb someone
        // typing in the middle of a word. When the change came from the field itself, the texts
        // match and the field is left alone.
        if (m_field->text() != text) {
            m_field->setText(text);
        }
        refresh();
    });
    connect(&m_model, &CatalogMatchSearchModel::resultsChanged, this, [this] {
        rebuildRows();
        refresh();
    });
    connect(&m_model, &CatalogMatchSearchModel::isSearchingChanged, this, [this] {
        m_paginationModel->setLoading(m_model.isSearching());
        refresh();
    });
    connect(&m_model, &CatalogMatchSearchModel::pageChanged, this,
            [this] { m_paginationModel->setWindow(m_model.page()); });
    // The pagination model received the current page when it was made in buildResults(), but not
    // the searching state, and a search may have begun before the connections above existed.
    m_paginationModel->setLoading(m_model.isSearching());
    rebuildRows();
    refresh();
}

ScanCatalogMatchSearchSection::~ScanCatalogMatchSearchSection() = default;

// The choice is made once, from hasAutomaticMatches. Without matches a headline and a prompt are
// added and stay visible; with matches there is one hint, and only then is m_notSeeingCard
// non-null for refresh() to hide.
void ScanCatalogMatchSearchSection::buildExplanation(QVBoxLayout* layout)
{
    if (!m_inputs.hasAutomaticMatches) {
        m_noStrongMatches =
            scanMatchSearchLabel("scanMatchSearch.noStrongMatches", localizedText("scanner.no_strong_matches"),
                                 TessavaneTypography::headline(), &TessavaneColor::textPrimary, this);
        layout->addWidget(m_noStrongMatches);
        m_searchPrompt =
            scanMatchSearchLabel("scanMatchSearch.searchPrompt", localizedText("scanner.search_catalog_prompt"),
                                 TessavaneTypography::callout(), &TessavaneColor::textSecondary, this);
        layout->addWidget(m_searchPrompt);
        return;
    }
    m_notSeeingCard = scanMatchSearchLabel("scanMatchSearch.notSeeingCard", localizedText("scanner.not_seeing_card"),
                                           TessavaneTypography::callout(), &TessavaneColor::textSecondary, this);
    layout->addWidget(m_notSeeingCard);
}

// The pointers set here have no initial value in the class, so this must run before the model's
// signals are connected and before the first rebuildRows() and refresh().
void ScanCatalogMatchSearchSection::buildResults(QVBoxLayout* layout)
{
    m_results = new QWidget(this);
    m_results->setObjectName("scanMatchSearch.results");
    auto* results = new QVBoxLayout(m_results);
    results->setContentsMargins(0, 0, 0, 0);
    results->setSpacing(12);
    auto headingFont = TessavaneTypography::body();
    headingFont.setWeight(QFont::DemiBold);
    results->addWidget(scanMatchSearchLabel("scanMatchSearch.heading", localizedText("scanner.catalog_search_results"),
                                            headingFont, &TessavaneColor::textPrimary, m_results));

    // The rows have a container of their own, so rebuildRows() can empty its layout without
    // touching the heading, the pagination bar or the messages.
    m_rows = new QWidget(m_results);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(8);
    results->addWidget(m_rows);

    m_paginationModel = new PaginationBarModel(m_model.page(), this);
    // The window the user chose reaches the search model through setPage(); the fetch below is a
    // separate step and is given no window.
    connect(m_paginationModel, &PaginationBarModel::windowWritten, this,
            [this](const PageWindow& window) { m_model.setPage(window); });
    m_paginationModel->setOnNavigate(
        [this] { detached(m_model.fetchPage(), "fetch a page of the scan catalog search"); });
    m_paginationModel->setOnPageSizeChange([this](std::int64_t size) { persistPageSize(size); });
    m_pagination = new TzPaginationBar(*m_paginationModel, m_results);
    m_pagination->setObjectName("scanMatchSearch.pagination");
    results->addWidget(m_pagination);

    m_progress = new QProgressBar(m_results);
    m_progress->setObjectName("scanMatchSearch.progress");
    // A range of 0 to 0 makes the bar a busy indicator, which suits a search whose length is
    // unknown.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    followBrandColor(m_progress, QPalette::Highlight, &TessavaneColor::accent);
    results->addWidget(m_progress);

    // The label starts empty because its text names the query; refresh() fills it in when it is to
    // be shown.
    m_noResults = scanMatchSearchLabel("scanMatchSearch.noResults", {}, TessavaneTypography::body(),
                                       &TessavaneColor::textSecondary, m_results);
    results->addWidget(m_noResults);
    m_tryAnother = scanMatchSearchLabel("scanMatchSearch.tryAnother", localizedText("scanner.try_another_name"),
                                        TessavaneTypography::caption(), &TessavaneColor::textSecondary, m_results);
    results->addWidget(m_tryAnother);
    layout->addWidget(m_results);
}

void ScanCatalogMatchSearchSection::editQuery(const QString& text)
{
    // The query is stored before the search is scheduled, so the search finds the new text in the
    // model.
    m_model.setQuery(text.toStdString());
    m_model.scheduleSearch();
}

// Takes the same path as typing. The field is not written here: it follows through the
// queryChanged handler.
void ScanCatalogMatchSearchSection::searchRecognizedName()
{
    if (!m_inputs.recognizedName) {
        return;
    }
    m_model.setQuery(*m_inputs.recognizedName);
    m_model.scheduleSearch();
}

// Visibility follows from three facts: whether the query is long enough, whether there are rows
// and whether a search runs. Rows win over progress: with 20 rows shown and another search
// running, the rows and the bar stay and no progress appears. With no rows, either the progress
// bar or the two no-result labels are switched on, never both.
void ScanCatalogMatchSearchSection::refresh()
{
    const bool longEnough = m_model.isQueryLongEnough();
    // A name that is present but empty also hides the button, which would otherwise offer a search
    // for nothing.
    const bool hasName = m_inputs.recognizedName && !m_inputs.recognizedName->empty();
    if (m_notSeeingCard) {
        m_notSeeingCard->setVisible(!longEnough);
    }
    m_quickSearch->setVisible(hasName && !longEnough);
    m_results->setVisible(longEnough);

    const bool hasRows = !m_model.results().empty();
    m_rows->setVisible(hasRows);
    m_pagination->setVisible(hasRows);
    m_progress->setVisible(!hasRows && m_model.isSearching());
    const bool showsNoResults = !hasRows && !m_model.isSearching();
    m_noResults->setVisible(showsNoResults);
    m_tryAnother->setVisible(showsNoResults);
    if (showsNoResults) {
        m_noResults->setText(QString::fromStdString(L10n::resolved(
            "scanner.no_catalog_results", "No catalog results for \u201C%@\u201D", {m_model.normalizedQuery()})));
    }
}

void ScanCatalogMatchSearchSection::rebuildRows()
{
    // takeAt() gives up the layout item but does not delete its widget, so both are deleted, the
    // widget first because it is reached through the item.
    while (auto* item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& card : m_model.results()) {
        auto* button = new ScanMatchSearchRowButton(card, m_rows);
        // The card is captured by value, so the click does not depend on the model's result list,
        // which a later search replaces.
        connect(button, &QPushButton::clicked, this, [this, card] {
            if (m_inputs.onSelect) {
                m_inputs.onSelect(card);
            }
        });
        m_rowsLayout->addWidget(button);
    }
}

void ScanCatalogMatchSearchSection::persistPageSize(std::int64_t size)
{
    if (!m_inputs.settings) {
        return;
    }
    // The task holds its own share of the settings and a copy of the size, but not the section, so
    // the section may be destroyed before the write ends.
    runOnWorker([settings = m_inputs.settings, size] { PaginationPreference::persist(size, *settings); });
}

bool ScanCatalogMatchSearchSection::eventFilter(QObject* watched, QEvent* event)
{
    // Focus events are only noted here and still go on to the field, which needs them for its
    // cursor and selection.
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        reportFocus(event->type() == QEvent::FocusIn);
    }
    // Return in the field neither searches nor reaches a default button around the section.
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ScanCatalogMatchSearchSection::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_field->hasFocus()) {
        m_field->clearFocus();
    }
    // The flag is reset and false is sent without the comparison in reportFocus(), so the caller
    // hears that the search has no focus even when the field had none.
    m_fieldFocused = false;
    if (m_inputs.onSearchFocusChanged) {
        m_inputs.onSearchFocusChanged(false);
    }
}

void ScanCatalogMatchSearchSection::reportFocus(bool focused)
{
    // Two FocusIn events in a row give the caller a single call with true.
    if (m_fieldFocused == focused) {
        return;
    }
    m_fieldFocused = focused;
    if (m_inputs.onSearchFocusChanged) {
        m_inputs.onSearchFocusChanged(focused);
    }
}

} // namespace tessavane
