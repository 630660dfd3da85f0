#pragma once

#include "desktop/desktop_commands.h"

#include <QMenuBar>

#include <map>
#include <memory>

class QAction;
class QMenu;

namespace tessavane {

// The main window's menu bar, built from the command table: File, Edit, Collection, Tools and Help, one action per
// command with its shortcut. Titles and enabled states follow the workspace live.
class DesktopMenuBar : public QMenuBar {
    Q_OBJECT

public:
    // `dependencies` is null until launch has finished; `portability` is null until the
    // application supplies the portability view models with the container. The commands announce on `notifications`.
    DesktopMenuBar(DesktopWorkspace& workspace, NotificationCenter& notifications,
                   std::shared_ptr<AppDependencies> dependencies,
                   std::shared_ptr<DesktopPortability> portability = nullptr,
                   std::shared_ptr<TessavaneFilePanels> files = nullptr, QWidget* parent = nullptr);

    DesktopCommands& commands() const { return *m_commands; }
    QMenu* menu(DesktopCommandMenu menu) const { return m_menus.at(menu); }
    QAction* action(DesktopCommandID id) const { return m_actions.at(id); }

private:
    void refresh();

    DesktopCommands* m_commands;
    std::map<DesktopCommandMenu, QMenu*> m_menus;
    std::map<DesktopCommandID, QAction*> m_actions;
};

} // namespace tessavane
