#pragma once

#include <QAbstractButton>
#include <QString>

namespace tessavane {

// A removable filter chip: the title and a bold "xmark" in a capsule on the elevated surface, in caption type.
// The title is drawn as plain text. Empty identifier or accessible name: none set, the title is spoken.
class CollectionFilterChipButton : public QAbstractButton {
    Q_OBJECT

public:
    CollectionFilterChipButton(const QString& title, const QString& identifier, const QString& accessibleName,
                               QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessavane
