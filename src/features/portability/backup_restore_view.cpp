/*
 * Lets the user create a backup in a chosen folder and restore one after a confirmation. The
 * constructor builds the cards and connects them; render then redraws their changing parts from
 * the model whenever one of its signals fires. Creating is a single coroutine, while restoring
 * passes through requestRestore, prepareRestore and performRestore, with the chosen path and its
 * manifest held as pending state in between. The work can outlast the page, so coroutines and
 * callbacks hold a guarded pointer to it. Without services there is no model, and the page still
 * shows its cards.
 */
#include "features/portability/backup_restore_view.h"

#include "features/feedback/user_action_feedback_center.h"
#include "features/portability/backup_view_model.h"
#include "features/portability/portability_presentation.h"
#include "features/portability/portability_wiring.h"
#include "foundation/text/byte_count_format.h"
#include "foundation/time/date_display_format.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/components/user_confirming.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/platform/tessavane_file_panels.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

constexpr int pageWidth = 800;

QLabel* brandLabel(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent)
{
    return desktopBrandLabel(text, font, color, parent);
}

// Takes the font by value, so the weight changes on a copy and the caller's font stays as it was.
QFont semibold(QFont font)
{
    font.setWeight(QFont::DemiBold);
    return font;
}

QLabel* symbolLabel(const char* symbol, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(symbolPixmap(symbol, size, TessavaneColor::accent()));
    // Symbols smaller than 22 still get a column 22 wide, so the 12 and 17 sizes used in the cards
    // leave their texts starting at the same offset.
    label->setFixedWidth(std::max(size, 22));
    return label;
}

// A titled card of the page on the brand surface; returns the card and the layout its content goes into.
std::pair<QWidget*, QVBoxLayout*> makeCard(const char* titleKey, const char* symbol, const char* identifier,
                                           QWidget* parent)
{
    auto* card = new TessavaneSurface(&TessavaneColor::surface, 12, false, parent);
    card->setObjectName(identifier);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(symbolLabel(symbol, 17, card));
    QLabel* title =
        brandLabel(localizedText(titleKey), TessavaneTypography::headline(), &TessavaneColor::textPrimary, card);
    title->setAccessibleName(title->text());
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);
    return {card, layout};
}

// The manifest's creation time in the user's locale, or as stored when it is not a timestamp.
QString createdText(const std::string& createdAt)
{
    const auto instant = ISO8601::date(createdAt);
    return QString::fromStdString(instant ? DateDisplayFormat::abbreviatedDateShortTime(*instant) : createdAt);
}

} // namespace

