#pragma once

#include "models/recognition/card_recognition_result.h"

#include <memory>
#include <optional>

namespace tessavane {

// A job's recognition result, or none: an optional kept on the heap. A result is kilobytes and a restored queue
// holds 10,000 jobs mostly without one, so a job stays small and moves cheaply; copies are still deep.
class DesktopScanJobResult {
public:
    DesktopScanJobResult() = default;
    DesktopScanJobResult(std::nullopt_t) {}
    DesktopScanJobResult(CardRecognitionResult result)
        : m_result(std::make_unique<CardRecognitionResult>(std::move(result)))
    {
    }
    DesktopScanJobResult(std::optional<CardRecognitionResult> result)
    {
        if (result) {
            m_result = std::make_unique<CardRecognitionResult>(std::move(*result));
        }
    }
    DesktopScanJobResult(const DesktopScanJobResult& other)
        : m_result(other.m_result ? std::make_unique<CardRecognitionResult>(*other.m_result) : nullptr)
    {
    }
    DesktopScanJobResult(DesktopScanJobResult&&) noexcept = default;
    DesktopScanJobResult& operator=(const DesktopScanJobResult& other)
    {
        if (this != &other) {
            m_result = other.m_result ? std::make_unique<CardRecognitionResult>(*other.m_result) : nullptr;
        }
        return *this;
    }
    DesktopScanJobResult& operator=(DesktopScanJobResult&&) noexcept = default;

    bool has_value() const { return m_result != nullptr; }
    explicit operator bool() const { return has_value(); }
    const CardRecognitionResult& operator*() const { return *m_result; }
    CardRecognitionResult& operator*() { return *m_result; }
    const CardRecognitionResult* operator->() const { return m_result.get(); }
    CardRecognitionResult* operator->() { return m_result.get(); }
    void reset() { m_result.reset(); }

    friend bool operator==(const DesktopScanJobResult& result, std::nullopt_t) { return !result.has_value(); }

private:
    std::unique_ptr<CardRecognitionResult> m_result;
};

} // namespace tessavane
