#pragma once

#include "models/collection/collection_query.h"

#include <QWidget>

#include <functional>
#include <string>

class QPushButton;

namespace tessavane {

class TzEmptyState;

// The title key, detail key and symbol of an empty browse; with restore actions the symbol is the cloud download.
struct CollectionBrowseEmptyPresentation {
    std::string titleKey;
    std::string detailKey;
    std::string systemImage;

    static CollectionBrowseEmptyPresentation make(CollectionBrowseEmptyKind kind, const std::string& collectionTitleKey,
                                                  const std::string& collectionDetailKey, bool showsRestoreActions);

    friend bool operator==(const CollectionBrowseEmptyPresentation&,
                           const CollectionBrowseEmptyPresentation&) = default;
};

// Why a collection view shows no card: the empty state of the kind, then (as the caller asks) a retry button and a
// link to the cloud settings, then a reset button for the filters when a reset is given and the collection itself is
// not simply empty.
class CollectionBrowseEmptyOverlay : public QWidget {
    Q_OBJECT

public:
    struct Configuration {
        CollectionBrowseEmptyKind kind = CollectionBrowseEmptyKind::collectionEmpty;
        // Keys used for the kind collectionEmpty.
        std::string collectionTitleKey;
        std::string collectionDetailKey;
        bool showsRestoreActions = false;
        std::function<void()> retry;
        // Opens the cloud settings.
        std::function<void()> settings;
        // No reset button without one.
        std::function<void()> onReset;
    };

    explicit CollectionBrowseEmptyOverlay(Configuration configuration, QWidget* parent = nullptr);

    TzEmptyState* emptyState() const { return m_emptyState; }
    // None when not shown.
    QPushButton* retryButton() const { return m_retry; }
    QPushButton* settingsLink() const { return m_settings; }
    QPushButton* resetButton() const { return m_reset; }

private:
    Configuration m_configuration;
    TzEmptyState* m_emptyState = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_settings = nullptr;
    QPushButton* m_reset = nullptr;
};

} // namespace tessavane
