#pragma once

#include "app/database_overview.h"

#include <QWidget>

class QLabel;

namespace tessavane {

// The main window's page once the launch is ready, until the desktop workspace exists: the application's name and
// the facts of the database it opened.
class LaunchReadyPage : public QWidget {
    Q_OBJECT

public:
    explicit LaunchReadyPage(QWidget* parent = nullptr);

    void showOverview(const DatabaseOverview& overview);
    void showOverviewUnavailable();

private:
    QLabel* m_path = nullptr;
    QLabel* m_schemaVersion = nullptr;
    QLabel* m_cardCount = nullptr;
    QLabel* m_itemCount = nullptr;
};

} // namespace tessavane
