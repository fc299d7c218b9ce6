// The shared top of the check programs: one argument, the binary to load, then the grid's
// lines on standard output, byte for byte the same on Linux and Windows.
#pragma once

// Calls renderGrid(argv[1]) and returns its status; 2 for a wrong number of arguments and 1
// for an exception, each with a message on standard error naming `argumentName` or the reason.
int runDigestProgram(int argc, char** argv, const char* argumentName,
                     int (*renderGrid)(const char* path));
