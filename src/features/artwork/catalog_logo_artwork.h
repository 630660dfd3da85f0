#pragma once

#include "features/artwork/catalog_image_loading.h"
#include "features/artwork/catalog_image_view_configuration.h"
#include "models/catalog/card_image_record.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QPainter;

namespace tessavane {

class CatalogImageView;
struct ExpansionSet;
struct Series;

// What a logo view shows: a set logo, a set symbol or a series logo.
struct CatalogLogoArtworkConfiguration {
    std::optional<std::string> remoteURL;
    std::string relativePath;
    // setLogo, setSymbol or seriesLogo.
    ImageKind kind = ImageKind::setLogo;
    bool allowsRemoteFetch = true;
    // Shown instead of the file: a logo picked but not yet saved.
    SharedImageBytes localData;
    // A new value reloads the logo.
    std::string reloadToken;
    // Hidden from accessibility.
    bool decorative = false;
    // The padded well with rounded corners and a border.
    bool showsChrome = true;
    // String-table key of the spoken label.
    std::string accessibilityLabel = "accessibility.set_logo";

    // A set's own logo when the user chose one (never downloaded), else the cached provider logo and its address;
    // reloads whenever the set's override changes.
    static CatalogLogoArtworkConfiguration setLogo(const ExpansionSet& set);
    static CatalogLogoArtworkConfiguration seriesLogo(const Series& series);

    // The image view it draws with: fitted, centred, the generic placeholder when missing, no fallback or other
    // size, at interactive priority.
    CatalogImageViewConfiguration imageConfiguration() const;
};

// The one view that draws a set logo, a set symbol or a series logo; it fills the size its caller gives it. With its
// chrome, a shown logo sits on the black artwork well and a missing one's placeholder on the raised surface.
class CatalogLogoArtwork : public QWidget {
    Q_OBJECT

public:
    explicit CatalogLogoArtwork(QWidget* parent = nullptr,
                                std::shared_ptr<const CatalogImageLoading> loading = nullptr);

    void setConfiguration(CatalogLogoArtworkConfiguration configuration);
    const CatalogLogoArtworkConfiguration& configuration() const { return m_configuration; }
    CatalogImageView* imageView() const { return m_image; }
    // Hidden from accessibility: decorative.
    bool isAccessibilityHidden() const { return m_configuration.decorative; }
    // A logo is loaded and shown; otherwise the placeholder or the loading indicator is.
    bool showsLogo() const;

    // The padding between the well's edge and the logo.
    static constexpr int chromePadding = 10;
    // The well in `rect`: black under a shown logo, the raised surface under a placeholder.
    static void paintChrome(QPainter& painter, const QRectF& rect, bool showsLogo);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeImage();

    CatalogLogoArtworkConfiguration m_configuration;
    CatalogImageView* m_image;
};

// The small round pencil button that opens the set editor from a set's tile or row.
class CatalogSetEditButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit CatalogSetEditButton(std::function<void()> action, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessavane
