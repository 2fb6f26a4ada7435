/*
 * Compares this process's network namespace, by device and inode, with /run/netns/$ZELMO_LAB_PC;
 * an unset variable or failed stat counts as outside.
 */
#include "BenchLab.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

bool InsideLab() {
    const char* pc = std::getenv("ZELMO_LAB_PC");
    struct stat own {};
    struct stat lab {};
    return pc != nullptr && stat("/proc/self/ns/net", &own) == 0 &&
           stat((std::string("/run/netns/") + pc).c_str(), &lab) == 0 && own.st_ino == lab.st_ino &&
           own.st_dev == lab.st_dev;
}
