#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace tessavane {

// Why a release download and install failed. Thrown by the release installer.
class CatalogReleaseFailure : public std::exception {
public:
    enum class Kind {
        http,
        offline,
        timeout,
        network,
        interrupted,
        zeroByte,
        checksumMismatch,
        corruptArchive,
        missingDatabase,
        invalidDatabase,
        unsupportedSchema,
        appUpdateRequired,
        insufficientDisk,
        filesystem,
        invalidDownloadURL,
        swapFailed,
        reopenFailed,
        cancelled,
        busy,
    };

    // Any kind but http, which carries its status.
    CatalogReleaseFailure(Kind kind);
    static CatalogReleaseFailure http(std::int64_t statusCode);

    Kind kind() const { return m_kind; }
    // The status of http; 0 for the other kinds.
    std::int64_t statusCode() const { return m_statusCode; }

    // The case name, http with its status in parentheses: "http(404)", "checksumMismatch".
    const std::string& text() const { return m_text; }
    const char* what() const noexcept override { return m_text.c_str(); }

    friend bool operator==(const CatalogReleaseFailure& a, const CatalogReleaseFailure& b)
    {
        return a.m_kind == b.m_kind && a.m_statusCode == b.m_statusCode;
    }

private:
    CatalogReleaseFailure(Kind kind, std::int64_t statusCode);

    Kind m_kind;
    std::int64_t m_statusCode = 0;
    std::string m_text;
};

} // namespace tessavane
