// Writes the PiPL resource bytes to the file named on the command line, for the Windows
// resource script to include.
#include "pipl_resource.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written =
        std::fwrite(kPiplBytes.data(), 1, kPiplBytes.size(), file) == kPiplBytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "%s: could not write the resource\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
