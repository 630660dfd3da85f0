/*
 * Builds the erase page on its first show, then redraws it from the model's signals. Until then a
 * busy bar is the only page of the stack. The column holds two sibling blocks, the choices and the
 * outcome, and `showSections` shows one or the other according to whether a result with a
 * successful database purge exists. A raised confirm flag leads to the final question, and a yes
 * there starts the purge, whose result comes back through `resultChanged`. Outcomes and failures
 * are also announced through the feedback center.
 */
#include "features/portability/personal_data_purge_view.h"

#include "features/feedback/user_action_feedback_center.h"
#include "features/portability/personal_data_purge_card.h"
#include "features/portability/personal_data_purge_sections.h"
#include "foundation/localization/l10n.h"
#include "foundation/localization/localizable_resource.h"
#include "ui/components/user_confirming.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace tessavane {

namespace {

// Ties a label key to the count it shows by a pointer to member, so `buildColumn` and
// `updateCounts` walk the same table and a row's label can't drift from its number.
struct PurgeCountRow {
    const char* labelKey;
    std::int64_t PersonalDataPurgeCounts::*count;
};

// The counts a collector recognises; condition runs, audits, valuations and activity are left out.
constexpr std::array<PurgeCountRow, 8> purgeCountRows{{
    {"personal_data.owned_cards", &PersonalDataPurgeCounts::ownedCards},
    {"personal_data.storage_locations", &PersonalDataPurgeCounts::storageLocations},
    {"personal_data.personal_images", &PersonalDataPurgeCounts::personalImages},
    {"personal_data.scan_history", &PersonalDataPurgeCounts::scanRecords},
    {"personal_data.wishlist", &PersonalDataPurgeCounts::wishlistEntries},
    {"personal_data.tracked_sets", &PersonalDataPurgeCounts::trackedSets},
    {"personal_data.saved_decks", &PersonalDataPurgeCounts::savedDecks},
    {"personal_data.user_created_cards", &PersonalDataPurgeCounts::userCreatedCards},
}};

constexpr int purgeColumnMaximumWidth = 800;

} // namespace

// Makes only the waiting page; the model and the sections are left to the first show. A missing
// feedback center or confirmer is replaced here, so later code uses both without a null check.
PersonalDataPurgeView::PersonalDataPurgeView(Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_feedback(m_environment.feedback ? m_environment.feedback : &UserActionFeedbackCenter::uninjected())
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("personalData.page"));
    setWindowTitle(localizedText("personal_data.title"));
    if (!m_environment.confirming) {
        m_environment.confirming = std::make_shared<MessageBoxUserConfirming>();
    }
    auto* waiting = new QProgressBar(this);
    waiting->setObjectName(QStringLiteral("personalData.progress"));
    // Minimum and maximum both zero turn the bar into a busy indicator with no percentage.
    waiting->setRange(0, 0);
    waiting->setTextVisible(false);
    waiting->setMaximumWidth(160);
    auto* waitingPage = new QWidget(this);
    auto* centred = new QVBoxLayout(waitingPage);
    centred->addWidget(waiting, 0, Qt::AlignCenter);
    m_stack->addWidget(waitingPage);
}

