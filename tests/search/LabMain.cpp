#include "LabDevice.h"
#include "LabPlace.h"

#include <gtest/gtest.h>

#include <cstdio>

// These tests open sockets and broadcast, so they refuse to run anywhere but in the
// pc namespace of a network lab.
int main(int argc, char** argv) {
    if (!InsideLab() || !TLab::FromEnvironment()) {
        std::fprintf(stderr,
                     "not inside a lab's pc namespace; run through "
                     "tools/lab/zelmo-lab run -- %s\n",
                     argv[0]);
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
