#include "features/install/desktop_install_services.h"
#include "features/install/fixed_manifest_source.h"

#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Manifest = std::optional<DesktopInstallManifestEndpoint>;

Manifest askFromWorker(const std::weak_ptr<DesktopInstallManifestSource>& source)
{
    QFuture<Manifest> asked = QtConcurrent::run([source] { return refreshedManifestFromWorker(source); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked.isFinished(); }, 10000));
    return asked.result();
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
