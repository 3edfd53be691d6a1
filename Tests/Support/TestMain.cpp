// The main of every test program: headless drivers for video and sound before any test runs.
#include "Support/HeadlessDrivers.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    UseHeadlessDrivers();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
