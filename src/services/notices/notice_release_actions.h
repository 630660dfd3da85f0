#pragma once

namespace tessavane {

// What the notice detail sheet asks of the catalog release: whether the catalog may be downloaded directly (the
// catalog-source preference is "download"), and starting that download. The release controller implements it.
class NoticeReleaseActions {
public:
    virtual ~NoticeReleaseActions() = default;

    virtual bool allowsDirectDownload() const = 0;
    // Starts the download of the offered release, or declines silently; returns at once.
    virtual void startDownload() = 0;
};

} // namespace tessavane
