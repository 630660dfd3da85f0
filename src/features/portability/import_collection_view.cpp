/*
 * Takes a file through preview, policy choice and commit, and shows what was read, what needs
 * review and what came in. chooseFile and runImport start work in the view model; its preview,
 * result, error and activity signals lead to render, which rebuilds the line columns, the button
 * state and the error from the model. The free functions at the top turn a preview or a result
 * into lines of text. The collision policy is kept in step between the combo box and the model in
 * both directions. The closing banner comes from runImport itself, built from the outcome of the
 * commit.
 */
#include "features/portability/import_collection_view.h"

#include "features/feedback/user_action_feedback_center.h"
#include "features/portability/import_view_model.h"
#include "foundation/ids/uuid.h"
#include "foundation/localization/l10n.h"
#include "services/portability/import_row_matcher.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/platform/tessavane_file_panels.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

QString countLine(const char* key, std::int64_t count)
{
    return localizedText(key) + ": " + QString::number(count);
}

// Rebuilds a column of callout lines in the secondary colour.
void fillLines(QWidget* column, const QStringList& lines)
{
    // Holds for columns made by lineColumn, which gives them a QVBoxLayout; the cast is unchecked.
    auto* layout = static_cast<QVBoxLayout*>(column->layout());
    // takeAt hands over the layout item but leaves its label a child of the column, so both are
    // deleted. Deleting at once, not later, also keeps linesOf from finding old labels beside the
    // new ones.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& line : lines) {
        layout->addWidget(
            desktopBrandLabel(line, TessavaneTypography::callout(), &TessavaneColor::textSecondary, column));
    }
    // A hidden widget takes no room or spacing in the parent layout, so an empty column leaves no
    // gap.
    column->setVisible(!lines.isEmpty());
}

QStringList linesOf(const QWidget* column)
{
    QStringList lines;
    // isHidden looks at the column's own flag, so the lines can be read before the window is
    // shown, when isVisible would still be false.
    if (column->isHidden()) {
        return lines;
    }
    // Children come in the order they were made, which is the order fillLines shows them.
    for (const auto* label : column->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        lines << label->text();
    }
    return lines;
}

QWidget* lineColumn(const char* identifier, QWidget* parent)
{
    auto* column = new QWidget(parent);
    column->setObjectName(identifier);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    column->hide();
    return column;
}

// At most this many rows are listed; the rest are counted.
constexpr std::size_t listedIssueRows = 50;

// Translates a reason of the form code or code:detail. A known code becomes its localized text
// with the detail joined straight on; an unknown one is shown unchanged, so a new code still
// reaches the user.
QString reasonText(const std::string& reason)
{
    static const std::vector<std::pair<std::string_view, const char*>> known{
        {"no-match", "intelligence.import_reason_no_match"},
        {"ambiguous", "intelligence.import_reason_ambiguous"},
        {"name-differs", "intelligence.import_reason_name_differs"},
        {"invalid-quantity", "intelligence.import_reason_invalid_quantity"},
        {"no-copies", "intelligence.import_reason_no_copies"},
        {"unknown-condition", "intelligence.import_reason_unknown_condition"},
        {"no-card", "intelligence.import_reason_no_match"},
        {"location-unresolved", "intelligence.import_reason_location"},
        {"unknown-location", "intelligence.import_reason_location"},
        {"unknown-language", "intelligence.import_reason_unknown_language"},
        {"ambiguous-price", "intelligence.import_reason_ambiguous_price"},
        {"currency-differs", "intelligence.import_reason_currency_differs"},
        {"currency-unclear", "intelligence.import_reason_currency_unclear"},
        {"stray-bytes", "intelligence.import_reason_stray_bytes"},
        {"cut-row", "intelligence.import_reason_cut_row"},
        {"unknown-finish", "intelligence.import_reason_unknown_finish"},
        {"finish-not-offered", "intelligence.import_reason_finish_not_offered"},
        {"mixed-finish", "intelligence.import_reason_mixed_finish"},
    };
    // Without a colon find gives npos, which min brings down to the whole length. For
    // "unknown-condition:Excellent" the code is the first 17 characters and the detail starts at
    // index 18; for "no-match" the detail is empty.
    const std::string_view code(reason.data(), std::min(reason.find(':'), reason.size()));
    for (const auto& [name, key] : known) {
        if (name == code) {
            const auto rest = code.size() < reason.size() ? reason.substr(code.size() + 1) : std::string();
            return localizedText(key) + QString::fromStdString(rest);
        }
    }
    return QString::fromStdString(reason);
}

// "Row 3 · Pikachu (Base Set 58)", the row counted from 1 among the file's rows.
QString rowLabel(const std::string& rowID, const std::string& cardName, const std::string& setName,
                 const std::optional<std::string>& number)
{
    // The number after the last dash counts rows from 0: an id ending in "-2" is shown as row 3.
    // An id without a dash gives row 0. stoll throws when no number follows the dash.
    const auto position = rowID.rfind('-');
    const auto row = position == std::string::npos ? 0 : std::stoll(rowID.substr(position + 1)) + 1;
    std::string card = cardName.empty() ? L10n::text("intelligence.import_unnamed_card") : cardName;
    // Set and number share one pair of brackets: "Base Set" and "58" give "(Base Set 58)", the
    // number alone gives "(58)", and with neither the brackets are left out.
    std::string place = setName;
    if (number && !number->empty()) {
        place += (place.empty() ? "" : " ") + *number;
    }
    if (!place.empty()) {
        card += " (" + place + ")";
    }
    return QString::fromStdString(L10n::resolved("intelligence.import_row_number", "Row %lld", {row})) +
           QStringLiteral(" \u00B7 ") + QString::fromStdString(card);
}

// "Row 3 · Pikachu (Base Set 58) · reason".
QString issueLine(const std::string& rowID, const std::string& cardName, const std::string& setName,
                  const std::optional<std::string>& number, const std::string& reason)
{
    return rowLabel(rowID, cardName, setName, number) + QStringLiteral(" \u00B7 ") + reasonText(reason);
}

// "taken as Pikachu", "condition “Excellent” read as Lightly Played": what a remark says was taken on trust.
QString remarkText(const std::string& remark, const std::optional<std::string>& conditionCode)
{
    // A remark is a fixed prefix from ImportRowMatcher followed by a value, so cutting the prefix
    // by its length leaves the part to quote. A remark with none of the prefixes tested below is
    // returned as it stands.
    const auto rest = [&](std::string_view prefix) { return remark.substr(prefix.size()); };
    if (remark.starts_with(ImportRowMatcher::probableNameRemark)) {
        return QString::fromStdString(L10n::resolved("intelligence.import_check_probable_name", "taken as %@",
                                                     {rest(ImportRowMatcher::probableNameRemark)}));
    }
    if (remark.starts_with(ImportRowMatcher::conditionWordRemark)) {
        // The row's condition code names the grade the word was read as; without one the grade is
        // left empty.
        const auto grade = conditionCode ? L10n::text("condition." + *conditionCode) : std::string();
        return QString::fromStdString(L10n::resolved("intelligence.import_check_condition_word",
                                                     "condition \u201C%@\u201D read as %@",
                                                     {rest(ImportRowMatcher::conditionWordRemark), grade}));
    }
    if (remark.starts_with(ImportRowMatcher::unreadPriceRemark)) {
        return QString::fromStdString(L10n::resolved("intelligence.import_check_price_unread",
                                                     "price \u201C%@\u201D not read; the copy comes in without it",
                                                     {rest(ImportRowMatcher::unreadPriceRemark)}));
    }
    if (remark.starts_with(ImportRowMatcher::unreadDateRemark)) {
        return QString::fromStdString(L10n::resolved("intelligence.import_check_date_unread",
                                                     "date \u201C%@\u201D not read; the copy comes in without it",
                                                     {rest(ImportRowMatcher::unreadDateRemark)}));
    }
    return QString::fromStdString(remark);
}

