#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "services/images/image_cache_manager.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using tessavane::ImageCacheManager;

// A 1 × 1 PNG padded after its end chunk to the size of a card picture: readers stop at the end chunk, so the
// file tier reads the whole file while its header check stays a header check.
std::vector<std::uint8_t> paddedPNG(std::size_t size)
{
    std::vector<std::uint8_t> bytes = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00,
        0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01,
        0x0D, 0x0A, 0x2D, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    bytes.resize(std::max(size, bytes.size()), 0);
    return bytes;
}

// A storage root in the temporary folder, removed when the program ends.
class ScratchRoot {
public:
    explicit ScratchRoot(const std::string& name)
        : m_path(fs::temp_directory_path() / ("tessavane-" + name + "-bench-" + std::to_string(::getpid())))
    {
        fs::create_directories(m_path);
    }
    ~ScratchRoot()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;

    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

std::shared_ptr<ImageCacheManager> makeCache(const fs::path& root)
{
    return ImageCacheManager::create(
        {.rootURL = root,
         .client = std::make_shared<tessavane::HTTPClient>(std::make_shared<tessavane::CurlHTTPTransport>(),
                                                           std::chrono::milliseconds(0))});
}

tessavane::ImageRequest request(const std::string& path)
{
    tessavane::ImageRequest made;
    made.remoteURL = "https://127.0.0.1:1/unused";
    made.suggestedPath = path;
    made.kind = tessavane::ImageKind::cardLarge;
    return made;
}

void BM_MemoryTierHit(benchmark::State& state)
{
    ScratchRoot root("image-cache-memory");
    auto cache = makeCache(root.path());
    const std::string path = "Images/Cards/card.bench.1/large.webp";
    cache->storeLocal(paddedPNG(120'000), path);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache->imageData(request(path)));
    }
}
BENCHMARK(BM_MemoryTierHit);

// Scan images never enter memory, so every request reads and checks the file.
void BM_FileTierHitWithValidation(benchmark::State& state)
{
    ScratchRoot root("image-cache-file");
    auto cache = makeCache(root.path());
    const std::string path = "Images/Scans/bench-scan/original.jpg";
    cache->storeLocal(paddedPNG(120'000), path);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache->imageData(request(path)));
    }
}
BENCHMARK(BM_FileTierHitWithValidation);

// 50,000 artwork files in 500 card folders of 100, within the default budget: one forced enforcement
// enumerates them all and deletes nothing.
void BM_BudgetEnforcementOver50000Files(benchmark::State& state)
{
    ScratchRoot root("image-cache-budget");
    const std::string contents(700, 'x');
    for (int folder = 0; folder < 500; ++folder) {
        const auto directory = root.path() / "Images/Cards" / ("card.bench." + std::to_string(folder));
        fs::create_directories(directory);
        for (int file = 0; file < 100; ++file) {
            std::ofstream(directory / ("large-" + std::to_string(file) + ".webp"), std::ios::binary) << contents;
        }
    }
    auto cache = makeCache(root.path());
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache->maintainDisposableCatalogDisk(true));
    }
    state.counters["files"] = 50'000;
}
BENCHMARK(BM_BudgetEnforcementOver50000Files)->Unit(benchmark::kMillisecond);

} // namespace