// The order counts: the make methods fill the widget members, the connections use those members,
// and render needs both widgets and model state.
BackupRestoreView::BackupRestoreView(PortabilityScreenEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
{
    setObjectName("backup.root");
    setWindowTitle(localizedText("more.backup_restore"));
    // Services are optional. Without them m_model stays null, which the handlers, render and the
    // coroutines each allow for.
    if (m_environment.services) {
        m_model = new BackupViewModel(*m_environment.services, this);
    }
    auto* content = new QWidget;
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(24, 24, 24, 24);
    auto* column = new QWidget(content);
    column->setMaximumWidth(pageWidth);
    auto* sections = new QVBoxLayout(column);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(24);
    // The cards are created without a parent; adding them to the column's layout makes the column
    // their owner.
    sections->addWidget(makeHeader());
    sections->addWidget(makeBackupCard());
    sections->addWidget(makeRestoreCard());
    sections->addWidget(makeLatestCard());
    sections->addStretch(1);
    // The column takes the page's width up to its own and the height its wrapped texts need at that width; a
    // horizontal alignment here would hold it at its size hint, which wraps nothing and cuts the texts.
    outer->addWidget(column, 1);
    outer->addStretch(0);
    m_scroll = new DesktopPageScroll(
        content, [] { return TessavaneColor::background(); }, false, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    connect(m_includeImages, &QCheckBox::toggled, this, [this](bool on) {
        // Setting the box back to ticked emits toggled once more, this time with true. That second
        // pass finds the box already ticked and ends there.
        if (!m_model) {
            // Without a model nothing is kept: the option stays ticked.
            m_includeImages->setChecked(true);
        } else if (on != m_model->includeImages()) {
            // The model emits its change signal, and render then shows or hides the matching line
            // in the contents list.
            m_model->setIncludeImages(on);
        }
    });
    connect(m_includeAnalytics, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_model) {
            m_includeAnalytics->setChecked(true);
        } else if (on != m_model->includeAnalytics()) {
            m_model->setIncludeAnalytics(on);
        }
    });
    // The slots start coroutines and return at once, so the window stays responsive; the text
    // names the operation for detached.
    connect(m_create, &QPushButton::clicked, this, [this] { detached(createBackup(), "create a backup"); });
    connect(m_restore, &QPushButton::clicked, this, [this] { detached(requestRestore(), "restore a backup"); });
    if (m_model) {
        // A single list can hold these member pointers only because the signals share one type. A
        // signal with other parameters needs its own connect.
        for (const auto signal : {&BackupViewModel::resultChanged, &BackupViewModel::errorMessageChanged,
                                  &BackupViewModel::includeImagesChanged, &BackupViewModel::includeAnalyticsChanged,
                                  &BackupViewModel::isWorkingChanged}) {
            connect(m_model, signal, this, &BackupRestoreView::render);
        }
    }
    // Puts the page in its first state, as no model signal has arrived yet. It also hides the
    // latest card when there is neither a result nor an error.
    render();
}

