#pragma once

#include "data/repositories/catalog_repositories.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/expansion_set.h"
#include "models/catalog/series.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class CatalogSetEditingService;
class TessavaneFilePanels;

// What the set editor reads and writes through.
struct SetEditorServices {
    std::shared_ptr<CardRepository> cards;
    std::shared_ptr<CatalogSetEditingService> editing;
};

// The set editor sheet's state: the form of one set's title, series, release date and count, a staged logo, and
// the save, logo removal, resync and restore actions, reported through its status and error lines. Main thread only.
class SetEditorViewModel : public QObject {
    Q_OBJECT

public:
    using Bytes = std::vector<std::uint8_t>;

    // `panels` may be null: choosing an image then does nothing.
    SetEditorViewModel(SetEditorServices services, SetID setID, TessavaneFilePanels* panels = nullptr,
                       QObject* parent = nullptr);

    const std::string& title() const { return m_title; }
    const std::optional<SeriesID>& seriesID() const { return m_seriesID; }
    Timestamp releaseDate() const { return m_releaseDate; }
    bool hasReleaseDate() const { return m_hasReleaseDate; }
    const std::string& officialCardCountText() const { return m_officialCardCountText; }
    const std::vector<Series>& seriesOptions() const { return m_seriesOptions; }
    const std::optional<ExpansionSet>& currentSet() const { return m_currentSet; }
    const std::optional<Bytes>& pendingLogoData() const { return m_pendingLogoData; }
    bool isSaving() const { return m_isSaving; }
    bool isResyncing() const { return m_isResyncing; }
    const std::optional<std::string>& statusMessage() const { return m_statusMessage; }
    const std::optional<std::string>& errorMessage() const { return m_errorMessage; }
    bool didResyncSuccessfully() const { return m_didResyncSuccessfully; }

    void setTitle(std::string title);
    void setSeriesID(std::optional<SeriesID> seriesID);
    void setReleaseDate(Timestamp date);
    void setHasReleaseDate(bool has);
    void setOfficialCardCountText(std::string text);

    // A saved custom logo and no staged one.
    bool hasLocalLogoOverride() const;
    // Changes whenever the logo shown must be read again.
    std::string artworkReloadToken() const;
    // The last synchronisation as an abbreviated date with short time; an em dash without one.
    std::string lastSyncedText() const;
    std::optional<std::string> localEditsPreservedNote() const;

    // The series options by name (case ignored, user's locale), then the form from the set.
    QCoro::Task<void> load();
    // Reads the set again and resets the form from it.
    QCoro::Task<void> refreshSet();
    // Asks for an image file and stages it when it decodes.
    void chooseImage();
    // Stages the bytes when they decode; else the "sets.invalid_image" error and nothing staged.
    void stageLogo(Bytes data);
    QCoro::Task<void> removeLocalImage();
    // Imports a staged logo, then saves the form; false when a save already runs, the count is not a whole number
    // (nothing is written) or a write fails.
    QCoro::Task<bool> save();
    QCoro::Task<void> resync();
    QCoro::Task<void> restoreProviderMetadata();

signals:
    void formChanged();
    void seriesOptionsChanged();
    void currentSetChanged();
    void pendingLogoDataChanged();
    void activityChanged();
    void messagesChanged();

private:
    void setCurrentSet(std::optional<ExpansionSet> set);
    void setPendingLogo(std::optional<Bytes> data);
    void setMessages(std::optional<std::string> status, std::optional<std::string> error);
    void setSaving(bool saving);
    void setResyncing(bool resyncing);

    SetEditorServices m_services;
    SetID m_setID;
    TessavaneFilePanels* m_panels;
    std::string m_title;
    std::optional<SeriesID> m_seriesID;
    Timestamp m_releaseDate;
    bool m_hasReleaseDate = false;
    std::string m_officialCardCountText;
    std::vector<Series> m_seriesOptions;
    std::optional<ExpansionSet> m_currentSet;
    std::optional<Bytes> m_pendingLogoData;
    bool m_isSaving = false;
    bool m_isResyncing = false;
    std::optional<std::string> m_statusMessage;
    std::optional<std::string> m_errorMessage;
    bool m_didResyncSuccessfully = false;
};

} // namespace tessavane
