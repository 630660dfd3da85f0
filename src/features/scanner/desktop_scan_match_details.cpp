/*
 * Draws the region below the selected scan job: other matches, a catalog search, an explanation of
 * an unidentified scan, or a failure with its retry. Signals from the model lead to sync, which
 * picks a content kind, condenses what it shows into a key and rebuilds the widgets only when that
 * key changes. Signals that merely hold or free the review go to syncEnablement, which leaves the
 * widgets standing. The search section has its own key and lifetime, so it can survive a rebuild.
 * Clicks do not redraw anything directly; they act on the model, whose signals bring the change
 * back here.
 */
#include "features/scanner/desktop_scan_match_details.h"

#include "features/scanner/catalog_match_search_model.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/desktop_scan_job_retry.h"
#include "features/scanner/desktop_scan_match_confirmation.h"
#include "features/scanner/desktop_scan_user_card_creation.h"
#include "features/scanner/scan_catalog_match_search_section.h"
#include "features/scanner/scan_catalog_pick_row.h"
#include "features/scanner/scan_match_comparison_state.h"
#include "foundation/localization/l10n.h"
#include "models/catalog/catalog_name_search.h"
#include "models/recognition/persisted_scan_draft.h"
#include "models/recognition/scan_metadata_normalizer.h"
#include "models/recognition/scan_offered_name.h"
#include "ui/accessibility/certification_ids.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessavane {

namespace {

// Caps the suggestions under an unidentified scan; addOtherMatches is not bound by it.
constexpr std::size_t scanDetailsSuggestionLimit = 5;

// A plain button whose face is the widgets laid out in it.
class ScanDetailsPickButton : public QPushButton {
public:
    explicit ScanDetailsPickButton(QWidget* face)
    {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // Without this the face would receive the mouse events itself and the button under it
        // would not be clicked.
        face->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(face);
        setStyleSheet("QPushButton { border: none; padding: 0; background: transparent; }");
    }

    // A push button sizes itself by its own text and icon, and this one has neither, so the layout
    // holding the face must answer for both hints.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
};

QLabel* scanDetailsLabel(const QString& text, const QFont& font, QColor (*color)())
{
    // Made without a parent; it gets one when the caller puts it into a layout.
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setWordWrap(true);
    followBrandTextColor(label, color);
    return label;
}

QLabel* scanDetailsKeyLabel(const char* key, const QFont& font, QColor (*color)())
{
    auto* label = scanDetailsLabel(localizedText(key), font, color);
    // Named by its key, so a line can be found whatever language it is shown in.
    label->setObjectName(QStringLiteral("scanDetails.line.") + QString::fromUtf8(key));
    return label;
}

// A record with metadata is not enough: the JSON must also decode, or the job is treated as having
// no draft.
bool scanDetailsHasDraft(const DesktopScanJob& job)
{
    return job.scanRecord && job.scanRecord->parsedMetadataJSON &&
           PersistedScanDraft::decode(*job.scanRecord->parsedMetadataJSON).has_value();
}

} // namespace

DesktopScanMatchDetails::DesktopScanMatchDetails(DesktopScanImportViewModel& model, Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_inputs(std::move(inputs))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName("scanDetails.region");
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
    // The stretch goes in first and stays the last item for good; add and placeSearch both insert
    // just before it.
    m_layout->addStretch(1);

    // These three can change what is shown, so they run the full sync, which is cheap when the key
    // is unchanged.
    const auto resync = [this] { sync(); };
    connect(&model, &DesktopScanImportViewModel::jobsChanged, this, resync);
    connect(&model.review(), &DesktopScanReviewFlow::selectedIDChanged, this, resync);
    connect(&model.matchComparison(), &ScanMatchComparisonState::activeChanged, this, resync);
    // These change only whether a match may be picked, so the widgets are kept.
    const auto reenable = [this] { syncEnablement(); };
    connect(&model.review(), &DesktopScanReviewFlow::reviewLoadChanged, this, reenable);
    connect(&model.matchConfirmation(), &DesktopScanMatchConfirmation::showAddChanged, this, reenable);
    connect(&model.matchConfirmation(), &DesktopScanMatchConfirmation::isAdvancingAfterAddChanged, this, reenable);
    connect(&model.matchConfirmation(), &DesktopScanMatchConfirmation::isConfirmingMatchChanged, this, reenable);
    connect(&model.matchConfirmation(), &DesktopScanMatchConfirmation::committingJobIDsChanged, this, reenable);
    connect(&model.matchConfirmation(), &DesktopScanMatchConfirmation::committedJobIDsChanged, this, reenable);
    // The signals report later changes only; this draws the state the model already has.
    sync();
}