QWidget* BackupRestoreView::makeHeader()
{
    auto* header = new QWidget;
    header->setObjectName("backup.header");
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(symbolLabel("externaldrive", 22, header), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel* title = brandLabel(localizedText("more.backup_restore"), TessavaneTypography::title(),
                               &TessavaneColor::textPrimary, header);
    texts->addWidget(title);
    texts->addWidget(brandLabel(localizedText("intelligence.backup_restore_intro"), TessavaneTypography::caption(),
                                &TessavaneColor::textSecondary, header));
    row->addLayout(texts, 1);
    // A screen reader announces the header as a whole by the page title.
    header->setAccessibleName(title->text());
    return header;
}

// Creates the contents list, the two options and the create button. Both option boxes and the last
// two list lines are kept in members, because render ties each pair to one model flag.
QWidget* BackupRestoreView::makeBackupCard()
{
    auto [card, layout] = makeCard("intelligence.backup_your_collection", "archivebox", "backup.backupCard", nullptr);
    layout->addWidget(brandLabel(localizedText("intelligence.backup_your_collection_intro"),
                                 TessavaneTypography::body(), &TessavaneColor::textSecondary, card));

    m_contents = new QWidget(card);
    m_contents->setObjectName("backup.contents");
    auto* contents = new QVBoxLayout(m_contents);
    contents->setContentsMargins(0, 0, 0, 0);
    contents->setSpacing(8);
    contents->addWidget(brandLabel(localizedText("intelligence.backup_contents"),
                                   semibold(TessavaneTypography::callout()), &TessavaneColor::textPrimary, m_contents));
    // Adds one ticked line and returns its row so that the caller can hide it later. contentsItems
    // finds rows and texts by the object names set here, so a renamed one would drop out of its
    // result.
    const auto item = [&](const char* key) {
        auto* row = new QWidget(m_contents);
        row->setObjectName("backup.contentsItem");
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(symbolLabel("checkmark", 12, row), 0, Qt::AlignTop);
        QLabel* text =
            brandLabel(localizedText(key), TessavaneTypography::callout(), &TessavaneColor::textPrimary, row);
        text->setObjectName("backup.contentsItem.text");
        line->addWidget(text, 1);
        row->setAccessibleName(text->text());
        contents->addWidget(row);
        return row;
    };
    // These four lines are always shown; no pointer to them is kept because render never changes
    // them.
    for (const char* key : {"intelligence.backup_contents_collection", "intelligence.backup_contents_metadata",
                            "intelligence.backup_contents_user_cards", "intelligence.backup_contents_app_data"}) {
        item(key);
    }
    // The index is the link to render: 0 follows the images option and 1 follows the analytics
    // option.
    m_optionalContents[0] = item("intelligence.backup_contents_personal_images");
    m_optionalContents[1] = item("intelligence.backup_contents_analytics");
    layout->addWidget(m_contents);

    auto* options = new QVBoxLayout;
    options->setSpacing(12);
    const auto option = [&](const char* titleKey, const char* helpKey, const char* identifier) {
        auto* block = new QVBoxLayout;
        block->setSpacing(6);
        auto* toggle = new QCheckBox(localizedText(titleKey), card);
        toggle->setObjectName(identifier);
        // Ticked before the toggled handlers are connected, so this first state reaches no model.
        toggle->setChecked(true);
        block->addWidget(toggle);
        QLabel* help =
            brandLabel(localizedText(helpKey), TessavaneTypography::caption(), &TessavaneColor::textSecondary, card);
        // Indents the help text by 22 on the left, to set it apart as belonging to the option
        // above.
        help->setContentsMargins(22, 0, 0, 0);
        block->addWidget(help);
        options->addLayout(block);
        return toggle;
    };
    m_includeImages = option("intelligence.include_images", "intelligence.include_images_help", "backup.includeImages");
    m_includeAnalytics =
        option("intelligence.include_analytics", "intelligence.include_analytics_help", "backup.includeAnalytics");
    layout->addLayout(options);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_progress = new QProgressBar(card);
    m_progress->setObjectName("backup.progress");
    // The equal limits make this a busy indicator, as the work reports no percentage here. render
    // shows it only while the model is working.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(80);
    actions->addWidget(m_progress);
    m_create = new QPushButton(localizedText("desktop.create_backup"), card);
    m_create->setObjectName("backup.create");
    m_create->setAccessibleName(m_create->text());
    m_create->setDefault(true);
    actions->addWidget(m_create);
    layout->addLayout(actions);
    return card;
}

QWidget* BackupRestoreView::makeRestoreCard()
{
    auto [card, layout] =
        makeCard("intelligence.restore_from_backup", "arrow.clockwise", "backup.restoreCard", nullptr);
    layout->addWidget(brandLabel(localizedText("intelligence.restore_from_backup_intro"), TessavaneTypography::body(),
                                 &TessavaneColor::textSecondary, card));
    layout->addWidget(brandLabel(localizedText("intelligence.restore_from_backup_warning"),
                                 TessavaneTypography::caption(), &TessavaneColor::textSecondary, card));
    // Restore failures get their own label in this card, apart from the one in the latest card.
    // render fills one or the other depending on which operation failed.
    m_restoreError = brandLabel(QString(), TessavaneTypography::callout(), &TessavaneColor::warning, card);
    m_restoreError->setObjectName("backup.restore.error");
    // Lets the user select and copy the message, for example a path in it.
    m_restoreError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_restoreError);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_restore = new QPushButton(localizedText("desktop.restore_backup"), card);
    m_restore->setObjectName("backup.restore");
    m_restore->setAccessibleName(m_restore->text());
    actions->addWidget(m_restore);
    layout->addLayout(actions);
    return card;
}

