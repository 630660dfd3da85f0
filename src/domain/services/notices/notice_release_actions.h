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

// Stands in while the application has no release controller: direct download is never allowed, so the sheet
// offers neither Download nor Retry.
class UnavailableNoticeReleaseActions final : public NoticeReleaseActions {
public:
    bool allowsDirectDownload() const override { return false; }
    void startDownload() override {}
};

} // namespace tessavane