// Six titles are always listed and the four optional ones follow in a fixed order, whatever order
// they were picked in. With only the wishlist and saved decks on, the list has eight entries, the
// wishlist seventh and saved decks eighth.
std::vector<std::string> PersonalDataPurgeView::willRemoveTitles(const PersonalDataPurgeCategories& categories)
{
    std::vector<std::string> titles{"personal_data.owned_cards",     "personal_data.storage_locations",
                                    "personal_data.personal_images", "personal_data.user_created_cards",
                                    "personal_data.analytics",       "personal_data.valuation"};
    const std::pair<bool, const char*> chosen[] = {{categories.scanHistory, "personal_data.scan_history"},
                                                   {categories.wishlist, "personal_data.wishlist"},
                                                   {categories.trackedSets, "personal_data.tracked_sets"},
                                                   {categories.savedDecks, "personal_data.saved_decks"}};
    for (const auto& [on, key] : chosen) {
        if (on) {
            titles.emplace_back(key);
        }
    }
    return titles;
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const std::vector<std::string>& PersonalDataPurgeView::willKeepTitles()
{
    static const std::vector<std::string> titles{"personal_data.keep_catalog", "personal_data.keep_series",
                                                 "personal_data.keep_sets",    "personal_data.keep_metadata",
                                                 "personal_data.keep_artwork", "personal_data.keep_search",
                                                 "personal_data.keep_settings"};
    return titles;
}

std::string PersonalDataPurgeView::fileCategoryTitle(PersonalDataPurgeFileCategory category)
{
    // There is no default label, so a compiler can warn when a new category lacks a case.
    // `unknown`, and a value outside the enumerators, reach the generic title below.
    switch (category) {
    case PersonalDataPurgeFileCategory::collectionPhotos:
        return "personal_data.file_category_collection_photos";
    case PersonalDataPurgeFileCategory::scanImages:
        return "personal_data.file_category_scan_images";
    case PersonalDataPurgeFileCategory::conditionImages:
        return "personal_data.file_category_condition_images";
    case PersonalDataPurgeFileCategory::userCardArtwork:
        return "personal_data.file_category_user_card_artwork";
    case PersonalDataPurgeFileCategory::userSetArtwork:
        return "personal_data.file_category_user_set_artwork";
    case PersonalDataPurgeFileCategory::userSeriesArtwork:
        return "personal_data.file_category_user_series_artwork";
    case PersonalDataPurgeFileCategory::unknown:
        break;
    }
    return "personal_data.file_category_unknown";
}

// Picks at most one message, the most pressing first: files left behind outrank a pending cloud
// sync. A result with two file failures and the sync still pending gives only the file warning. No
// result, or a database purge that failed, gives nothing.
std::optional<PersonalDataPurgeView::CompletionFeedback>
PersonalDataPurgeView::completionFeedback(const std::optional<PersonalDataPurgeResult>& result)
{
    if (!result || !result->databasePurgeSucceeded) {
        return std::nullopt;
    }
    if (!result->fileCleanupFailures.empty()) {
        return CompletionFeedback{UserActionFeedbackKind::warning, "feedback.personal_data_purged_with_warnings"};
    }
    if (result->cloudSyncPending) {
        return CompletionFeedback{UserActionFeedbackKind::warning, "personal_data.cloud_pending"};
    }
    return CompletionFeedback{UserActionFeedbackKind::success, "feedback.personal_data_purged"};
}

void PersonalDataPurgeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_model) {
        createModel();
    }
    // Runs at every show event, not just the first, so a page shown again asks the model to load
    // anew.
    detached(m_model->load(), "load the personal data purge page");
}

// Called once, from the first show. The order matters: `buildColumn` dereferences `m_model`, and
// the handlers connected below use `m_frame`, `m_counts` and the blocks it creates.
void PersonalDataPurgeView::createModel()
{
    m_model = new PersonalDataPurgeViewModel(m_environment.dependencies, this);
    m_frame = new DesktopPageScroll(
        buildColumn(), [] { return TessavaneColor::background(); }, false, this);
    m_frame->setObjectName(QStringLiteral("personalData.frame"));
    m_stack->addWidget(m_frame);
    m_stack->setCurrentWidget(m_frame);

    connect(m_model, &PersonalDataPurgeViewModel::previewChanged, this, &PersonalDataPurgeView::updateCounts);
    // The blocks are switched before the announcement, so the page already shows the outcome when
    // the message appears. An emptied result brings the choices back and announces nothing.
    connect(m_model, &PersonalDataPurgeViewModel::resultChanged, this, [this] {
        showSections();
        presentCompletionFeedback();
    });
    // Disabling the frame disables everything inside it, so no choice can be changed through the
    // page while work runs.
    connect(m_model, &PersonalDataPurgeViewModel::workingChanged, this,
            [this] { m_frame->setEnabled(!m_model->isWorking()); });
    // Only a raised flag asks. The answer lowers it again, and that change must not open a second
    // question.
    connect(m_model, &PersonalDataPurgeViewModel::confirmPurgeChanged, this, [this] {
        if (m_model->confirmPurge()) {
            askFinalConfirmation();
        }
    });
    connect(m_model, &PersonalDataPurgeViewModel::errorMessageChanged, this, &PersonalDataPurgeView::presentFailure);
    // The signals report later changes only, so the starting state is drawn by hand.
    updateCounts();
    showSections();
    // Last, so a listener finds `model()` set and the sections built.
    emit modelCreated();
}