// Creates the frame only. render fills m_latestRows and decides whether the card shows at all,
// which is why the card is kept in a member.
QWidget* BackupRestoreView::makeLatestCard()
{
    auto [card, layout] = makeCard("intelligence.latest_backup", "info.circle.fill", "backup.latest", nullptr);
    m_latestCard = card;
    m_latestRows = new QWidget(card);
    auto* rows = new QVBoxLayout(m_latestRows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    layout->addWidget(m_latestRows);
    m_latestError = brandLabel(QString(), TessavaneTypography::callout(), &TessavaneColor::warning, card);
    m_latestError->setObjectName("backup.latest.error");
    m_latestError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_latestError);
    return card;
}

// Recomputes everything that can change from the model's current state, without looking at which
// signal called it. It can run any number of times with the same outcome, so a new model property
// needs a line here and its signal in the constructor's list.
void BackupRestoreView::render()
{
    const bool working = m_model && m_model->isWorking();
    m_optionalContents[0]->setVisible(m_model && m_model->includeImages());
    m_optionalContents[1]->setVisible(m_model && m_model->includeAnalytics());
    // The setChecked calls below would otherwise emit toggled and run the handlers as if the user
    // had clicked. The blockers last until render returns.
    const QSignalBlocker images(m_includeImages);
    const QSignalBlocker analytics(m_includeAnalytics);
    // Without a model both boxes read as ticked, the same state that the toggled handlers return
    // to.
    m_includeImages->setChecked(!m_model || m_model->includeImages());
    m_includeAnalytics->setChecked(!m_model || m_model->includeAnalytics());
    m_progress->setVisible(working);
    // Both buttons are disabled during either operation, so the user cannot start a restore from
    // here while a backup is running, or the reverse.
    m_create->setEnabled(!working);
    m_restore->setEnabled(!working);

    // The cast relies on makeLatestCard having given m_latestRows a QVBoxLayout.
    auto* rows = static_cast<QVBoxLayout*>(m_latestRows->layout());
    // Removing the item from the layout does not remove its widget. Deleting both at once also
    // matters to latestBackupRows, which searches the children and would otherwise return old rows
    // together with new ones.
    while (QLayoutItem* item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Null stands for both no model and no result, so the code below has one case to test.
    const auto* result = m_model && m_model->result() ? &*m_model->result() : nullptr;
    if (result) {
        const BackupManifest& manifest = result->manifest;
        std::vector<std::pair<const char*, QString>> values{
            {"intelligence.backup_created", createdText(manifest.createdAt)},
            {"intelligence.backup_location", QString::fromStdString(result->directory.string())},
            {"intelligence.backup_size", QString::fromStdString(ByteCountFormat::file(result->byteCount))},
            {"intelligence.backup_items", QLocale().toString(static_cast<qlonglong>(manifest.itemCount))},
            {"intelligence.backup_images", QLocale().toString(static_cast<qlonglong>(manifest.imageCount))},
        };
        // A manifest that does not say whether it holds analytics is treated as holding them, and
        // a missing count then shows as 0. Only an explicit false leaves the row out.
        if (manifest.includesAnalytics.value_or(true)) {
            values.emplace_back("intelligence.backup_analytics",
                                QLocale().toString(static_cast<qlonglong>(manifest.analyticsEventCount.value_or(0))));
        }
        for (const auto& [key, value] : values) {
            auto* row = new QWidget(m_latestRows);
            row->setObjectName("backup.latest.row");
            auto* lines = new QVBoxLayout(row);
            lines->setContentsMargins(0, 0, 0, 0);
            lines->setSpacing(2);
            QLabel* label =
                brandLabel(localizedText(key), TessavaneTypography::caption(), &TessavaneColor::textMuted, row);
            label->setObjectName("backup.latest.label");
            QLabel* text = brandLabel(value, TessavaneTypography::body(), &TessavaneColor::textPrimary, row);
            text->setObjectName("backup.latest.value");
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            lines->addWidget(label);
            lines->addWidget(text);
            // Joins label and value so that a screen reader speaks the two lines as one entry.
            row->setAccessibleName(label->text() + ", " + text->text());
            rows->addWidget(row);
        }
    }
    m_latestRows->setVisible(result != nullptr);
    const QString error =
        m_model && m_model->errorMessage() ? QString::fromStdString(*m_model->errorMessage()) : QString();
    // One error message serves both operations, so the failed operation decides which card shows
    // it. At most one of the two labels is visible; the other is emptied as well as hidden.
    const bool restoreFailed = m_model && m_model->failedOperation() == BackupOperation::restore;
    m_latestError->setText(restoreFailed ? QString() : error);
    m_latestError->setVisible(!restoreFailed && !error.isEmpty());
    m_restoreError->setText(restoreFailed ? error : QString());
    m_restoreError->setVisible(restoreFailed && !error.isEmpty());
    // isHidden is needed here, as isVisible is false for any child of a hidden card and an error
    // could then never bring the card back. The line must follow the setVisible call on
    // m_latestError.
    m_latestCard->setVisible(result != nullptr || !m_latestError->isHidden());
}

// Reports the lines as the user would find them. Testing isHidden keeps the answer independent of
// whether the page is on screen.
QStringList BackupRestoreView::contentsItems() const
{
    QStringList items;
    for (const auto* row : m_contents->findChildren<QWidget*>("backup.contentsItem", Qt::FindDirectChildrenOnly)) {
        if (!row->isHidden()) {
            items << row->findChild<QLabel*>("backup.contentsItem.text")->text();
        }
    }
    return items;
}

// Reads the label and value pairs back from the widgets, in the order render added them. It is
// empty when render had no result to show.
QList<QPair<QString, QString>> BackupRestoreView::latestBackupRows() const
{
    QList<QPair<QString, QString>> rows;
    for (const auto* row : m_latestRows->findChildren<QWidget*>("backup.latest.row", Qt::FindDirectChildrenOnly)) {
        rows.append({row->findChild<QLabel*>("backup.latest.label")->text(),
                     row->findChild<QLabel*>("backup.latest.value")->text()});
    }
    return rows;
}

// Asks for a folder, awaits the model's backup and reports the outcome. The result rows are not
// touched here; they follow from the model's signals through render.
QCoro::Task<void> BackupRestoreView::createBackup()
{
    if (!m_model || !m_environment.panels) {
        co_return;
    }
    const auto folder = m_environment.panels->chooseDirectory();
    // Closing the panel without a choice is no error, so it ends quietly and without feedback.
    if (!folder) {
        co_return;
    }
    const QPointer<BackupRestoreView> self(this);
    auto creating = m_model->create(*folder);
    const bool created = co_await std::move(creating);
    // The page may have been destroyed during the await, and its members with it. Nothing of the
    // page may be used after the await until this test has passed.
    if (!self) {
        co_return;
    }
    if (created) {
        portabilityFeedback(m_environment).presentSuccess(LocalizableResource{"feedback.backup_completed"});
    } else if (m_model->errorMessage()) {
        // A false result without an error message shows no feedback; only a failure with a message
        // is reported as one.
        portabilityFeedback(m_environment)
            .presentError(LocalizableResource{"feedback.unable_to_backup"},
                          LocalizableResource{"feedback.check_and_try_again"});
    }
}

// Needs the file panels but no model: the choice and the question still work without one, and
// performRestore reports the failure afterwards.
QCoro::Task<void> BackupRestoreView::requestRestore()
{
    if (!m_environment.panels) {
        co_return;
    }
    // A backup can be picked as its folder or as a JSON file.
    const auto chosen = m_environment.panels->openFile({FileContentType::folder, FileContentType::json}, true);
    if (!chosen) {
        co_return;
    }
    auto preparing = prepareRestore(*chosen);
    co_await std::move(preparing);
}

// The path is taken by value because the coroutine goes on after its caller's variables may be
// gone. It then lives in the coroutine's own frame.
QCoro::Task<void> BackupRestoreView::prepareRestore(std::filesystem::path chosen)
{
    // The pending path is stored before the await and also marks which request is the latest.
    // Clearing the manifest keeps the details of an earlier choice out of this question.
    m_pendingRestore = chosen;
    m_pendingManifest.reset();
    const QPointer<BackupRestoreView> self(this);
    if (m_model) {
        // The manifest is read on a worker so that a slow disk does not freeze the window. The
        // lambda copies the path and does not touch the page.
        auto reading = runOnWorker([chosen] { return BackupViewModel::readManifest(chosen); });
        auto manifest = co_await reading;
        // If the user picks backup A and then B while A is still being read, the pending path is B
        // when A's read ends. A's request stops here, and only B leads to a question.
        if (!self || m_pendingRestore != chosen) {
            co_return;
        }
        // A failed read leaves the manifest empty and does not stop the restore; the confirmation
        // text is then made without one.
        m_pendingManifest = manifest.value ? std::move(*manifest.value) : std::nullopt;
    }
    UserConfirmation question;
    question.title = localizedText("intelligence.restore_confirm_title");
    question.message = QString::fromStdString(BackupViewModel::restoreConfirmMessage(m_pendingManifest));
    question.confirmTitle = localizedText("intelligence.restore_backup");
    question.cancelTitle = localizedText("settings.cancel");
    // Marks the question as destructive, since a restore acts on the data the user has now.
    question.destructive = true;
    // The environment can supply its own way of asking; without one a message box is used.
    std::shared_ptr<UserConfirming> confirmations =
        m_environment.confirmations ? m_environment.confirmations : std::make_shared<MessageBoxUserConfirming>();
    // The answer may arrive after the page is closed, so the callback holds a guarded pointer
    // instead of this and drops the answer when the page is gone.
    confirmations->ask(this, question, [self](bool confirmed) {
        if (!self) {
            return;
        }
        if (confirmed) {
            // The callback is not a coroutine and cannot await, so the restore is started
            // detached.
            detached(self->performRestore(), "restore a backup");
        } else {
            self->cancelRestore();
        }
    });
}

// Forgets path and manifest together, so they never describe different backups. Besides a refusal,
// performRestore uses it to take the request over.
void BackupRestoreView::cancelRestore()
{
    m_pendingRestore.reset();
    m_pendingManifest.reset();
}

QCoro::Task<void> BackupRestoreView::performRestore()
{
    // Without a pending path there is nothing confirmed to restore, so a second call for the same
    // request ends here.
    if (!m_pendingRestore) {
        co_return;
    }
    // The copy has to come first, because cancelRestore empties the optional it is taken from.
    // Clearing before the await leaves the page free for a new request.
    const std::filesystem::path chosen = *m_pendingRestore;
    cancelRestore();
    // Reached when the user confirmed but the page has no services. The failure is reported
    // instead of the click going unanswered.
    if (!m_model) {
        portabilityFeedback(m_environment)
            .presentError(LocalizableResource{"feedback.unable_to_restore"},
                          LocalizableResource{"feedback.check_and_try_again"});
        co_return;
    }
    const QPointer<BackupRestoreView> self(this);
    auto restoring = m_model->restore(chosen);
    const bool restored = co_await std::move(restoring);
    // Whatever the outcome, the pages read the database as it now is.
    if (m_environment.services->wiring) {
        BackupViewModel::announceRestoredData(m_environment.services->wiring->notifications());
    }
    if (!self) {
        co_return;
    }
    if (restored) {
        // The feedback gives the outcome in general terms. The model's own error text appears in
        // the restore card, where render puts it when the failed operation is a restore.
        portabilityFeedback(m_environment).presentSuccess(LocalizableResource{"feedback.restore_completed"});
    } else {
        portabilityFeedback(m_environment)
            .presentError(LocalizableResource{"feedback.unable_to_restore"},
                          LocalizableResource{"feedback.check_and_try_again"});
    }
}

} // namespace tessavane
