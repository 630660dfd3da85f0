#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;

namespace tessavane {

class ApplicationLaunchSession;

// The agreement shipped with the application, with Accept and Decline; after a decline, a short declined state.
class LicenseAcceptanceView : public QWidget {
    Q_OBJECT

public:
    // `terminate` ends the application after a decline.
    LicenseAcceptanceView(ApplicationLaunchSession* session, const QString& agreementText,
                          std::function<void()> terminate, QWidget* parent = nullptr);

    // The width of the centred column for a window content width.
    static int columnWidth(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildReviewLayout(const QString& agreementText);
    QWidget* buildHeader();
    QWidget* buildFooter();
    QWidget* buildLinks();
    QWidget* buildDeclinedState();
    void showPhase();
    void showSaveFailure(bool failed);
    void decline();

    QPointer<ApplicationLaunchSession> m_session;
    std::function<void()> m_terminate;
    QStackedLayout* m_states = nullptr;
    QWidget* m_review = nullptr;
    QWidget* m_column = nullptr;
    QWidget* m_declined = nullptr;
    QLabel* m_saveFailure = nullptr;
};

// The agreement text again, read-only, with a Done button; shown by the settings page.
class LicenseReviewSheet : public QWidget {
    Q_OBJECT

public:
    explicit LicenseReviewSheet(std::function<void()> dismiss, QWidget* parent = nullptr);
};

} // namespace tessavane