// What the preview read beyond its counts: the encoding and what it found in the text, the columns it did not read,
// the language it gave copies the file names none for, and what each currency sign that names several was taken as.
QStringList readingText(const ImportPreview& preview)
{
    // The encoding is named for every preview; the later lines appear only when there is something
    // to tell.
    QStringList lines{
        QString::fromStdString(L10n::resolved("intelligence.import_encoding", "Text read as %@", {preview.encoding}))};
    if (preview.strayRuns > 0) {
        lines << QString::fromStdString(
            L10n::resolved("intelligence.import_stray_bytes",
                           "%lld places hold bytes that are not %@ text; their rows are listed for review",
                           {preview.strayRuns, preview.encoding}));
    }
    if (preview.cutShort) {
        lines << localizedText("intelligence.import_cut_short");
    }
    // Adds one line with the names joined by commas, and none for an empty list.
    const auto unread = [&](const std::vector<std::string>& names, const char* key, const char* format) {
        if (names.empty()) {
            return;
        }
        std::string joined;
        for (const auto& name : names) {
            joined += (joined.empty() ? "" : ", ") + name;
        }
        lines << QString::fromStdString(L10n::resolved(key, format, {joined}));
    };
    unread(preview.unreadColumns, "intelligence.import_unread_columns", "Columns not read: %@");
    unread(preview.unreadKeys, "intelligence.import_unread_keys", "Keys not read: %@");
    // With a language column the default fills only the rows that leave it blank; without one it
    // applies to the copies of the whole file, so the two cases are worded apart. No default
    // language means no line.
    if (preview.defaultLanguage && preview.languageColumn) {
        lines << QString::fromStdString(L10n::resolved("intelligence.import_default_language_blank",
                                                       "Rows without a language come in as %@, your default language",
                                                       {preview.defaultLanguageName}));
    } else if (preview.defaultLanguage) {
        lines << QString::fromStdString(L10n::resolved(
            "intelligence.import_default_language", "No language column: copies come in as %@, your default language",
            {preview.defaultLanguageName}));
    }
    for (const auto& reading : preview.currencyReadings) {
        // The wording tells where the currency came from: a column of the file, the user's
        // setting, or otherwise the usual reading of the sign.
        const char* key = reading.source == ImportCurrencyReading::Source::currencyColumn
                              ? "intelligence.import_currency_from_column"
                          : reading.source == ImportCurrencyReading::Source::userCurrency
                              ? "intelligence.import_currency_from_setting"
                              : "intelligence.import_currency_usual";
        lines << QString::fromStdString(
            L10n::resolved(key, "Prices written with \u201C%@\u201D read as %@", {reading.mark, reading.currency}));
    }
    return lines;
}

// The matched rows of a preview that carry remarks, with a title line first; none while a result is shown.
QStringList checkText(const ImportPreview* preview, bool resultShown)
{
    // A null preview, no remarks, or a preview without its rows gives an empty list, which hides
    // the column; so does a shown result, even when the preview has remarks.
    if (!preview || resultShown || preview->remarked == 0 || !preview->rows) {
        return {};
    }
    QStringList lines{localizedText("intelligence.import_check_rows")};
    for (const auto& row : preview->rows->remarkedRows(listedIssueRows)) {
        const auto item = row.payload();
        QStringList said;
        for (const auto& remark : row.remarks) {
            said << remarkText(remark, item.conditionCode);
        }
        lines << rowLabel(row.id, item.cardName, item.setName, item.collectorNumber) + QStringLiteral(" \u00B7 ") +
                     said.join(QStringLiteral("; "));
    }
    // remarked counts the whole preview while the list is limited to 50, so 63 remarked rows give
    // 50 lines and "and 13 more". The cast keeps the comparison between signed numbers.
    if (preview->remarked > static_cast<std::int64_t>(listedIssueRows)) {
        lines << QString::fromStdString(
            L10n::resolved("intelligence.import_more_rows", "and %lld more",
                           {preview->remarked - static_cast<std::int64_t>(listedIssueRows)}));
    }
    return lines;
}

// The rows a preview leaves for review, or those the last import did not take, with a title line first.
QStringList issueText(const ImportPreview* preview, const std::optional<ImportResult>& result)
{
    QStringList lines;
    std::size_t total = 0;
    // A result takes the place of the preview: as soon as there is one, its issues are listed and
    // the preview's review rows are not, even when the result has no issues.
    if (result) {
        for (const auto& issue : result->issues) {
            // Counted before the limit is tested, so total reaches the number of all issues while
            // only the first 50 become lines.
            if (++total <= listedIssueRows) {
                lines << issueLine(issue.rowID, issue.cardName, issue.setName, issue.collectorNumber, issue.reason);
            }
        }
    } else if (preview) {
        // The total comes from the preview's counts, because the rows asked for below are limited
        // to 50.
        total = static_cast<std::size_t>(preview->unresolved + preview->invalid);
        const auto shown = preview->rows ? preview->rows->reviewRows(listedIssueRows) : std::vector<ImportPreviewRow>{};
        for (const auto& row : shown) {
            const auto item = row.payload();
            lines << issueLine(row.id, item.cardName, item.setName, item.collectorNumber,
                               row.reason.value_or(std::string(toString(row.matchKind))));
        }
    }
    if (total == 0) {
        return {};
    }
    if (total > listedIssueRows) {
        lines << QString::fromStdString(L10n::resolved("intelligence.import_more_rows", "and %lld more",
                                                       {static_cast<std::int64_t>(total - listedIssueRows)}));
    }
    // Put in front last, after the zero case has returned, so an empty list gets no title and its
    // column stays hidden.
    lines.prepend(localizedText(result ? "intelligence.import_issue_rows" : "intelligence.import_review_rows"));
    return lines;
}

} // namespace

