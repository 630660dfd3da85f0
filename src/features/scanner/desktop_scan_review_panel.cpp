/*
 * Builds the review area as three stacked pages, for loading, reviewing and nothing selected, and
 * redraws it from the model. Signals of the job list, the review flow, the match confirmation and
 * the comparison all lead to sync, which picks the page, fills it from the selected job and then
 * sets which buttons are enabled. Two caches decode the scan's pictures, and their ready signals
 * refresh only the scanned picture. Clicks that change the review go to the model, whose signals
 * then bring the widgets up to date.
 */
#include "features/scanner/desktop_scan_review_panel.h"

#include "features/artwork/catalog_image_view.h"
#include "features/scanner/desktop_scan_add_sheet_presenter.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/desktop_scan_match_confirmation.h"
#include "features/scanner/desktop_scan_match_details.h"
#include "features/scanner/desktop_scan_picture_cache.h"
#include "features/scanner/desktop_scan_queue_row.h"
#include "features/scanner/desktop_scan_review_navigation_bar.h"
#include "features/scanner/desktop_scan_review_picture_view.h"
#include "features/scanner/desktop_scan_user_card_creation.h"
#include "features/scanner/scan_match_comparison_state.h"
#include "foundation/localization/l10n.h"
#include "models/artwork/catalog_artwork_path.h"
#include "ui/accessibility/accessible_role.h"
#include "ui/buttons/tz_buttons.h"
#include "ui/components/tz_empty_state.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/layout/review_comparison_columns.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tessavane {

namespace {

// Display pictures kept: the selected scan and the few the user stepped through just before.
constexpr std::size_t reviewDisplayPictureCapacity = 4;
// Previews have a cache of their own, so a newly decoded display picture cannot push out the
// preview that stands in for it.
constexpr std::size_t reviewPreviewPictureCapacity = 16;
// Width divided by height, about 0.716: a frame 880 high is 630 wide.
constexpr double reviewCardAspectRatio = 63.0 / 88.0;

// The colour is passed as a function, not as a value, because followBrandTextColor takes it in
// that form. Labels made here wrap; one that must stay on a single line has to turn that off
// again, as the title does.
QLabel* reviewLabel(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    followBrandTextColor(label, color);
    return label;
}

} // namespace

