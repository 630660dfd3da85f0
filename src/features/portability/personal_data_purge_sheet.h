#pragma once

#include "features/portability/personal_data_purge_view.h"

#include <QDialog>

#include <functional>

class QPushButton;

namespace tessavane {

// The window-modal sheet that holds the erase page, with a "Done" button that closes it; the button and Escape wait
// while a purge or a retry runs. Deleted once closed.
class PersonalDataPurgeSheet : public QDialog {
    Q_OBJECT

public:
    PersonalDataPurgeSheet(PersonalDataPurgeView::Environment environment, QWidget* window);

    // Opens a sheet over `window`; `closed` runs once when it goes.
    static PersonalDataPurgeSheet* present(QWidget* window, PersonalDataPurgeView::Environment environment,
                                           std::function<void()> closed = {});

    PersonalDataPurgeView& page() const { return *m_page; }

    // Refused while a purge or a retry runs, so the page sees its work through to the reloads after it.
    void done(int result) override;

private:
    void followModel();
    bool isWorking() const;

    PersonalDataPurgeView* m_page;
    QPushButton* m_done;
};

} // namespace tessavane