// The list's order is the order in the combo box. Lookups elsewhere go by the policy value, not
// the position, so entries can be reordered; each policy must keep its entry, or findData gives -1
// and the box shows no choice.
const std::vector<ImportCollectionView::PolicyOption>& ImportCollectionView::policyOptions()
{
    static const std::vector<PolicyOption> options{
        {ImportCollisionPolicy::addAsNew, "intelligence.import_add_new", "intelligence.import_policy_add_new_detail"},
        {ImportCollisionPolicy::incrementCompatible, "collection.increment_compatible",
         "intelligence.import_policy_increment_detail"},
        {ImportCollisionPolicy::skipExisting, "intelligence.import_skip", "intelligence.import_policy_skip_detail"},
        {ImportCollisionPolicy::askWhenDifferent, "collection.ask_every_time", "intelligence.import_policy_ask_detail"},
    };
    return options;
}

ImportCollectionView::ImportCollectionView(PortabilityPresentation presentation,
                                           PortabilityScreenEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_embedded(presentation == PortabilityPresentation::embedded)
{
    setObjectName("import.root");
    if (!m_embedded) {
        setWindowTitle(localizedText("settings.import_collection"));
    }
    if (m_environment.services) {
        m_model = new ImportViewModel(*m_environment.services, this);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto* policyBlock = new QWidget(this);
    auto* policyLayout = new QVBoxLayout(policyBlock);
    policyLayout->setContentsMargins(0, 0, 0, 0);
    policyLayout->setSpacing(6);
    policyLayout->addWidget(desktopBrandLabel(localizedText("intelligence.import_policy"), TessavaneTypography::body(),
                                              &TessavaneColor::textPrimary, policyBlock));
    m_policy = new QComboBox(policyBlock);
    m_policy->setObjectName("import.policy");
    m_policy->setAccessibleName(localizedText("intelligence.import_policy"));
    m_policy->setMaximumWidth(320);
    for (const PolicyOption& option : policyOptions()) {
        // The policy travels as the item's data; shownPolicy and the findData calls rely on the
        // same cast to int.
        m_policy->addItem(localizedText(option.titleKey), static_cast<int>(option.policy));
    }
    // Set before the change signal is connected, so this first selection does not count as a
    // choice by the user and nothing is sent to the model.
    m_policy->setCurrentIndex(m_policy->findData(static_cast<int>(ImportCollisionPolicy::incrementCompatible)));
    policyLayout->addWidget(m_policy, 0, Qt::AlignLeading);
    if (m_embedded) {
        // Only the embedded screen explains the policy; elsewhere no label is made and
        // showPolicyDetail returns early.
        m_policyDetail =
            desktopBrandLabel(QString(), TessavaneTypography::caption(), &TessavaneColor::textSecondary, policyBlock);
        m_policyDetail->setObjectName("import.policyDetail");
        policyLayout->addWidget(m_policyDetail);
    }
    layout->addWidget(policyBlock);

    m_chooseFile = new QPushButton(localizedText("intelligence.choose_file"), this);
    m_chooseFile->setObjectName("import.chooseFile");
    applyPortabilityActionButtonStyle(*m_chooseFile, m_embedded, true);
    layout->addWidget(m_chooseFile, 0, Qt::AlignLeading);

    // A large file takes a while to read and match; the page stays usable meanwhile.
    m_progress = new QProgressBar(this);
    m_progress->setObjectName("import.progress");
    // A range from 0 to 0 makes the bar a busy indicator, since no share of the work done is
    // reported here.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(320);
    m_progress->hide();
    layout->addWidget(m_progress, 0, Qt::AlignLeading);

    m_previewLines = lineColumn("import.previewLines", this);
    layout->addWidget(m_previewLines);
    m_import = new QPushButton(localizedText("settings.import_collection"), this);
    m_import->setObjectName("import.commit");
    applyPortabilityActionButtonStyle(*m_import, m_embedded, true);
    m_import->hide();
    layout->addWidget(m_import, 0, Qt::AlignLeading);
    m_resultLines = lineColumn("import.resultLines", this);
    layout->addWidget(m_resultLines);
    m_issueLines = lineColumn("import.issueLines", this);
    layout->addWidget(m_issueLines);
    m_checkLines = lineColumn("import.checkLines", this);
    layout->addWidget(m_checkLines);
    m_error = desktopBrandLabel(QString(), TessavaneTypography::callout(), &TessavaneColor::warning, this);
    m_error->setObjectName("import.error");
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_error->hide();
    layout->addWidget(m_error);
    layout->addStretch(1);

    // Without a model the box falls back to incrementCompatible. Setting the index runs this
    // handler a second time, where the policy already matches, so the recursion stops after one
    // step.
    connect(m_policy, &QComboBox::currentIndexChanged, this, [this] {
        const auto policy = static_cast<ImportCollisionPolicy>(m_policy->currentData().toInt());
        if (m_model) {
            m_model->setPolicy(policy);
        } else if (policy != ImportCollisionPolicy::incrementCompatible) {
            // Without a model no choice is kept.
            m_policy->setCurrentIndex(m_policy->findData(static_cast<int>(ImportCollisionPolicy::incrementCompatible)));
        }
        showPolicyDetail();
    });
    connect(m_chooseFile, &QPushButton::clicked, this, &ImportCollectionView::chooseFile);
    connect(m_import, &QPushButton::clicked, this, [this] { detached(runImport(), "import the collection"); });
    if (m_model) {
        // One handler serves four signals, so it does not matter in which order the model changes
        // its preview, result, error and activity; the last signal leaves the page complete.
        for (const auto signal : {&ImportViewModel::previewChanged, &ImportViewModel::resultChanged,
                                  &ImportViewModel::errorMessageChanged, &ImportViewModel::activityChanged}) {
            connect(m_model, signal, this, &ImportCollectionView::render);
        }
        connect(m_model, &ImportViewModel::policyChanged, this, [this] {
            // Brings the box in line when the policy changes in the model. After a choice in the
            // box the index already agrees, so the two handlers do not call each other in a
            // circle.
            const int index = m_policy->findData(static_cast<int>(m_model->policy()));
            if (index != m_policy->currentIndex()) {
                m_policy->setCurrentIndex(index);
            }
        });
    }
    showPolicyDetail();
    render();
}

ImportCollisionPolicy ImportCollectionView::shownPolicy() const
{
    return static_cast<ImportCollisionPolicy>(m_policy->currentData().toInt());
}

void ImportCollectionView::showPolicyDetail()
{
    if (!m_policyDetail) {
        return;
    }
    for (const PolicyOption& option : policyOptions()) {
        if (option.policy == shownPolicy()) {
            m_policyDetail->setText(localizedText(option.detailKey));
        }
    }
}

// Rebuilds everything from the model's present state and keeps nothing from the last call, so it
// can run at any time once the constructor has made the widgets. Without a model the columns,
// import button, progress bar and error all stay hidden.
void ImportCollectionView::render()
{
    const ImportPreview* preview = m_model ? m_model->preview() : nullptr;
    QStringList previewText;
    if (preview) {
        // A file without a quantity column makes one copy of each row: said beside the rows it counts.
        QString rows = countLine("intelligence.rows_found", preview->rowsTotal);
        if (!preview->quantityColumn) {
            rows += QStringLiteral(" \u00B7 ") + localizedText("intelligence.import_no_quantity_column");
        }
        previewText << rows << countLine("intelligence.exact_matches", preview->exact)
                    << countLine("intelligence.probable_matches", preview->probable)
                    << countLine("intelligence.unresolved", preview->unresolved)
                    << countLine("intelligence.invalid_rows", preview->invalid) << readingText(*preview);
    }
    fillLines(m_previewLines, previewText);
    // The button appears with any preview but can be pressed only while the model allows a commit.
    m_import->setVisible(preview != nullptr);
    m_import->setEnabled(m_model && m_model->canCommit());
    QStringList resultText;
    if (m_model && m_model->result()) {
        // Three imported rows that bring seven copies end the first line with "3 · 7 copies".
        const ImportResult& result = *m_model->result();
        // Rows, and the copies they brought: a row may count several.
        resultText << countLine("intelligence.imported_count", result.imported) + QStringLiteral(" \u00B7 ") +
                          QString::fromStdString(
                              L10n::resolved("intelligence.imported_copies", "%lld copies", {result.copies}))
                   << countLine("intelligence.skipped_count", result.skipped)
                   << countLine("intelligence.failed_count", result.failed)
                   << countLine("intelligence.review_count", result.needsReview);
    }
    fillLines(m_resultLines, resultText);
    // True for any finished import, also one that took no rows; it switches the issue list to the
    // result and hides the remarks.
    const bool imported = m_model && m_model->result();
    fillLines(m_issueLines, issueText(preview, imported ? m_model->result() : std::nullopt));
    fillLines(m_checkLines, checkText(preview, imported));
    m_progress->setVisible(m_model && (m_model->isPreviewing() || m_model->isCommitting()));
    // An absent message gives an empty text, which clears an old error and hides the label.
    const QString error =
        m_model && m_model->errorMessage() ? QString::fromStdString(*m_model->errorMessage()) : QString();
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

QStringList ImportCollectionView::previewLines() const
{
    return linesOf(m_previewLines);
}

QStringList ImportCollectionView::resultLines() const
{
    return linesOf(m_resultLines);
}

QStringList ImportCollectionView::issueLines() const
{
    return linesOf(m_issueLines);
}

QStringList ImportCollectionView::checkLines() const
{
    return linesOf(m_checkLines);
}

// Only starts the preview. Its outcome reaches the page through the model's signals and render, so
// nothing is awaited here.
void ImportCollectionView::chooseFile()
{
    if (!m_environment.panels) {
        return;
    }
    // The reader is chosen by what the file holds, so every kind a spreadsheet or another tool saves is offered.
    const auto file = m_environment.panels->openFile(
        {FileContentType::json, FileContentType::commaSeparatedText, FileContentType::tabSeparatedText}, false);
    if (!file || !m_model) {
        return;
    }
    detached(m_model->previewFile(*file), "preview an import file");
}

// Waits for the commit and presents at most one banner for it; the lines on the page are render's
// work. An outcome with neither an import nor a failure shows no banner.
QCoro::Task<void> ImportCollectionView::runImport()
{
    if (!m_model) {
        co_return;
    }
    // The view can be destroyed during the commit, so no member may be touched after the wait
    // before this guard is checked. A view that is gone presents no banner.
    const QPointer<ImportCollectionView> self(this);
    auto committing = m_model->commit();
    const auto outcome = co_await std::move(committing);
    if (!self) {
        co_return;
    }
    // The banner tells what the press did, also when another file was chosen before it ended.
    if (outcome.imported) {
        const ImportResult& result = *outcome.imported;
        // A row that failed, or a run that imported nothing, is never shown as plain success.
        const bool partial = result.imported == 0 || result.skipped > 0 || result.needsReview > 0 || result.failed > 0;
        UserActionFeedback banner;
        banner.id = UUID::random();
        banner.kind = partial ? UserActionFeedbackKind::warning : UserActionFeedbackKind::success;
        // The title sums up copies, skipped rows and rows to review. Failed rows go to the detail
        // and come before the note that nothing was imported: with 0 imported and 4 failed the
        // user reads about the 4.
        banner.title = L10n::Feedback::importSummary(result.copies, result.skipped, result.needsReview);
        if (result.failed > 0) {
            banner.detail =
                L10n::resolved("feedback.import_failed_rows", "%lld rows could not be imported", {result.failed});
        } else if (result.imported == 0) {
            banner.detail = L10n::text("feedback.import_nothing_imported");
        }
        portabilityFeedback(m_environment).present(std::move(banner));
    } else if (outcome.failed) {
        portabilityFeedback(m_environment)
            .presentError(LocalizableResource{"feedback.unable_to_import"},
                          LocalizableResource{"feedback.check_and_try_again"});
    }
}

} // namespace tessavane
