/*
 * Tells a test whether it runs in the lab's network namespace and reads the lab's environment
 * values.
 */
#include "LabPlace.h"

#include <cstdlib>
#include <sys/stat.h>

bool InsideLab() {
    const std::string pc = LabValue("ZELMO_LAB_PC");
    struct stat own {};
    struct stat lab {};
    // Both paths name network namespaces, and the same inode on the same device means the same
    // namespace. An unset name gives false before any stat call.
    return !pc.empty() && stat("/proc/self/ns/net", &own) == 0 &&
           stat(("/run/netns/" + pc).c_str(), &lab) == 0 && own.st_ino == lab.st_ino &&
           own.st_dev == lab.st_dev;
}

std::string LabValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}
