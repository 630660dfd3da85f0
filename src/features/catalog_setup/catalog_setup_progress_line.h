#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace tessavane {

class CatalogReleasePublisher;

// The catalog release's running transfer in a few words and a bar, for a page behind the setup sheet: the phase's
// title ("Installing catalog") over a bar that fills while a download's size is known and runs indeterminate
// otherwise. Hidden while nothing is transferred, and without a release.
class CatalogSetupProgressLine : public QWidget {
    Q_OBJECT

public:
    explicit CatalogSetupProgressLine(CatalogReleasePublisher* release, QWidget* parent = nullptr);

    QString title() const;
    QProgressBar* bar() const { return m_bar; }

private:
    void refresh();

    QPointer<CatalogReleasePublisher> m_release;
    QLabel* m_title = nullptr;
    QProgressBar* m_bar = nullptr;
};

} // namespace tessavane
