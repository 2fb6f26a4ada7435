// Saves the settings file named by its argument again and again, one generation after
// the other, until it is killed. It writes one byte to its standard output after each
// save, so that whoever kills it knows which generation the file holds at least.
#include "SaveGeneration.h"

#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    for (long generation = 1;; ++generation) {
        {
            TFastIniFile ini(argv[1]);
            WriteGeneration(ini, generation);
        }
        if (write(STDOUT_FILENO, "s", 1) != 1) {
            return 1;
        }
    }
}