DesktopScanMatchDetails::~DesktopScanMatchDetails()
{
    // The search section reports losing its focus as it goes; nobody is told once this region is going.
    m_tearingDown = true;
}

void DesktopScanMatchDetails::setShowOthers(bool show)
{
    if (m_showOthers == show) {
        return;
    }
    m_showOthers = show;
    // The flag is part of the key only for matched content, so with any other content this sync
    // keeps the widgets.
    sync();
}

std::optional<std::string> DesktopScanMatchDetails::recognizedName(const CardRecognitionResult* result)
{
    if (!result) {
        return std::nullopt;
    }
    // A scanned title decides alone: even if it yields no offered name, the probable name is not
    // tried.
    if (result->scannedMetadata.title) {
        return ScanOfferedName::from(ScanMetadataNormalizer::normalizeTitle(*result->scannedMetadata.title));
    }
    if (result->extractedMetadata.probableName) {
        return ScanOfferedName::from(*result->extractedMetadata.probableName);
    }
    return std::nullopt;
}

std::optional<std::string> DesktopScanMatchDetails::numberLine(const ScannedCardMetadata& scanned)
{
    if (!scanned.collectorNumber) {
        return std::nullopt;
    }
    // Collector number "4" with set number "102" gives "4/102", and without a set number just "4".
    // A set number alone gives no line, as the check above returns first.
    return scanned.setNumber ? *scanned.collectorNumber + "/" + *scanned.setNumber : *scanned.collectorNumber;
}

// The order of the tests decides. An unfinished job shows nothing whatever else it holds, an
// active comparison outranks the job's own result, and a result outranks an error message.
DesktopScanMatchDetails::Content DesktopScanMatchDetails::contentFor(const DesktopScanJob& job) const
{
    if (DesktopScanJob::isRemaining(job.status)) {
        return Content::nothing;
    }
    if (m_model.matchComparison().active()) {
        return Content::matched;
    }
    if (job.result) {
        return Content::unidentified;
    }
    return job.errorMessage ? Content::failure : Content::plain;
}

void DesktopScanMatchDetails::sync()
{
    const auto* job = m_model.review().selected();
    if (!job) {
        clearBuilt();
        dropSearch();
        // A real key is never empty, since it starts with the job's ID and a separator, so the
        // next selection always rebuilds.
        m_builtKey.clear();
        return;
    }
    const Content content = contentFor(*job);
    const std::string key = shapeKey(*job, content);
    // jobsChanged also arrives for other jobs; an equal key then keeps the widgets, and with them
    // the button under the pointer.
    if (key != m_builtKey) {
        m_builtKey = key;
        rebuild(*job, content);
    }
    // Needed after a rebuild too, because new buttons start out enabled.
    syncEnablement();
}

// Lists the inputs that make a rebuild necessary. When a rebuild starts to depend on another
// value, that value has to be added here, or a change in it alone leaves the old widgets on
// screen.
std::string DesktopScanMatchDetails::shapeKey(const DesktopScanJob& job, Content content) const
{
    std::string key = job.id.uuidString() + "|" + std::to_string(static_cast<int>(content));
    if (content == Content::matched) {
        // Left out for the other kinds, which do not draw the other matches.
        key += "|" + std::to_string(m_showOthers);
    }
    if (job.result) {
        const auto& result = *job.result;
        key += "|" + std::to_string(static_cast<int>(result.classificationOutcome)) + "|" +
               std::to_string(result.onlineLookupUnavailable);
        // The IDs go in as they are ordered, so a mere reordering of the candidates also rebuilds
        // the rows.
        for (const auto& candidate : result.candidates) {
            key += "|" + candidate.cardID.rawValue();
        }
        const auto& scanned = result.scannedMetadata;
        key += "|" + scanned.title.value_or("") + "|" + numberLine(scanned).value_or("") + "|" +
               (scanned.hp ? std::to_string(*scanned.hp) : std::string()) + "|" +
               std::to_string(scanned.attacks.size()) + "|" + recognizedName(&result).value_or("");
    }
    if (content == Content::failure) {
        // Whether a draft exists belongs here because addFailure chooses its retry button by it.
        key += "|" + job.errorMessage.value_or("") + "|" + std::to_string(scanDetailsHasDraft(job));
    }
    return key;
}

