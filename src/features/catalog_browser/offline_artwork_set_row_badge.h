#pragma once

#include "models/artwork/set_offline_artwork_status.h"

#include <QWidget>

#include <optional>

namespace tessavane {

class CatalogTextLine;

// A set's offline-artwork progress in one short line: "Offline" and "cached / cards", or the card count twice and
// a check mark once every card has its artwork and its features. Empty without a status or without cards.
class OfflineArtworkSetRowBadge : public QWidget {
    Q_OBJECT

public:
    explicit OfflineArtworkSetRowBadge(std::optional<SetOfflineArtworkStatus> status, QWidget* parent = nullptr);

    // Empty when nothing is drawn.
    static QString countsText(const std::optional<SetOfflineArtworkStatus>& status);
    static bool isComplete(const SetOfflineArtworkStatus& status);

    bool isEmpty() const { return m_counts == nullptr; }
    CatalogTextLine* countsLine() const { return m_counts; }

private:
    CatalogTextLine* m_counts = nullptr;
};

} // namespace tessavane
