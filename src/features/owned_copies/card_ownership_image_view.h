#pragma once

#include "features/owned_copies/card_ownership_image_model.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QButtonGroup;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace tessavane {

class CatalogImageLoading;
class CatalogImageView;

// The image pane of a card or an owned copy: the picture of the selected source in a 5 : 7 frame, with an enlarge
// button over its top trailing corner when offered, then the switch between the photo and the catalog artwork when
// both exist and the switch is offered, else, for a copy with a photo, a caption naming the shown source. The host
// owns the selected source: the pane reports the switch through `selectedSourceChanged` and shows what the host
// sets. Main thread only.
class CardOwnershipImageView : public QWidget {
    Q_OBJECT

public:
    struct Options {
        bool showsSourcePicker = true;
        bool allowsEnlarge = false;
        // 8 points between the picture and the switch or caption instead of 12.
        bool compact = false;
        std::string reloadToken;
        // Told after each load of the catalog artwork that produced a picture.
        std::function<void()> onCatalogArtworkResolved;
        // The enlarge button was pressed; without one the button does nothing.
        std::function<void()> onEnlarge;
    };

    // Loads through the loading installed at each load unless one is given.
    CardOwnershipImageView(CardOwnershipImageModel model, CardOwnershipImageSource selectedSource, Options options,
                           QWidget* parent = nullptr, std::shared_ptr<const CatalogImageLoading> loading = nullptr);

    const CardOwnershipImageModel& model() const { return m_model; }
    CardOwnershipImageSource selectedSource() const { return m_selected; }
    // The host's choice; not reported back.
    void setSelectedSource(CardOwnershipImageSource source);
    void setModel(CardOwnershipImageModel model);

    CatalogImageView* image() const { return m_image; }

signals:
    // Only from the pane's own switch.
    void selectedSourceChanged(tessavane::CardOwnershipImageSource source);

private:
    void rebuildBelow();
    void showSelection();
    void configureImage();
    QString enlargeLabel() const;

    CardOwnershipImageModel m_model;
    CardOwnershipImageSource m_selected;
    Options m_options;
    QVBoxLayout* m_layout = nullptr;
    CatalogImageView* m_image = nullptr;
    QToolButton* m_enlarge = nullptr;
    QWidget* m_below = nullptr;
    QButtonGroup* m_sources = nullptr;
    QLabel* m_caption = nullptr;
};

} // namespace tessavane