// Leaves the search section alone, as it is not in m_built.
void DesktopScanMatchDetails::clearBuilt()
{
    for (QWidget* widget : m_built) {
        // Not deleted at once: a click on a match can change the comparison and so lead back here
        // while that button is still sending its signal. Hiding it keeps it from view until the
        // event loop deletes it.
        widget->deleteLater();
        widget->hide();
        m_layout->removeWidget(widget);
    }
    m_built.clear();
    // These pointers refer to widgets that are now going; syncEnablement would otherwise reach
    // deleted buttons.
    m_pickButtons.clear();
}

void DesktopScanMatchDetails::dropSearch()
{
    if (m_search) {
        m_layout->removeWidget(m_search);
        m_search->hide();
        m_search->deleteLater();
        // placeSearch takes a null pointer as the sign to build a new section.
        m_search = nullptr;
    }
    m_searchJob.reset();
    m_searchKey.clear();
}

void DesktopScanMatchDetails::add(QWidget* widget, Qt::Alignment alignment)
{
    // Before the closing stretch.
    m_layout->insertWidget(m_layout->count() - 1, widget, 0, alignment);
    // Listed so that clearBuilt removes it. The index counts the stretch: with only the stretch,
    // count() is 1 and the widget goes to 0; with two widgets before it, count() is 3 and the next
    // goes to 2.
    m_built.push_back(widget);
}

void DesktopScanMatchDetails::rebuild(const DesktopScanJob& job, Content content)
{
    clearBuilt();
    // Only these two kinds offer a search. Between them the section is kept and merely moved, if
    // its job and key still match.
    const bool withSearch = content == Content::matched || content == Content::unidentified;
    if (!withSearch) {
        dropSearch();
    }
    switch (content) {
    case Content::nothing:
        break;
    case Content::matched:
        if (m_showOthers) {
            addOtherMatches(job);
        }
        placeSearch(job);
        break;
    case Content::unidentified:
        // The result exists here, because contentFor picks this kind only when the job has one.
        // The search is placed between the panel and the actions, as each call appends below the
        // last.
        addUnidentifiedPanel(*job.result);
        placeSearch(job);
        addUnidentifiedActions(*job.result);
        break;
    case Content::failure:
        addFailure(job);
        break;
    case Content::plain:
        add(scanDetailsKeyLabel("scanner.unidentified", TessavaneTypography::body(), TessavaneColor::textSecondary));
        break;
    }
}

void DesktopScanMatchDetails::addOtherMatches(const DesktopScanJob& job)
{
    // The first candidate gets no row, so a single one leaves nothing to list.
    if (!job.result || job.result->candidates.size() < 2) {
        return;
    }
    const auto& candidates = job.result->candidates;
    // Three candidates give two rows, for the second and the third.
    for (auto candidate = candidates.begin() + 1; candidate != candidates.end(); ++candidate) {
        auto* face = new ScanCatalogPickRow({.name = candidate->cardName,
                                             .setName = candidate->setName,
                                             .collectorNumber = candidate->collectorNumber,
                                             .hp = std::nullopt,
                                             .rarityName = candidate->rarityName,
                                             .artwork = candidate->displayArtwork(),
                                             .accessory = std::nullopt});
        auto* row = new ScanDetailsPickButton(face);
        row->setObjectName(QString::fromStdString(ScanQueueCertificationIDs::alternate(candidate->cardID.rawValue())));
        row->setAccessibleName(QString::fromStdString(candidate->cardName));
        // The candidate is copied into the slot, since the job holding the original may change
        // while the row is shown.
        connect(row, &QPushButton::clicked, this, [this, picked = *candidate] { pick(picked); });
        add(row);
        m_pickButtons.push_back(row);
    }
}

void DesktopScanMatchDetails::pick(const CardRecognitionCandidate& candidate)
{
    // Only the comparison is told; a redraw comes through its activeChanged signal.
    m_model.matchComparison().selectAutomatic(candidate);
}

