/*
 * Turns the command table into menus and keeps the actions in step with DesktopCommands. The
 * constructor creates the menus first, because it then walks the table and appends every action to
 * the menu its command names. A triggered action passes its command id to perform(). Actions are
 * created with empty text; refresh() fills in title and enabled state at the end of construction
 * and again on stateChanged.
 */
#include "desktop/desktop_menu_bar.h"

#include "foundation/localization/l10n.h"

#include <QAction>
#include <QMenu>

namespace tessavane {
namespace {

struct MenuTitle {
    DesktopCommandMenu menu;
    const char* identifier;
    const char* key;
    const char* english;
};

// Array order is the order on the bar. A menu used by a command needs an entry here, or at()
// throws during construction. The ampersand marks the access key, as in Alt+F for "&File".
constexpr MenuTitle menuTitles[] = {
    {DesktopCommandMenu::file, "file", "desktop.file_menu", "&File"},
    {DesktopCommandMenu::edit, "edit", "desktop.edit_menu", "&Edit"},
    {DesktopCommandMenu::collection, "collection", "desktop.collection_menu", "&Collection"},
    {DesktopCommandMenu::tools, "tools", "desktop.tools_menu", "&Tools"},
    {DesktopCommandMenu::help, "help", "desktop.help_menu", "&Help"},
};

} // namespace

DesktopMenuBar::DesktopMenuBar(DesktopWorkspace& workspace, NotificationCenter& notifications,
                               std::shared_ptr<AppDependencies> dependencies,
                               std::shared_ptr<DesktopPortability> portability,
                               std::shared_ptr<TessavaneFilePanels> files, QWidget* parent)
    : QMenuBar(parent)
    , m_commands(new DesktopCommands(workspace, notifications, std::move(dependencies), std::move(portability),
                                     std::move(files), this))
{
    setObjectName("desktop.menuBar");
    for (const MenuTitle& title : menuTitles) {
        QMenu* menu = addMenu(QString::fromStdString(L10n::resolved(title.key, title.english, {})));
        menu->setObjectName(QStringLiteral("desktop.menu.") + title.identifier);
        m_menus[title.menu] = menu;
    }
    for (const DesktopCommand& command : DesktopCommands::table()) {
        QMenu* menu = m_menus.at(command.menu);
        if (command.dividerBefore) {
            menu->addSeparator();
        }
        QAction* action = menu->addAction(QString());
        action->setObjectName(QString::fromStdString("desktop.command." + command.titleKey));
        action->setShortcuts(command.shortcuts);
        if (command.pageHandlesShortcut) {
            // Shown in the menu only: a shortcut of the whole window would make the page's own key ambiguous.
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        if (command.destructive) {
            action->setProperty("destructive", true);
        }
        const DesktopCommandID id = command.id;
        connect(action, &QAction::triggered, m_commands, [this, id] { m_commands->perform(id); });
        // Ids must be unique in the table: a repeated one would replace the earlier action in the
        // map, and refresh() would leave that action without text.
        m_actions[id] = action;
    }
    connect(m_commands, &DesktopCommands::stateChanged, this, &DesktopMenuBar::refresh);
    refresh();
}

void DesktopMenuBar::refresh()
{
    for (const auto& [id, action] : m_actions) {
        action->setText(m_commands->title(id));
        action->setEnabled(m_commands->isEnabled(id));
    }
}

} // namespace tessavane
