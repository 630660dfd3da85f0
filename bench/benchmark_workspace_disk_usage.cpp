/*
 * Times the disk usage service's walk over a generated tree of files. The tree is built on the
 * first call of `workspace()`, which the benchmark makes before its timed loop, so no iteration
 * pays for writing the files.
 */
#include "ceilings.h"
#include "services/resource_usage/desktop_resource_usage_service.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A workspace of 50,000 small files in 200 folders of 250, two levels deep as image caches lay them out. Made once
// in a temporary folder and removed when the program ends.
class GeneratedWorkspace {
public:
    static constexpr int folders = 200;
    static constexpr int filesPerFolder = 250;

    // The process ID in the folder's name keeps benchmark processes running at the same time out
    // of each other's trees.
    GeneratedWorkspace()
        : m_root(fs::temp_directory_path() / ("tessavane-disk-usage-bench-" + std::to_string(::getpid())))
    {
        const std::string contents(700, 'x');
        for (int folder = 0; folder < folders; ++folder) {
            // Twenty folders share one parent: folder 45 becomes `set-2/45`, and the 200 folders
            // fall under `set-0` to `set-9`.
            const fs::path directory = m_root / ("set-" + std::to_string(folder / 20)) / std::to_string(folder);
            fs::create_directories(directory);
            for (int file = 0; file < filesPerFolder; ++file) {
                std::ofstream(directory / ("card-" + std::to_string(file) + ".jpg"), std::ios::binary) << contents;
            }
        }
    }
    ~GeneratedWorkspace()
    {
        // With an error code `remove_all` reports a failed removal instead of throwing, which in a
        // destructor would end the program.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    // A copy's destructor would delete the tree while the original still refers to it.
    GeneratedWorkspace(const GeneratedWorkspace&) = delete;
    GeneratedWorkspace& operator=(const GeneratedWorkspace&) = delete;

    const fs::path& root() const { return m_root; }

private:
    fs::path m_root;
};

const GeneratedWorkspace& workspace()
{
    static const GeneratedWorkspace generated;
    return generated;
}

void workspaceDiskUsageOf50000Files(benchmark::State& state)
{
    const fs::path& root = workspace().root();
    std::int64_t total = 0;
    for (auto _ : state) {
        const auto usage = tessavane::DesktopResourceUsageService::workspaceDiskUsage(root);
        // A measurement without a value becomes -1, so the check after the loop catches it
        // together with a total of zero.
        total = usage.value_or(-1);
        benchmark::DoNotOptimize(total);
    }
    if (total <= 0) {
        tessavane::bench::failWrongResult(state, "the generated workspace measured nothing");
    }
    state.counters["files"] = GeneratedWorkspace::folders * GeneratedWorkspace::filesPerFolder;
    state.SetItemsProcessed(state.iterations() * GeneratedWorkspace::folders * GeneratedWorkspace::filesPerFolder);
}
BENCHMARK(workspaceDiskUsageOf50000Files)->Unit(benchmark::kMillisecond);

} // namespace
