#pragma once

#include <QString>
#include <QWidget>

#include <string>

namespace tessavane {

// What a page shows instead of an empty list: a large muted symbol, a title and an explanation, centred, each line
// centred. Read by accessibility as one element, title and detail together; the symbol is not read.
class TzEmptyState : public QWidget {
    Q_OBJECT

public:
    // `titleKey` is looked up in the strings table; `detailText` is shown as given.
    TzEmptyState(const std::string& titleKey, const QString& detailText, const std::string& systemImage,
                 QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    const QString& detailText() const { return m_detail; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF titleRect(double width) const;
    QRectF detailRect(double width) const;

    QString m_title;
    QString m_detail;
    std::string m_systemImage;
};

} // namespace tessavane
