// Reading the game's data files safely: opened without blocking, accepted only as regular files, and
// read up to a cap the loader names. A FIFO, a directory or a device in place of a data file is refused
// at once instead of hanging the game in open() or read().
#pragma once
#include <cstddef>
#include <vector>

// Opens a regular file for reading; -1 when it is missing, unreadable or not a regular file. The
// descriptor is blocking again once it is known to be a regular file. The caller closes it.
int OpenDataFile(const char* path);

// The whole file, when it is a regular file of at most maxBytes; false (and out empty) otherwise.
bool ReadDataFile(const char* path, size_t maxBytes, std::vector<unsigned char>& out);

// The first maxBytes of a regular file (all of it when shorter), for readers that only look at the
// start; false (and out empty) when it cannot be opened or read.
bool ReadDataFileStart(const char* path, size_t maxBytes, std::vector<unsigned char>& out);
