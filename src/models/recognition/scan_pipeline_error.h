#pragma once

#include <exception>
#include <string>

namespace tessavane {

// The errors the steps of the scan pipeline raise; the description is what the user is shown.
class ScanPipelineError : public std::exception {
public:
    enum class Kind {
        timedOut,
        imageInvalid,
        catalogUnavailable,
        captureInFlight,
    };

    // `stage` names the pipeline stage that ran out of time ("recognition-enrich").
    static ScanPipelineError timedOut(std::string stage);
    static ScanPipelineError imageInvalid() { return ScanPipelineError(Kind::imageInvalid); }
    static ScanPipelineError catalogUnavailable() { return ScanPipelineError(Kind::catalogUnavailable); }
    static ScanPipelineError captureInFlight() { return ScanPipelineError(Kind::captureInFlight); }

    Kind kind() const { return m_kind; }
    // Empty for every kind but timedOut.
    const std::string& stage() const { return m_stage; }
    const std::string& errorDescription() const { return m_description; }
    const char* what() const noexcept override { return m_description.c_str(); }

    friend bool operator==(const ScanPipelineError& lhs, const ScanPipelineError& rhs)
    {
        return lhs.m_kind == rhs.m_kind && lhs.m_stage == rhs.m_stage;
    }

private:
    explicit ScanPipelineError(Kind kind, std::string stage = {});

    Kind m_kind;
    std::string m_stage;
    // Built once, so what() on an error shared between threads writes nothing.
    std::string m_description;
};

} // namespace tessavane