// Reuses the section while the job, the recognized name and the presence of automatic matches stay
// the same, and builds a new one otherwise.
void DesktopScanMatchDetails::placeSearch(const DesktopScanJob& job)
{
    const auto name = recognizedName(job.result ? &*job.result : nullptr);
    const bool hasAutomaticMatches = job.result && !job.result->candidates.empty();
    // The control character stands for a missing name, so no name and an empty name give different
    // keys.
    const std::string key = name.value_or("\x1f") + "|" + std::to_string(hasAutomaticMatches);
    if (!m_search || m_searchJob != job.id || m_searchKey != key) {
        dropSearch();
        ScanCatalogMatchSearchSection::Inputs inputs;
        inputs.recognizedName = name;
        inputs.hasAutomaticMatches = hasAutomaticMatches;
        inputs.onSelect = [this](const CatalogCardSummary& card) {
            // Read at the moment of the pick, so the candidate carries the query as it stands
            // then, in normalized form.
            const auto query = CatalogNameSearchEngine::normalizeQuery(m_model.catalogSearch().query());
            m_model.matchComparison().setSelected(ScanMatchComparisonCandidate::catalogSearch(card, query));
        };
        inputs.onSearchFocusChanged = [this](bool focused) {
            // Tearing down is tested first, so once the destructor has run m_inputs is not looked
            // at.
            if (!m_tearingDown && m_inputs.onSearchFocusChanged) {
                m_inputs.onSearchFocusChanged(focused);
            }
        };
        inputs.settings = m_inputs.settings;
        m_search = new ScanCatalogMatchSearchSection(m_model.catalogSearch(), std::move(inputs));
        m_search->setObjectName("scanDetails.search");
        // Remembered together with the key: two jobs may share a name, yet each gets a section of
        // its own.
        m_searchJob = job.id;
        m_searchKey = key;
    }
    // After what was built so far, before the closing stretch.
    m_layout->removeWidget(m_search);
    m_layout->insertWidget(m_layout->count() - 1, m_search);
    m_search->show();
}

// Chooses the lines by outcome; those with scanned text to show add the metadata summary. An
// outcome with no case of its own adds nothing.
void DesktopScanMatchDetails::addUnidentifiedPanel(const CardRecognitionResult& result)
{
    const auto secondary = [](const char* key) {
        return scanDetailsKeyLabel(key, TessavaneTypography::body(), TessavaneColor::textSecondary);
    };
    const auto muted = [](const char* key) {
        return scanDetailsKeyLabel(key, TessavaneTypography::caption(), TessavaneColor::textMuted);
    };
    switch (result.classificationOutcome) {
    // A result of these kinds gets here only while no comparison is active, so it reads as
    // unidentified.
    case ScanClassificationOutcome::autoMatch:
    case ScanClassificationOutcome::needsReview:
        add(secondary("scanner.unidentified"));
        break;
    case ScanClassificationOutcome::pendingEnrichment:
        add(scanDetailsKeyLabel("scanner.card_captured", TessavaneTypography::headline(), TessavaneColor::textPrimary));
        add(muted("scanner.pending_enrichment_detail"));
        addMetadataSummary(result);
        // One line per attack, and only for this outcome.
        for (const auto& attack : result.scannedMetadata.attacks) {
            auto* line = scanDetailsLabel(QString::fromStdString(attack), TessavaneTypography::caption(),
                                          TessavaneColor::textMuted);
            line->setObjectName("scanDetails.attack");
            add(line);
        }
        break;
    case ScanClassificationOutcome::catalogUnavailable:
        add(secondary("scanner.reference_catalog_required"));
        add(muted("scanner.reference_catalog_required_detail"));
        break;
    case ScanClassificationOutcome::noTextRead:
        add(secondary("scanner.could_not_read_card"));
        addMetadataSummary(result);
        break;
    case ScanClassificationOutcome::noMatch:
        add(secondary("scanner.no_matching_catalog_card"));
        addMetadataSummary(result);
        // A lone candidate is not listed: neither the heading nor a suggestion appears for it.
        if (result.candidates.size() >= 2) {
            add(scanDetailsKeyLabel("scanner.suggested_matches", TessavaneTypography::callout(),
                                    TessavaneColor::textPrimary));
            addSuggestedMatches(result);
        }
        break;
    }
}

void DesktopScanMatchDetails::addSuggestedMatches(const CardRecognitionResult& result)
{
    // Eight candidates give the first five, three give all three.
    const std::size_t shown = std::min(result.candidates.size(), scanDetailsSuggestionLimit);
    for (std::size_t position = 0; position < shown; ++position) {
        const auto& candidate = result.candidates[position];
        // Positions count from zero but the texts and object names from one, so the first reads
        // "1." and is named scanDetails.suggested.1.
        const auto text = std::to_string(position + 1) + ". " + candidate.cardName + " — " + candidate.setName + " — " +
                          candidate.collectorNumber.value_or("");
        auto* face =
            scanDetailsLabel(QString::fromStdString(text), TessavaneTypography::caption(), TessavaneColor::textMuted);
        auto* button = new ScanDetailsPickButton(face);
        button->setObjectName(QStringLiteral("scanDetails.suggested.%1").arg(position + 1));
        // Captures a copy, although candidate is a reference in the loop; the slot may run long
        // after the result has changed.
        connect(button, &QPushButton::clicked, this, [this, candidate] { pick(candidate); });
        add(button);
        m_pickButtons.push_back(button);
    }
}

