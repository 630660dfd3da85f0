/*
 * Runs the settings page: a sidebar of categories beside a scrolling column that holds the content
 * of one category at a time. The chosen category is kept in step with the surrounding workspace in
 * both directions. Each show starts a task that creates the settings model if needed and loads it;
 * model signals then run the refreshers that the current content registered. Edits go through the
 * page to the model and are persisted in detached tasks, which may outlast the page, so code that
 * resumes after a wait checks that the page is still alive.
 */
#include "features/settings/desktop_settings_workspace.h"

#include "features/catalog/catalog_release_review_model.h"
#include "features/catalog/catalog_release_review_view.h"
#include "features/settings/desktop_settings_categories.h"
#include "features/settings/settings_page_workspace.h"
#include "features/settings/settings_view_model.h"
#include "foundation/notifications/notification_names.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/settings/tz_desktop_settings_components.h"
#include "ui/theme/tessavane_typography.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tessavane {

DesktopSettingsWorkspace::DesktopSettingsWorkspace(SettingsPageWorkspace& workspace, DesktopSettingsServices services,
                                                   QWidget* parent)
    : QWidget(parent)
    , m_workspace(&workspace)
    , m_workspaceObject(&workspace.workspaceObject())
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("settings.page"));
    setWindowTitle(localizedText("settings.title"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Has to come before showCategory() below, which looks up the row to check in m_rows.
    buildSidebar();
    layout->addWidget(m_sidebar, 0, Qt::AlignTop);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settings.content"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* pane = new QWidget(scroll);
    auto* paneLayout = new QHBoxLayout(pane);
    paneLayout->setContentsMargins(24, 24, 24, 24);
    paneLayout->setSpacing(0);
    auto* column = new QWidget(pane);
    column->setMaximumWidth(contentMaximumWidth);
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(28);
    m_header = new QLabel(column);
    m_header->setObjectName(QStringLiteral("settings.header"));
    m_header->setFont(TessavaneTypography::title2());
    m_column->addWidget(m_header);
    // The header is item 0 and this stretch follows it; showCategory() inserts the content between
    // them at index 1, so anything added above the stretch would shift that position.
    m_column->addStretch(1);
    paneLayout->addWidget(column, 1, Qt::AlignTop);
    paneLayout->addStretch(0);
    scroll->setWidget(pane);
    layout->addWidget(scroll, 1);

    workspace.onSettingsCategoryChanged(*this, [this] { followWorkspaceCategory(); });
    showCategory();
}

// Clearing the shared flag first tells a start() still waiting on its load not to touch the page
// when it resumes. The model may live on in such a task, so its monitors are stopped here rather
// than left to its destruction.
DesktopSettingsWorkspace::~DesktopSettingsWorkspace()
{
    *m_alive = false;
    if (m_replaceObserver) {
        m_services.notifications->removeObserver(*m_replaceObserver);
    }
    if (m_model) {
        m_model->buildMonitors().stopMonitors();
    }
    // The sheet is parented to the window, not to the page, so it would not go away as one of the
    // page's children.
    delete m_reviewSheet;
}

SettingsPageWorkspace& DesktopSettingsWorkspace::workspace() const
{
    return *m_workspace;
}

// For code that may run when the workspace is already gone: the result can be null and has to be
// checked, whereas workspace() dereferences its pointer unconditionally.
SettingsPageWorkspace* DesktopSettingsWorkspace::liveWorkspace() const
{
    return m_workspaceObject ? m_workspace : nullptr;
}

void DesktopSettingsWorkspace::buildSidebar()
{
    m_sidebar = new QWidget(this);
    m_sidebar->setObjectName(QStringLiteral("settings.sidebar"));
    m_sidebar->setFixedWidth(sidebarWidth);
    auto* rows = new QVBoxLayout(m_sidebar);
    rows->setContentsMargins(8, 8, 8, 8);
    rows->setSpacing(2);
    m_rows = new QButtonGroup(m_sidebar);
    m_rows->setExclusive(true);
    for (const auto category : allDesktopSettingsCategories) {
        auto* row = new QPushButton(localizedText(std::string(titleKey(category))), m_sidebar);
        row->setObjectName(QString::fromStdString("settings.category." + std::string(toString(category))));
        row->setCheckable(true);
        row->setFlat(true);
        row->setStyleSheet(QStringLiteral("text-align: left; padding: 6px 8px;"));
        // The button id is the enum value, so a click can be cast straight back: scanner is third
        // in the enum, has id 2, and idClicked(2) selects scanner. showCategory() uses the same id
        // to find the row.
        m_rows->addButton(row, static_cast<int>(category));
        rows->addWidget(row);
    }
    rows->addStretch(1);
    // idClicked comes from clicks and not from setChecked(), so checking a row in showCategory()
    // does not come back here.
    connect(m_rows, &QButtonGroup::idClicked, this,
            [this](int id) { selectCategory(static_cast<DesktopSettingsCategory>(id)); });
}

// The page changes before the workspace is told. Going from general to scanner, m_category is
// already scanner when setSettingsCategory() runs, so a change callback from it finds both sides
// equal in followWorkspaceCategory() and stops. Both comparisons are needed to keep the two from
// calling each other in circles.
void DesktopSettingsWorkspace::selectCategory(DesktopSettingsCategory category)
{
    if (m_category != category) {
        m_category = category;
        showCategory();
    }
    if (auto* workspace = liveWorkspace(); workspace && workspace->settingsCategory() != category) {
        workspace->setSettingsCategory(category);
    }
}

void DesktopSettingsWorkspace::followWorkspaceCategory()
{
    // A hidden page ignores the change and does not rebuild; showEvent() makes the same comparison
    // and catches up.
    if (auto* workspace = liveWorkspace(); isVisible() && workspace && workspace->settingsCategory() != m_category) {
        selectCategory(workspace->settingsCategory());
    }
}

void DesktopSettingsWorkspace::showCategory()
{
    if (auto* row = m_rows->button(static_cast<int>(m_category)); row && !row->isChecked()) {
        row->setChecked(true);
    }
    m_header->setText(localizedText(std::string(titleKey(m_category))));
    // The order matters: the old refreshers refer to rows about to be deleted, and building the
    // new content registers its own, which a later clear would throw away. Deleting the old widget
    // also takes it out of the layout, so index 1 is free again.
    m_refreshers.clear();
    delete m_content;
    m_content = makeCategoryContent();
    m_content->setObjectName(QString::fromStdString("settings.content." + std::string(toString(m_category))));
    m_column->insertWidget(1, m_content);
    refreshContent();
}

QWidget* DesktopSettingsWorkspace::makeCategoryContent()
{
    switch (m_category) {
    case DesktopSettingsCategory::general:
        return DesktopSettingsCategories::general(*this);
    case DesktopSettingsCategory::collection:
        return DesktopSettingsCategories::collection(*this);
    case DesktopSettingsCategory::scanner:
        return DesktopSettingsCategories::scanner(*this);
    case DesktopSettingsCategory::camera:
        return DesktopSettingsCategories::camera(*this);
    case DesktopSettingsCategory::condition:
        return DesktopSettingsCategories::condition(*this);
    case DesktopSettingsCategory::pricing:
        return DesktopSettingsCategories::pricing(*this);
    case DesktopSettingsCategory::cloud:
        return DesktopSettingsCategories::cloud(*this);
    case DesktopSettingsCategory::catalog:
        return DesktopSettingsCategories::catalog(*this);
    case DesktopSettingsCategory::phoneCatalog:
        return DesktopSettingsCategories::phoneCatalog(*this);
    case DesktopSettingsCategory::advanced:
        return DesktopSettingsCategories::advanced(*this);
    case DesktopSettingsCategory::developer:
        return DesktopSettingsCategories::developer(*this);
    }
    // Keeps the result non-null for a value outside the enum, since showCategory() uses it at
    // once.
    return new QWidget;
}

// Registrations last until the next showCategory(), so they belong to the building of a category's
// content.
void DesktopSettingsWorkspace::onRefresh(std::function<void()> refresh)
{
    m_refreshers.push_back(std::move(refresh));
}

void DesktopSettingsWorkspace::refreshContent()
{
    // A refresher must not register another one or switch the category, as either would change the
    // list while it is being walked.
    for (const auto& refresh : m_refreshers) {
        refresh();
    }
}

const AppSettings& DesktopSettingsWorkspace::settings() const
{
    // Before start() has created the model, rows read these defaults, so content can be built in
    // the constructor. They are refreshed once the model signals a change.
    static const AppSettings defaults;
    return m_model ? m_model->settings() : defaults;
}

void DesktopSettingsWorkspace::writeSettings(const AppSettings& settings)
{
    if (m_model) {
        m_model->setSettings(settings);
    } else {
        // Nothing holds the edit yet: the rows go back to what they showed.
        refreshContent();
    }
    // Without a model this does nothing, because withModel() returns early; the edit is dropped,
    // not queued.
    persistSoon();
}

void DesktopSettingsWorkspace::persistSoon()
{
    withModel([](SettingsViewModel& model) { return model.persist(); }, "save the settings");
}

void DesktopSettingsWorkspace::withModel(std::function<QCoro::Task<void>(SettingsViewModel&)> action,
                                         std::string_view context)
{
    if (!m_model) {
        return;
    }
    // The task keeps the model to its end, past the page if need be.
    auto model = m_model;
    // The lambda captures nothing and takes its values as parameters on purpose: parameters are
    // moved into the coroutine frame, while captures would die with the temporary lambda as soon
    // as the task first suspends. The frame thus keeps both the model and `action` alive until the
    // awaited work ends.
    detached([](std::shared_ptr<SettingsViewModel> model, std::function<QCoro::Task<void>(SettingsViewModel&)> action)
                 -> QCoro::Task<void> { co_await action(*model); }(std::move(model), std::move(action)),
             context);
}

// `field` names one bool of AppSettings, and the same pointer serves the first value, the write on
// toggle and the later refresh, so the three cannot drift apart.
TzDesktopSettingsToggleRow* DesktopSettingsWorkspace::toggleRow(const LocalizableResource& title,
                                                                bool AppSettings::*field)
{
    auto* row = new TzDesktopSettingsToggleRow(title, settings().*field);
    connect(row, &TzDesktopSettingsToggleRow::toggled, this, [this, field](bool on) { write(field, on); });
    onRefresh([this, row = QPointer(row), field] {
        if (row) {
            row->setOn(settings().*field);
        }
    });
    return row;
}

void DesktopSettingsWorkspace::openCatalogReview()
{
    // One sheet at a time: a second request while it is open does nothing, as does one without a
    // database.
    if (m_reviewSheet || !m_services.model.database) {
        return;
    }
    auto* sheet = new QWidget(window(), Qt::Sheet | Qt::Dialog);
    sheet->setObjectName(QStringLiteral("settings.sheet.catalogReview"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    // The review model is a child of the sheet, so closing the sheet, which deletes it, frees the
    // model and view together.
    auto* model = new CatalogReleaseReviewModel(m_services.model.database, sheet);
    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(new CatalogReleaseReviewView(
        *model, [sheet] { sheet->close(); }, sheet));
    sheet->resize(560, 640);
    m_reviewSheet = sheet;
    sheet->show();
}

// Runs on every show, but creates and connects the model only the first time; later runs load the
// same model again.
QCoro::Task<void> DesktopSettingsWorkspace::start()
{
    if (!m_model) {
        m_model = std::make_shared<SettingsViewModel>(m_services.model);
        connect(m_model.get(), &SettingsViewModel::changed, this, &DesktopSettingsWorkspace::refreshContent);
        connect(m_model.get(), &SettingsViewModel::settingsChanged, this, &DesktopSettingsWorkspace::refreshContent);
    }
    // Local copies, because the page can be destroyed during the load: after the wait, no member
    // may be read until `alive` has been checked.
    auto model = m_model;
    auto alive = m_alive;
    if (auto* workspace = liveWorkspace()) {
        model->setFeedback(&workspace->actionFeedback());
    }
    co_await model->load();
    if (!*alive) {
        co_return;
    }
    // The page may have been hidden while loading. hideEvent() has then already stopped the
    // monitors, and starting them now would leave them running behind a hidden page.
    if (isVisible()) {
        model->buildMonitors().startMonitors();
    }
    emit started();
}

void DesktopSettingsWorkspace::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (auto* workspace = liveWorkspace(); workspace && workspace->settingsCategory() != m_category) {
        selectCategory(workspace->settingsCategory());
    }
    // The stored token keeps repeated shows from registering twice, and its being set implies that
    // the notification service exists, which the removals rely on.
    if (!m_replaceObserver && m_services.notifications) {
        QPointer<DesktopSettingsWorkspace> self(this);
        m_replaceObserver = m_services.notifications->addObserver(
            NotificationName::catalogStoreDidReplace, [self](const Notification&) {
                // Queued, so the reload runs later from the page's event loop and not inside the
                // notification; page and model are therefore tested when it runs.
                QMetaObject::invokeMethod(
                    self.data(),
                    [self] {
                        if (self && self->m_model) {
                            self->withModel([](SettingsViewModel& model) { return model.load(); },
                                            "reload the settings after a catalog replacement");
                        }
                    },
                    Qt::QueuedConnection);
            });
    }
    detached(start(), "open the settings page");
}

void DesktopSettingsWorkspace::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_replaceObserver) {
        m_services.notifications->removeObserver(*m_replaceObserver);
        // Cleared so that the next show registers again; a token left behind would make
        // showEvent() skip it. Replacements missed while hidden are covered by the load that each
        // show starts.
        m_replaceObserver.reset();
    }
    if (m_model) {
        m_model->buildMonitors().stopMonitors();
    }
}

} // namespace tessavane
