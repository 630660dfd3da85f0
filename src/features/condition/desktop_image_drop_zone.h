#pragma once

#include "features/scanner/desktop_scan_drop_intake.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace tessavane {

class ConditionPictureView;

// The panel through which one photo of one side of a card is handed over: a heading and its detail, then either the
// empty target (a click chooses a file, a drag of files or images drops) or the loaded picture with its file name,
// pixel size and Replace and Remove buttons, then the owner's message. It keeps no image and decides nothing: the
// owner passes what it holds and hears of choose, remove and every drop, unread.
class DesktopImageDropZone : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> choose;
        std::function<void()> remove;
        // Every drop on the zone, unfiltered; true when the owner takes it.
        std::function<bool(const QMimeData&)> drop;
    };

    static constexpr double pictureMaxHeight = 280;
    static constexpr int symbolSize = 28;

    // `identifier` prefixes the object names of the zone's parts.
    DesktopImageDropZone(std::string titleKey, std::string detailKey, Actions actions, const QString& identifier,
                         QWidget* parent = nullptr);

    // Redraws from the owner's state; the picture is decoded again only when the bytes change.
    void setContent(const std::optional<QByteArray>& imageData, const std::optional<QString>& fileName,
                    const std::optional<QString>& validationMessage);

    // The loaded card shows when the bytes decode; otherwise the empty target, without the file name.
    bool showsLoadedCard() const;
    bool isTargeted() const { return m_targeted; }
    bool isHovered() const { return m_hovered; }
    DesktopScanDropTarget* emptyTarget() const { return m_empty; }
    DesktopScanDropTarget* loadedCard() const { return m_loaded; }
    QLabel* promptLabel() const { return m_prompt; }
    QLabel* fileNameLabel() const { return m_fileName; }
    QLabel* pixelSizeLabel() const { return m_pixelSize; }
    QLabel* messageLabel() const { return m_message; }
    ConditionPictureView* picture() const { return m_picture; }

    // "width × height".
    static QString pixelSizeText(int width, int height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildEmptyTarget(const Actions& actions);
    void buildLoadedCard(const Actions& actions);
    void setTargeted(bool targeted);
    void syncEmptyLook();

    std::string m_titleKey;
    std::optional<QByteArray> m_imageData;
    QLabel* m_title = nullptr;
    QLabel* m_detail = nullptr;
    DesktopScanDropTarget* m_empty = nullptr;
    QLabel* m_symbol = nullptr;
    QLabel* m_prompt = nullptr;
    DesktopScanDropTarget* m_loaded = nullptr;
    QWidget* m_pictureSlot = nullptr;
    ConditionPictureView* m_picture = nullptr;
    QLabel* m_fileName = nullptr;
    QLabel* m_pixelSize = nullptr;
    QPushButton* m_replace = nullptr;
    QPushButton* m_remove = nullptr;
    QLabel* m_message = nullptr;
    QVariantAnimation* m_bounce = nullptr;
    std::function<void()> m_choose;
    bool m_targeted = false;
    bool m_hovered = false;
};

} // namespace tessavane
