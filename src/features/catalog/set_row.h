#pragma once

#include "models/artwork/set_offline_artwork_status.h"
#include "models/catalog/expansion_set.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace tessavane {

class CatalogLogoArtwork;
class CatalogTextLine;
class OfflineArtworkSetRowBadge;

// A set in a list: its logo, then name, series, release date, the local-edits note and the offline-artwork badge,
// then its card count, with a clear area at the trailing end for the list's edit button. One accessibility element.
class SetRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int logoWidth = 110;
    static constexpr int logoHeight = 56;
    static constexpr int trailingClearWidth = 36;

    SetRow(const ExpansionSet& set, const std::optional<SetOfflineArtworkStatus>& offlineStatus,
           QWidget* parent = nullptr);

    CatalogLogoArtwork* logo() const { return m_logo; }
    QLabel* nameLabel() const { return m_name; }
    CatalogTextLine* seriesLine() const { return m_series; }
    CatalogTextLine* releaseLine() const { return m_release; }
    // Null without local overrides.
    CatalogTextLine* localEditsLine() const { return m_localEdits; }
    OfflineArtworkSetRowBadge* offlineBadge() const { return m_badge; }
    CatalogTextLine* cardCountLine() const { return m_cardCount; }

    // The release date in the abbreviated style, or "catalog.unknown_release".
    static QString releaseText(const ExpansionSet& set);

private:
    CatalogLogoArtwork* m_logo;
    QLabel* m_name;
    CatalogTextLine* m_series;
    CatalogTextLine* m_release;
    CatalogTextLine* m_localEdits = nullptr;
    OfflineArtworkSetRowBadge* m_badge;
    CatalogTextLine* m_cardCount;
};

} // namespace tessavane