QWidget* PersonalDataPurgeView::buildColumn()
{
    auto* page = new QWidget;
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(28, 24, 28, 24);
    auto* column = new QWidget(page);
    column->setObjectName(QStringLiteral("personalData.column"));
    column->setMaximumWidth(purgeColumnMaximumWidth);
    auto* sections = new QVBoxLayout(column);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(24);
    outer->addWidget(column, 1, Qt::AlignTop | Qt::AlignLeft);
    outer->addStretch(0);

    // Set before `buildIntro`, which uses it as the parent.
    m_choosing = new QWidget(column);
    m_choosing->setObjectName(QStringLiteral("personalData.choosing"));
    auto* choosing = new QVBoxLayout(m_choosing);
    choosing->setContentsMargins(0, 0, 0, 0);
    choosing->setSpacing(24);
    choosing->addWidget(buildIntro());
    m_counts = new PersonalDataPurgeCard("personal_data.found_title", m_choosing);
    m_counts->setObjectName(QStringLiteral("personalData.counts"));
    for (const PurgeCountRow& row : purgeCountRows) {
        QWidget* shown = PersonalDataPurgeRows::countRow(row.labelKey, 0, m_counts);
        shown->setObjectName(row.labelKey);
        // Labels are stored in table order, one for each row, because `updateCounts` pairs them by
        // index. The row must contain a label named "value"; otherwise a null pointer would be
        // stored and later dereferenced.
        m_countValues.push_back(shown->findChild<QLabel*>(QStringLiteral("value")));
        m_counts->addRow(shown);
    }
    choosing->addWidget(m_counts);
    choosing->addWidget(PersonalDataPurgeSections::options(*m_model, m_choosing));
    choosing->addWidget(PersonalDataPurgeSections::scope(*m_model, m_choosing));
    choosing->addWidget(PersonalDataPurgeSections::review(*m_model, m_choosing));
    choosing->addWidget(PersonalDataPurgeSections::warnings(m_choosing));
    choosing->addWidget(PersonalDataPurgeSections::confirmation(*m_model, m_choosing));
    sections->addWidget(m_choosing);

    m_resultHost = new QWidget(column);
    m_resultLayout = new QVBoxLayout(m_resultHost);
    m_resultLayout->setContentsMargins(0, 0, 0, 0);
    sections->addWidget(m_resultHost);
    sections->addStretch(1);
    return page;
}

QWidget* PersonalDataPurgeView::buildIntro()
{
    auto* intro = new QWidget(m_choosing);
    intro->setObjectName(QStringLiteral("personalData.intro"));
    auto* texts = new QVBoxLayout(intro);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(8);
    texts->addWidget(
        PersonalDataPurgeRows::heading(localizedText("personal_data.title"), TessavaneTypography::title2(), intro));
    texts->addWidget(PersonalDataPurgeRows::text(localizedText("personal_data.confirm_body"),
                                                 TessavaneTypography::body(), &TessavaneColor::textPrimary, intro));
    texts->addWidget(PersonalDataPurgeRows::text(localizedText("personal_data.section_detail"),
                                                 TessavaneTypography::caption(), &TessavaneColor::textSecondary,
                                                 intro));
    return intro;
}

