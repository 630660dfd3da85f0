#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace tessavane {

class DesktopInstallLaunchModel;

// The full-window first-launch screen that asks for an optional support address.
class DesktopInstallSupportOnboardingView : public QWidget {
    Q_OBJECT

public:
    explicit DesktopInstallSupportOnboardingView(DesktopInstallLaunchModel* model, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showValidation();
    void applyColors();

    QPointer<DesktopInstallLaunchModel> m_model;
    QLineEdit* m_email = nullptr;
    QLabel* m_validation = nullptr;
};

} // namespace tessavane
