#pragma once

#include <QWidget>

namespace tessavane {

// The maker's support and privacy addresses, each a caption label followed by a mail link.
class OfficialContactLinks : public QWidget {
    Q_OBJECT

public:
    explicit OfficialContactLinks(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();
};

} // namespace tessavane
