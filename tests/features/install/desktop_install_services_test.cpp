#include "features/install/desktop_install_services.h"
#include "features/install/fixed_manifest_source.h"

#include <QTest>

#include <chrono>
#include <future>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Manifest = std::optional<DesktopInstallManifestEndpoint>;

Manifest askFromWorker(const std::weak_ptr<DesktopInstallManifestSource>& source)
{
    // A thread of its own, joined through its future, while the main thread answers.
    std::future<Manifest> asked =
        std::async(std::launch::async, [source] { return refreshedManifestFromWorker(source); });
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
    return asked.get();
}

TEST(DesktopInstallServicesTest, AWorkerGetsTheManifestFromTheMainThread)
{
    const DesktopInstallManifestEndpoint endpoint{"https://register.example.test/v1"};
    auto source = std::make_shared<testing::FixedManifestSource>(endpoint);
    EXPECT_EQ(askFromWorker(source), endpoint);
    EXPECT_EQ(askFromWorker(source), endpoint);
    EXPECT_EQ(source->refreshes, 2);

    // Asked on the main thread it cannot wait for itself: no manifest, no refresh.
    EXPECT_EQ(refreshedManifestFromWorker(source), std::nullopt);
    EXPECT_EQ(source->refreshes, 2);

    std::weak_ptr<DesktopInstallManifestSource> gone = source;
    source.reset();
    EXPECT_EQ(askFromWorker(gone), std::nullopt);
}

} // namespace
} // namespace tessavane