// Shows only what was read: title, number and HP each get a line when present. The widget is added
// even when all three are missing.
void DesktopScanMatchDetails::addMetadataSummary(const CardRecognitionResult& result)
{
    auto* summary = new QWidget;
    summary->setObjectName("scanDetails.summary");
    auto* layout = new QVBoxLayout(summary);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const auto& scanned = result.scannedMetadata;
    if (scanned.title) {
        // Normalized like the title in recognizedName, but not passed through ScanOfferedName, so
        // it can show a title that is not offered as a name.
        auto* title = scanDetailsLabel(QString::fromStdString(ScanMetadataNormalizer::normalizeTitle(*scanned.title)),
                                       TessavaneTypography::title2(), TessavaneColor::textPrimary);
        title->setObjectName("scanDetails.summaryTitle");
        layout->addWidget(title);
    }
    if (const auto number = numberLine(scanned)) {
        auto* line = scanDetailsLabel(QString::fromStdString(*number), TessavaneTypography::title2(),
                                      TessavaneColor::textPrimary);
        line->setObjectName("scanDetails.summaryNumber");
        layout->addWidget(line);
    }
    if (scanned.hp) {
        auto* hp = scanDetailsLabel(QString::fromStdString(L10n::resolved("HP %lld", "HP %lld", {*scanned.hp})),
                                    TessavaneTypography::caption(), TessavaneColor::textMuted);
        hp->setObjectName("scanDetails.summaryHP");
        layout->addWidget(hp);
    }
    add(summary);
}

void DesktopScanMatchDetails::addUnidentifiedActions(const CardRecognitionResult& result)
{
    // Either condition is enough. A noMatch result with the online lookup unavailable shows three
    // buttons, the same result with the lookup available only two.
    if (result.classificationOutcome == ScanClassificationOutcome::pendingEnrichment ||
        result.onlineLookupUnavailable) {
        add(actionButton("scanner.retry_enrichment", [this] { retryEnrichment(); }), Qt::AlignLeft);
    }
    add(actionButton("desktop.retry_scan", [this] { retryScan(); }), Qt::AlignLeft);
    add(actionButton("scanner.create_new_card", [this] { m_model.userCardCreation().prepareCreateCard(); }),
        Qt::AlignLeft);
}

void DesktopScanMatchDetails::addFailure(const DesktopScanJob& job)
{
    add(scanDetailsKeyLabel("scanner.unable_to_save_scan", TessavaneTypography::headline(),
                            TessavaneColor::textPrimary));
    auto* message = scanDetailsLabel(QString::fromStdString(job.errorMessage.value_or("")), TessavaneTypography::body(),
                                     TessavaneColor::textSecondary);
    message->setObjectName("scanDetails.errorMessage");
    add(message);
    // A surviving draft needs only the catalog lookup again; without one the whole scan runs again.
    if (scanDetailsHasDraft(job)) {
        add(actionButton("scanner.retry_enrichment", [this] { retryEnrichment(); }), Qt::AlignLeft);
    } else {
        add(actionButton("desktop.retry_scan", [this] { retryScan(); }), Qt::AlignLeft);
    }
}

// These buttons are not put into m_pickButtons, so syncEnablement does not change them.
QPushButton* DesktopScanMatchDetails::actionButton(const char* key, std::function<void()> action)
{
    auto* button = new QPushButton(localizedText(key));
    button->setObjectName(QStringLiteral("scanDetails.action.") + QString::fromUtf8(key));
    // With this as the context object, the connection ends when the region is destroyed.
    connect(button, &QPushButton::clicked, this, std::move(action));
    return button;
}

void DesktopScanMatchDetails::retryEnrichment()
{
    // The selection is read at the click, not when the button was built; without one nothing
    // happens.
    if (const auto id = m_model.review().selectedID()) {
        // The retry is a coroutine that nobody awaits here, so detached takes it over under a
        // description of the action.
        detached(m_model.jobRetry().retryEnrichment(*id), "retry a scan's enrichment");
    }
}

void DesktopScanMatchDetails::retryScan()
{
    if (const auto id = m_model.review().selectedID()) {
        m_model.jobRetry().retry(*id);
    }
}

void DesktopScanMatchDetails::syncEnablement()
{
    const bool disabled = m_model.review().reviewActionsDisabled();
    // Covers the rows of addOtherMatches and addSuggestedMatches, the two places that fill this
    // list.
    for (QPushButton* button : m_pickButtons) {
        button->setEnabled(!disabled);
    }
}

} // namespace tessavane
