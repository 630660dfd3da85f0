#include "app/application_window.h"

#include "tessavane/build_config.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessavane {

ApplicationWindow::ApplicationWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("tessavane.mainWindow");
    setWindowTitle(QString::fromUtf8(build::productName));
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* title = new QLabel(QString::fromUtf8(build::productName), page);
    title->setObjectName("tessavane.mainWindow.title");
    QFont font = title->font();
    font.setPointSize(28);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    setCentralWidget(page);
    resize(1440, 900);
}

} // namespace tessavane
