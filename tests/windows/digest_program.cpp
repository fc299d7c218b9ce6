/*
 * Checks the argument count and, on Windows, makes standard output binary before renderGrid prints
 * anything.
 */
#include "digest_program.h"

#include <cstdio>
#include <exception>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int runDigestProgram(int argc, char** argv, const char* argumentName,
                     int (*renderGrid)(const char* path)) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s %s\n", argv[0], argumentName);
        return 2;
    }
#ifdef _WIN32
    // "\n" stays "\n", so that both systems' lines compare byte for byte.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // Catches only what derives from std::exception; anything else passes on to the caller.
    try {
        return renderGrid(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}
