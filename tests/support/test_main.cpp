#include "support/test_environment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new tessavane::testing::IsolatedHomeEnvironment);
    return RUN_ALL_TESTS();
}
