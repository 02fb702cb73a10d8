// The file calls WriteUnlocks goes through, so tests can make any one of them fail.
#pragma once
#include <sys/types.h>

struct UnlocksFileOps {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* buf, size_t count);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};

extern UnlocksFileOps unlocksFileOps;
extern const UnlocksFileOps unlocksSystemFileOps;
