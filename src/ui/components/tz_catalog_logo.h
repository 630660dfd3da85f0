#pragma once

#include <QWidget>

namespace tessavane {

// The application's logo in a size × size square with the rounded corners of an application icon. Read by
// accessibility as the application's name, unless decorative (next to text that already names it): then hidden.
class TzCatalogLogo : public QWidget {
    Q_OBJECT

public:
    explicit TzCatalogLogo(qreal size, bool decorative = false, QWidget* parent = nullptr);

    qreal logoSize() const { return m_size; }
    bool isDecorative() const { return m_decorative; }

    static qreal cornerRadius(qreal size);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_size;
    bool m_decorative;
};

} // namespace tessavane
