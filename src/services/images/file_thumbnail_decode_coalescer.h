#pragma once

#include "services/images/codec/image_bitmap.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tessavane {

// Lets overlapping decodes of one file at one size share the work. The first caller of a key runs the operation on
// its own (worker) thread; callers arriving meanwhile wait for its result instead of decoding again. Results are not
// kept: once the first caller has its bitmap, the next call for the key decodes anew, also after a failure.
class FileThumbnailDecodeCoalescer {
public:
    using Operation = std::function<SharedImageBitmap()>;

    // Blocks until the key's decode is done. An operation that throws counts as no bitmap.
    SharedImageBitmap decode(const std::string& key, const Operation& operation);
    // Callers now waiting for the key's decode, the one running it included; 0 when none runs.
    std::size_t callers(const std::string& key) const;

private:
    struct Entry {
        std::uint64_t token = 0;
        std::shared_future<SharedImageBitmap> result;
        std::size_t callers = 0;
    };

    mutable std::mutex m_lock;
    std::unordered_map<std::string, Entry> m_inflight;
    std::uint64_t m_nextToken = 0;
};

} // namespace tessavane
