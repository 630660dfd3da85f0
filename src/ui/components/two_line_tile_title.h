#pragma once

#include <QString>
#include <QWidget>

namespace tessavane {

// A tile's title in at most two headline lines, the second cut with an ellipsis, in a box of fixed height so the
// tiles of a grid line up.
class TwoLineTileTitle : public QWidget {
public:
    TwoLineTileTitle(QString title, int height, QWidget* parent);

    const QString& title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};

} // namespace tessavane