// The model is kept by reference and must outlive the panel. The caches and the sheet presenter
// are children of the panel, so Qt deletes them with it.
DesktopScanReviewPanel::DesktopScanReviewPanel(DesktopScanImportViewModel& model, Services services, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_pictures(new DesktopScanPictureCache(reviewPictureMaxPixel, reviewDisplayPictureCapacity, std::nullopt, this))
    , m_previewPictures(
          new DesktopScanPictureCache(reviewPictureMaxPixel, reviewPreviewPictureCapacity, std::nullopt, this))
    , m_addSheet(new DesktopScanAddSheetPresenter(model, *this, std::move(services.addSheet), this))
    , m_settings(std::move(services.settings))
{
    setObjectName("scanReview.panel");
    // Must exist before the two builders run, since both append to it through layout(). Their
    // order puts the title row above the content.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    buildTitleRow();
    buildContent();

    // One handler serves all the model's signals and redraws everything from the current state, so
    // the order in which several signals arrive does not matter. With the panel as context object
    // the connections end when it is destroyed.
    const auto resync = [this] { sync(); };
    connect(&model, &DesktopScanImportViewModel::jobsChanged, this, resync);
    connect(&model.review(), &DesktopScanReviewFlow::selectedIDChanged, this, resync);
    connect(&model.review(), &DesktopScanReviewFlow::reviewLoadChanged, this, resync);
    connect(&model.review(), &DesktopScanReviewFlow::reviewDisplayJPEGChanged, this, resync);
    connect(&model.matchConfirmation(), &DesktopScanMatchConfirmation::showAddChanged, this, resync);
    connect(&model.matchConfirmation(), &DesktopScanMatchConfirmation::isAdvancingAfterAddChanged, this, resync);
    connect(&model.matchConfirmation(), &DesktopScanMatchConfirmation::isConfirmingMatchChanged, this, resync);
    connect(&model.matchConfirmation(), &DesktopScanMatchConfirmation::committingJobIDsChanged, this, resync);
    connect(&model.matchConfirmation(), &DesktopScanMatchConfirmation::committedJobIDsChanged, this, resync);
    connect(&model.matchComparison(), &ScanMatchComparisonState::activeChanged, this, resync);
    // A finished decode changes nothing but the scan's picture, so the catalog side and the footer
    // are left alone.
    connect(m_pictures, &DesktopScanPictureCache::pictureReady, this, [this] { syncScannedPicture(); });
    connect(m_previewPictures, &DesktopScanPictureCache::pictureReady, this, [this] { syncScannedPicture(); });
    // The signals report only later changes, so the first state has to be drawn here, after the
    // builders have created the widgets that sync uses.
    sync();
}

DesktopScanReviewPanel::~DesktopScanReviewPanel() = default;

void DesktopScanReviewPanel::buildTitleRow()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* title = reviewLabel(localizedText("desktop.scan_review_section"), TessavaneTypography::headline(),
                              TessavaneColor::textPrimary);
    title->setObjectName("scanReview.title");
    title->setWordWrap(false);
    setAccessibleRole(*title, QAccessible::Heading);
    m_titleNavigation = new DesktopScanReviewNavigationBar(m_model);
    // The bar's constructor gives each instance the same object name; the new name tells this bar
    // from the one at the bottom.
    m_titleNavigation->setObjectName("scanReview.titleNavigation");
    row->addWidget(title);
    row->addSpacing(12);
    row->addStretch(1);
    row->addWidget(m_titleNavigation);
    // The cast holds because the constructor installed a QVBoxLayout. It is needed as plain
    // QLayout has no addLayout for callers.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

void DesktopScanReviewPanel::buildContent()
{
    auto* area = new TessavaneRoundedFill(TessavaneColor::surface, 12);
    area->setObjectName("scanReview.content");
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(18, 18, 18, 18);
    m_states = new QStackedWidget;
    areaLayout->addWidget(m_states);

    m_loadingPage = new QWidget;
    m_loadingPage->setObjectName("scanReview.loading");
    auto* loading = new QVBoxLayout(m_loadingPage);
    loading->setSpacing(12);
    loading->addStretch(1);
    auto* spinner = new QProgressBar;
    // An empty range from 0 to 0 makes QProgressBar show a busy indicator instead of a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(160);
    loading->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* loadingText = reviewLabel(localizedText("desktop.loading_next_card"), TessavaneTypography::callout(),
                                    TessavaneColor::textSecondary);
    loadingText->setAlignment(Qt::AlignCenter);
    loading->addWidget(loadingText);
    loading->addStretch(1);
    m_loadingPage->setAccessibleName(loadingText->text());

    m_reviewPage = new QWidget;
    m_reviewPage->setObjectName("scanReview.reviewing");
    auto* reviewing = new QVBoxLayout(m_reviewPage);
    reviewing->setContentsMargins(0, 0, 0, 0);
    reviewing->setSpacing(28);
    auto* workspace = new QWidget;
    workspace->setObjectName("scanReview.workspace");
    // Lets the panel see the workspace's resizes. eventFilter recognises the widget by the object
    // name set above, so the two strings must stay the same.
    workspace->installEventFilter(this);
    auto* workspaceLayout = new QVBoxLayout(workspace);
    workspaceLayout->setContentsMargins(0, 0, 0, 0);
    workspaceLayout->setSpacing(12);
    workspaceLayout->addWidget(buildComparison());
    // Created after buildComparison, whose Other Matches handler already refers to it. That
    // handler captures the panel and reads m_details only when clicked, by which time it is set.
    m_details = new DesktopScanMatchDetails(
        m_model,
        {.settings = m_settings, .onSearchFocusChanged = [this](bool focused) { reportSearchFocus(focused); }});
    m_detailsScroll = new DesktopPageScroll(m_details, PageScrollSettings::panel(PageScrollBackdrop::seeThrough));
    m_detailsScroll->setObjectName("scanReview.detailsScroll");
    // The stretch gives the details whatever height the comparison leaves, and they scroll within
    // it.
    workspaceLayout->addWidget(m_detailsScroll, 1);
    reviewing->addWidget(workspace, 1);
    m_bottomNavigation = new DesktopScanReviewNavigationBar(m_model);
    m_bottomNavigation->setObjectName("scanReview.bottomNavigation");
    reviewing->addWidget(m_bottomNavigation);

    m_emptyPage = new TzEmptyState("desktop.scan_select_item_title", localizedText("desktop.scan_select_item_detail"),
                                   "rectangle.and.hand.point.up.left");
    m_emptyPage->setObjectName("scanReview.nothingSelected");

    // sync switches these pages by pointer, so their order is free, unlike the catalog image's
    // stack, which is switched by index.
    m_states->addWidget(m_loadingPage);
    m_states->addWidget(m_reviewPage);
    m_states->addWidget(m_emptyPage);
    static_cast<QVBoxLayout*>(layout())->addWidget(area, 1);
}

QWidget* DesktopScanReviewPanel::buildComparison()
{
    auto* header = new QWidget;
    header->setObjectName("scanReview.comparison");
    // Lays out the header's parts. The height it may use comes later, from eventFilter, whenever
    // the workspace is resized.
    m_columns = new ReviewComparisonColumns(0, header);

    auto* catalogTitle = reviewLabel(localizedText("desktop.catalog_match"), TessavaneTypography::headline(),
                                     TessavaneColor::textPrimary);
    catalogTitle->setObjectName("scanReview.catalogTitle");

    m_catalogImage = new TessavaneRoundedFill(TessavaneColor::surfaceElevated, 8);
    m_catalogImage->setObjectName("scan.review.catalogImage");
    m_catalogImage->setAccessibleName(localizedText("desktop.catalog_match"));
    m_catalogImageStates = new QStackedLayout(m_catalogImage);
    auto* processing = new QWidget;
    processing->setObjectName("scanReview.catalogProcessing");
    auto* processingLayout = new QVBoxLayout(processing);
    auto* processingBar = new QProgressBar;
    processingBar->setRange(0, 0);
    processingBar->setTextVisible(false);
    processingLayout->addStretch(1);
    processingLayout->addWidget(processingBar);
    processingLayout->addWidget(reviewLabel(localizedText("desktop.processing"), TessavaneTypography::callout(),
                                            TessavaneColor::textSecondary));
    processingLayout->addStretch(1);
    m_catalogArtwork = new CatalogImageView;
    m_catalogArtwork->setObjectName("scanReview.catalogArtwork");
    m_catalogPhoto = new DesktopScanReviewPictureView;
    m_catalogPhoto->setObjectName("scanReview.catalogPlaceholder");
    // The order fixes the indexes that syncCatalogSide uses: 0 for processing, 1 for the catalog
    // artwork, 2 for the placeholder. A page inserted between them would shift the later ones.
    m_catalogImageStates->addWidget(processing);
    m_catalogImageStates->addWidget(m_catalogArtwork);
    m_catalogImageStates->addWidget(m_catalogPhoto);

    m_footer = new QWidget;
    m_footer->setObjectName("scanReview.footer");
    auto* footer = new QVBoxLayout(m_footer);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(8);
    // The footer's value lines start empty; syncFooter fills them from the active match and hides
    // those without a value.
    m_footerName = reviewLabel({}, TessavaneTypography::title2(), TessavaneColor::textPrimary);
    m_footerName->setObjectName("scanQueue.cert.comparison");
    m_footerSet = reviewLabel({}, TessavaneTypography::body(), TessavaneColor::textSecondary);
    m_footerSet->setObjectName("scanReview.footerSet");
    m_footerRarity = reviewLabel({}, TessavaneTypography::body(), TessavaneColor::textSecondary);
    m_footerRarity->setObjectName("scanReview.footerRarity");
    m_footerFinish = reviewLabel({}, TessavaneTypography::body(), TessavaneColor::textSecondary);
    m_footerFinish->setObjectName("scanReview.footerFinish");
    m_footerConfidence = reviewLabel({}, TessavaneTypography::caption(), TessavaneColor::textMuted);
    m_footerConfidence->setObjectName("scanReview.footerConfidence");
    m_footerStrong =
        reviewLabel(localizedText("desktop.strong_match"), TessavaneTypography::body(), TessavaneColor::accent);
    m_footerStrong->setObjectName("scanReview.strongMatch");
    m_choiceQuestion = reviewLabel(localizedText("scanner.confirm_needs_choice"), TessavaneTypography::body(),
                                   TessavaneColor::textSecondary);
    m_choiceQuestion->setObjectName("scanReview.choiceQuestion");
    m_chooseSuggested = new QPushButton(localizedText("scanner.choose_suggested_match"));
    m_chooseSuggested->setObjectName("scanReview.chooseSuggested");
    connect(m_chooseSuggested, &QPushButton::clicked, this, [this] { m_model.review().chooseSuggestedMatch(); });
    m_otherMatches = new QPushButton(localizedText("desktop.other_matches"));
    m_otherMatches->setObjectName("scanReview.otherMatches");
    // Toggles what the details themselves report, so the panel keeps no second flag that could
    // drift from it.
    connect(m_otherMatches, &QPushButton::clicked, this,
            [this] { m_details->setShowOthers(!m_details->showOthers()); });
    for (QWidget* line : {static_cast<QWidget*>(m_footerName), static_cast<QWidget*>(m_footerSet),
                          static_cast<QWidget*>(m_footerRarity), static_cast<QWidget*>(m_footerFinish),
                          static_cast<QWidget*>(m_footerConfidence), static_cast<QWidget*>(m_footerStrong),
                          static_cast<QWidget*>(m_choiceQuestion)}) {
        footer->addWidget(line);
    }
    // The buttons stay out of the loop because they need the alignment; without it the vertical
    // layout would stretch them across the whole width.
    footer->addWidget(m_chooseSuggested, 0, Qt::AlignLeft);
    footer->addWidget(m_otherMatches, 0, Qt::AlignLeft);

    auto* scanTitle =
        reviewLabel(localizedText("desktop.your_image"), TessavaneTypography::headline(), TessavaneColor::textPrimary);
    scanTitle->setObjectName("scanReview.scanTitle");
    scanTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_confirm = new TzPrimaryButton(localizedText("desktop.confirm_card"), std::nullopt, false,
                                    QStringLiteral("scan.confirm.card"));
    m_confirm->setToolTip(m_confirm->text());
    connect(m_confirm, &QPushButton::clicked, this, &DesktopScanReviewPanel::confirmActiveMatch);
    m_createCard = new QPushButton(localizedText("scanner.create_new_card"));
    m_createCard->setObjectName("scan.review.notInCatalog");
    // Goes straight to the model's card creation, with that object as receiver; the panel has no
    // step of its own here.
    connect(m_createCard, &QPushButton::clicked, &m_model.userCardCreation(),
            &DesktopScanUserCardCreation::prepareCreateCard);

    m_scannedImage = new DesktopScanReviewPictureView;
    m_scannedImage->setObjectName("scan.review.userImage");
    m_scannedImage->setAccessibleName(localizedText("desktop.your_image"));

    m_editImage = new QPushButton(localizedText("collection.edit_image"));
    m_editImage->setObjectName("scanReview.editImage");
    connect(m_editImage, &QPushButton::clicked, this, &DesktopScanReviewPanel::editImageRequested);
    // The stretch pushes the button to the trailing edge. The row, not the button, becomes a part
    // of the comparison, so hiding the button leaves the number and order of the parts unchanged.
    auto* editRow = new QWidget;
    auto* editLayout = new QHBoxLayout(editRow);
    editLayout->setContentsMargins(0, 0, 0, 0);
    editLayout->addStretch(1);
    editLayout->addWidget(m_editImage);

    // The order the comparison layout relies on.
    for (QWidget* part : {static_cast<QWidget*>(catalogTitle), m_catalogImage, m_footer,
                          static_cast<QWidget*>(scanTitle), static_cast<QWidget*>(m_confirm),
                          static_cast<QWidget*>(m_createCard), static_cast<QWidget*>(m_scannedImage), editRow}) {
        // The parts have different widget types, and the casts to QWidget* give the braced list
        // the single element type that the loop needs.
        m_columns->addWidget(part);
    }
    return header;
}

bool DesktopScanReviewPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The panel keeps no pointer to the workspace, hence the test by name. Qt sends the event
    // after the new size is set, so height() is already the new height.
    if (event->type() == QEvent::Resize && watched->objectName() == QStringLiteral("scanReview.workspace")) {
        m_columns->setAvailableHeight(static_cast<QWidget*>(watched)->height());
    }
    // The event is handed on and not consumed, so the workspace still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void DesktopScanReviewPanel::confirmActiveMatch()
{
    // The confirmation runs as a detached task and the click returns at once. Its progress comes
    // back through the confirmation's signals, which the constructor ties to sync.
    detached(m_model.matchConfirmation().confirmPrimary(), "confirm the scan's match");
}

QPushButton* DesktopScanReviewPanel::confirmButton() const
{
    return m_confirm;
}

bool DesktopScanReviewPanel::showOthers() const
{
    return m_details->showOthers();
}

DesktopScanReviewPanel::State DesktopScanReviewPanel::state() const
{
    // Loading wins over the selection: applySelection has a job selected while its picture loads
    // and awaitNextSelection has none, yet both must show the loading page.
    if (m_model.review().reviewLoad().isLoading) {
        return State::loading;
    }
    // A selected id whose job has left the queue finds no job, and so counts as nothing selected.
    return m_model.review().selected() ? State::reviewing : State::nothingSelected;
}

bool DesktopScanReviewPanel::showsMatchActions() const
{
    const auto* job = m_model.review().selected();
    // Confirming needs a match to act on. While the status counts as remaining the catalog side
    // shows its processing bar, so the actions stay away even if a match is active.
    return job && !DesktopScanJob::isRemaining(job->status) && m_model.matchComparison().active().has_value();
}

void DesktopScanReviewPanel::sync()
{
    // Read once, so the title bar's rule and the page shown follow the same state.
    const State current = state();
    m_titleNavigation->sync();
    // The title row's bar waits for the picture to load.
    if (current == State::loading) {
        // Must come after the bar's own sync, which sets the visibility from the navigation and
        // would show it again. The bottom bar needs no such step: it sits on the reviewing page,
        // which is not the current page then.
        m_titleNavigation->hide();
    }
    m_bottomNavigation->sync();
    switch (current) {
    case State::loading:
        m_states->setCurrentWidget(m_loadingPage);
        break;
    case State::nothingSelected:
        m_states->setCurrentWidget(m_emptyPage);
        break;
    case State::reviewing:
        m_states->setCurrentWidget(m_reviewPage);
        // state() answered reviewing only because selected() was not null, so the pointer can be
        // dereferenced here. Another case that needs the job would have to test it first.
        syncCatalogSide(*m_model.review().selected());
        syncFooter(*m_model.review().selected());
        syncScannedPicture();
        break;
    }
    // Runs for each state, since a hold on the actions can begin or end without the page changing.
    syncEnablement();
}

void DesktopScanReviewPanel::syncCatalogSide(const DesktopScanJob& job)
{
    const auto& active = m_model.matchComparison().active();
    if (DesktopScanJob::isRemaining(job.status)) {
        // Tested before the active match, so a job still in progress shows the processing page
        // even when a match is set.
        m_catalogImageStates->setCurrentIndex(0);
    } else if (active) {
        CatalogImageViewConfiguration configuration;
        configuration.remoteURL = active->artwork.catalogRemoteURL;
        configuration.relativePath = active->artwork.catalogRelativePath;
        configuration.siblingRelativePath = active->artwork.siblingCatalogRelativePath;
        configuration.missingPlaceholder = active->artwork.missingPlaceholder;
        const auto parsed = CatalogArtworkPath::parse(active->artwork.catalogRelativePath);
        // The image kind is taken from the catalog path. A path that does not parse, or none at
        // all, falls back to the small card image.
        configuration.kind = parsed ? parsed->kind : ImageKind::cardSmall;
        configuration.aspectRatio = reviewCardAspectRatio;
        configuration.scale = CatalogImageScale::fit;
        configuration.allowsRemoteFetch = true;
        configuration.showsUnavailableCaption = false;
        configuration.fallbackPolicy = CardArtworkFallbackPolicy::catalogOnly;
        configuration.debugScreen = "ScanReview";
        configuration.requestPriority = CatalogRequestPriority::scanCandidate;
        configuration.fitAlignment = Qt::AlignTop | Qt::AlignHCenter;
        // Configured before its page is raised, so the artwork of the match shown before does not
        // come up first.
        m_catalogArtwork->setConfiguration(std::move(configuration));
        m_catalogImageStates->setCurrentIndex(1);
    } else {
        m_catalogImageStates->setCurrentIndex(2);
    }
    // Visibility is decided here and enablement in syncEnablement: the buttons disappear when
    // there is no match to act on, and are greyed while the actions are held.
    const bool actions = showsMatchActions();
    m_confirm->setVisible(actions);
    m_createCard->setVisible(actions);
}

void DesktopScanReviewPanel::syncFooter(const DesktopScanJob& job)
{
    const auto& active = m_model.matchComparison().active();
    const bool shown = active && !DesktopScanJob::isRemaining(job.status);
    // The footer is hidden as a whole, so the old texts left by the early return are not seen.
    // Past that return the active match is known to be set.
    m_footer->setVisible(shown);
    if (!shown) {
        return;
    }
    m_footerName->setText(QString::fromStdString(active->cardName));
    m_footerName->setAccessibleName(m_footerName->text());
    // Two spaces part the set from the number: a set named Alpha with number 12 reads "Alpha  12".
    m_footerSet->setText(QString::fromStdString(active->setName + "  " + active->collectorNumber.value_or("")));
    // Lines without a value are hidden and not just emptied, because a visible empty label would
    // still take up height and spacing in the footer.
    m_footerRarity->setVisible(active->rarityName.has_value());
    m_footerRarity->setText(QString::fromStdString(active->rarityName.value_or("")));
    m_footerFinish->setVisible(active->finishSummary.has_value());
    m_footerFinish->setText(QString::fromStdString(active->finishSummary.value_or("")));
    m_footerConfidence->setVisible(active->confidence.has_value());
    m_footerConfidence->setText(active->confidence ? desktopScanConfidenceText(*active->confidence) : QString());
    // The note speaks for the automatic suggestion only. When the active match has another origin
    // the note goes, even though the job's result is still strong.
    m_footerStrong->setVisible(job.result && job.result->matchCategory == RecognitionMatchCategory::strong &&
                               active->origin == ScanMatchComparisonOrigin::automaticSuggestion);
    // An unsure match asks first: the match and its confidence stand above, the alternatives behind Other Matches.
    const bool asks = m_model.review().needsMatchChoice();
    m_choiceQuestion->setVisible(asks);
    // Without a suggestion the question can stand alone, as there is nothing this button could
    // choose.
    m_chooseSuggested->setVisible(asks && m_model.matchComparison().suggested().has_value());
    // The first candidate is the suggestion itself, so an alternative exists only from two
    // candidates on: with one the button is hidden, with two it is shown.
    m_otherMatches->setVisible(job.result && job.result->candidates.size() >= 2);
}

void DesktopScanReviewPanel::syncScannedPicture()
{
    const auto* job = m_model.review().selected();
    // sync comes here only with a job selected, but the caches' ready signals can arrive at any
    // time, also after the selection has gone. The former scan's picture is cleared then.
    if (!job) {
        m_scannedImage->setPicture({});
        m_editImage->setVisible(false);
        return;
    }
    QImage picture;
    bool decoding = false;
    if (const auto& display = m_model.review().reviewDisplayJPEG(); display && !display->empty()) {
        // A null picture can mean that decoding still runs or that it failed, and isSettled tells
        // the two apart. While it runs, the cache's ready signal leads back here once the picture
        // is there.
        picture = m_pictures->picture(job->id, *display);
        decoding = picture.isNull() && !m_pictures->isSettled(job->id, *display);
    }
    if (picture.isNull()) {
        // The preview stands in while the display picture decodes, and for good when it does not decode.
        picture = m_previewPictures->picture(job->id, job->previewJPEG);
        // Either decode still running keeps the edit button in place, so it does not vanish and
        // return. If the display picture has failed and the preview is empty, decoding stays
        // false, the picture is null and the button is hidden.
        decoding = decoding || (picture.isNull() && !job->previewJPEG.empty() &&
                                !m_previewPictures->isSettled(job->id, job->previewJPEG));
    }
    // No image action where no image is: a picture shown, or one still decoding.
    m_editImage->setVisible(!picture.isNull() || decoding);
    // Moved out last, because the visibility test above still has to read the picture.
    m_scannedImage->setPicture(std::move(picture));
}

void DesktopScanReviewPanel::syncEnablement()
{
    const bool disabled = m_model.review().reviewActionsDisabled();
    const bool needsChoice = m_model.review().needsMatchChoice();
    // Only the confirmation waits for a choice. The other buttons stay usable while the question
    // is open, since they are ways to answer it.
    m_confirm->setEnabled(!disabled && !needsChoice);
    // The tooltip gives the reason while a choice is missing and must be set back to the button's
    // text afterwards, so both cases are written on each call.
    m_confirm->setToolTip(needsChoice ? localizedText("scanner.confirm_needs_choice") : m_confirm->text());
    m_createCard->setEnabled(!disabled);
    m_chooseSuggested->setEnabled(!disabled);
    m_otherMatches->setEnabled(!disabled);
}

void DesktopScanReviewPanel::reportSearchFocus(bool focused)
{
    // A repeated report of the same focus state is not passed on, so listeners hear of changes
    // only.
    if (m_catalogSearchFocused == focused) {
        return;
    }
    // Stored before the signal goes out, so a listener that leads back here with the same value
    // stops at the test above.
    m_catalogSearchFocused = focused;
    Q_EMIT catalogSearchFocusChanged(focused);
}

} // namespace tessavane
