#pragma once

#include "features/artwork/catalog_image_load_controller.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

namespace tessavane {

struct CatalogMatchCandidate;

// The official artwork of an exact match: the picture at the candidate's address, fitted inside a frame of fixed
// height, loaded while shown through the application's card image loading. While it loads, or when it cannot be had,
// the frame stays empty and transparent.
class CatalogReleaseReviewArtwork : public QWidget {
    Q_OBJECT

public:
    static constexpr int frameHeight = 120;

    // The address to load, present only for an exact candidate with an official card and an address that parses.
    static std::optional<std::string> artworkAddress(const CatalogMatchCandidate& candidate);

    // `candidate` must have an artwork address. Loads through the loading installed at each load unless one is given.
    explicit CatalogReleaseReviewArtwork(const CatalogMatchCandidate& candidate, QWidget* parent = nullptr,
                                         std::shared_ptr<const CatalogImageLoading> loading = nullptr);

    CatalogImageLoadController& controller() const { return *m_controller; }
    // Where the picture is drawn; empty while there is none.
    QRect pictureRect() const;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CatalogImageLoadController* m_controller;
};

} // namespace tessavane
