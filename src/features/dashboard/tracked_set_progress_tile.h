#pragma once

#include "ui/theme/tessavane_surface.h"

#include <cstdint>
#include <string>

namespace tessavane {

class CatalogLogoArtwork;
struct CatalogLogoArtworkConfiguration;
struct TrackedSetProgress;
class TzProgressBar;

namespace HomeTrackedSetAccessibility {

// "Example Set, 34 of 102 cards collected, 33.3% complete."
std::string value(const TrackedSetProgress& row);

} // namespace HomeTrackedSetAccessibility

// One tracked set on the home page, 190 points high: its logo, its name in up to two lines, the owned and total
// counts, a progress bar and the completion percentage. Accessibility reads it as one element.
class TrackedSetProgressTile : public TessavaneSurface {
    Q_OBJECT

public:
    static constexpr int tileHeight = 190;

    explicit TrackedSetProgressTile(const TrackedSetProgress& row, QWidget* parent = nullptr);

    // The bar follows the counts: owned ÷ total up to 1, empty without a total.
    static double barProgress(std::int64_t owned, std::int64_t total);
    // "34 / 102".
    static std::string countsText(const TrackedSetProgress& row);
    // "33.3%".
    static std::string percentageText(const TrackedSetProgress& row);
    // The set's logo in its chrome, decorative: the set's name is read instead.
    static CatalogLogoArtworkConfiguration logoConfiguration(const TrackedSetProgress& row);

    CatalogLogoArtwork* logo() const { return m_logo; }
    TzProgressBar* progressBar() const { return m_bar; }

private:
    CatalogLogoArtwork* m_logo;
    TzProgressBar* m_bar;
};

} // namespace tessavane
