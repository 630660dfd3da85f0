#pragma once

#include <QWidget>

#include <string>

namespace tessavane {

// A small accent capsule naming the kind of a search result ("Card", "Set"); also marks a primary storage
// location.
class CatalogResultTypeBadge : public QWidget {
    Q_OBJECT

public:
    // `titleKey` is looked up in the strings table.
    explicit CatalogResultTypeBadge(const std::string& titleKey, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QFont titleFont();

    QString m_title;
};

} // namespace tessavane
