#include "support/test_environment.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_THREAD__)
// OpenCV runs its loops on TBB's workers, which TBB hands work to and joins through atomics ThreadSanitizer cannot
// see, so every loop body would look racy against its caller. One thread runs each body on the calling thread, where
// the sanitizer still checks it against the project's own threads. Weak: the programs without OpenCV do not link it.
namespace cv {
[[gnu::weak]] void setNumThreads(int threads);
}
#endif

int main(int argc, char** argv)
{
#if defined(__SANITIZE_THREAD__)
    if (cv::setNumThreads) {
        cv::setNumThreads(1);
    }
#endif
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new tessavane::testing::IsolatedHomeEnvironment);
    return RUN_ALL_TESTS();
}
