/*
 * Measures memory by reading kilobyte fields from the process's own status file, once at
 * construction and again when the rise is asked for.
 */
#include "resident_peak_watch.h"

#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>

namespace tessavane::bench {

std::int64_t processStatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::strtoll(line.c_str() + std::char_traits<char>::length(field), nullptr, 10);
        }
    }
    return 0;
}

ResidentPeakWatch::ResidentPeakWatch()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    // Read after the trim and the reset: a baseline that still counted freed pages would make the
    // rise too small.
    m_residentBeforeKilobytes = processStatusKilobytes("VmRSS:");
}

double ResidentPeakWatch::riseMegabytes() const
{
    return static_cast<double>(processStatusKilobytes("VmHWM:") - m_residentBeforeKilobytes) / 1024.0;
}

} // namespace tessavane::bench
