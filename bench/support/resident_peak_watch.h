#pragma once

#include <cstdint>

namespace tessavane::bench {

// How far the resident high-water mark rises during a span of work: freed heap goes back to the system first and
// the mark is reset to the present size (through /proc/self/clear_refs), so what the span touches shows as a rise.
class ResidentPeakWatch {
public:
    ResidentPeakWatch();
    double riseMegabytes() const;

private:
    std::int64_t m_residentBeforeKilobytes = 0;
};

// A field of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:"); 0 when absent.
std::int64_t processStatusKilobytes(const char* field);

} // namespace tessavane::bench
