#pragma once

#include <QAbstractButton>

namespace tessavane {

// A button drawn as nothing but its content: the content widget fills it and the whole rectangle reacts.
class HomePlainButton : public QAbstractButton {
    Q_OBJECT

public:
    // Takes ownership of the content.
    explicit HomePlainButton(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_content;
};

} // namespace tessavane