// Without a preview the card is hidden, so the zeros the rows were built with are not taken for
// real counts.
void PersonalDataPurgeView::updateCounts()
{
    const auto& preview = m_model->preview();
    m_counts->setVisible(preview.has_value());
    if (!preview) {
        return;
    }
    for (std::size_t index = 0; index < purgeCountRows.size(); ++index) {
        // Index 4, for instance, reads `wishlistEntries` and writes it to the fifth stored label.
        const QString value = PersonalDataPurgeRows::countText(preview->counts.*purgeCountRows[index].count);
        QLabel* label = m_countValues[index];
        label->setText(value);
        QWidget* row = label->parentWidget();
        // The name joins label and number so that assistive technology can read the row as one
        // phrase; it is renewed with each count, or it would go stale.
        row->setAccessibleName(localizedText(purgeCountRows[index].labelKey) + QStringLiteral(", ") + value);
    }
}

// Can be called repeatedly: an outcome already shown is dropped and built again from the current
// result, as after a retry.
void PersonalDataPurgeView::showSections()
{
    const auto& result = m_model->result();
    const bool showsResult = result && result->databasePurgeSucceeded;
    m_choosing->setVisible(!showsResult);
    if (m_result) {
        // Out of the page at once, so nothing finds the outcome it replaces.
        m_result->hide();
        m_result->setParent(nullptr);
        // Deferred to the event loop, since the change may have started in a control of this
        // widget whose handler is still running.
        m_result->deleteLater();
        m_result = nullptr;
    }
    if (showsResult) {
        // The disclosure state lives in the page, not in the widget, so an opened list stays open
        // when the outcome is rebuilt.
        m_result = PersonalDataPurgeSections::result(*m_model, *result, &m_detailsExpanded, m_resultHost);
        m_resultLayout->addWidget(m_result);
    }
    m_resultHost->setVisible(showsResult);
}

// For this device alone the message has three paragraphs, with the cloud copy's in the middle; for
// the other scope it has two.
QString PersonalDataPurgeView::finalConfirmationMessage(PersonalDataPurgeScope scope)
{
    QStringList lines{localizedText("personal_data.cannot_undo")};
    if (scope == PersonalDataPurgeScope::thisDevice) {
        lines << localizedText("personal_data.cloud_copy_stays");
    }
    lines << localizedText("personal_data.backups_stay");
    return lines.join(QStringLiteral("\n\n"));
}

void PersonalDataPurgeView::askFinalConfirmation()
{
    UserConfirmation question;
    question.title = localizedText("personal_data.confirm_action");
    question.message = finalConfirmationMessage(m_model->scope());
    question.confirmTitle = localizedText("personal_data.confirm_action");
    question.cancelTitle = localizedText("settings.cancel");
    question.destructive = true;
    // The answer comes through a callback that may outlive the page; the guarded pointer turns
    // null with the model, and the answer is then dropped.
    const QPointer<PersonalDataPurgeViewModel> model(m_model);
    m_environment.confirming->ask(this, question, [model](bool confirmed) {
        if (!model) {
            return;
        }
        // Lowered on yes and no alike, and before the purge starts, so the next request can raise
        // it again.
        model->setConfirmPurge(false);
        if (confirmed) {
            detached(model->execute(), "erase the personal data");
        }
    });
}

void PersonalDataPurgeView::presentCompletionFeedback()
{
    const auto feedback = completionFeedback(m_model->result());
    if (!feedback) {
        return;
    }
    // `completionFeedback` produces only warnings and successes, so the other branch is always a
    // success.
    if (feedback->kind == UserActionFeedbackKind::warning) {
        m_feedback->presentWarning(LocalizableResource{feedback->messageKey});
    } else {
        m_feedback->presentSuccess(LocalizableResource{feedback->messageKey});
    }
}

void PersonalDataPurgeView::presentFailure()
{
    // The signal also covers a message being cleared, which leaves nothing to announce.
    if (const auto& message = m_model->errorMessage()) {
        m_feedback->presentError(L10n::text("personal_data.failure_title"), *message);
    }
}

} // namespace tessavane
