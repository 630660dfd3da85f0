#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace tessavane {

class PhoneCatalogSharingCoordinator;

// Where this computer's user decides on a catalog the phone sent unasked: the phone, the catalog's version and its
// card count, with install and don't install. Shown only while such a catalog waits; nothing is installed without
// the install press.
class CatalogInstallConfirmationView : public QWidget {
    Q_OBJECT

public:
    explicit CatalogInstallConfirmationView(std::shared_ptr<PhoneCatalogSharingCoordinator> coordinator,
                                            QWidget* parent = nullptr);
    ~CatalogInstallConfirmationView() override;

    bool isPromptShown() const { return m_shown; }

private:
    void refresh();

    std::shared_ptr<PhoneCatalogSharingCoordinator> m_coordinator;
    int m_observer = 0;
    bool m_shown = false;
    QLabel* m_message;
    QPushButton* m_confirm;
    QPushButton* m_decline;
};

} // namespace tessavane
