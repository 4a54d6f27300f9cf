#pragma once
// What another program may do to a file while this one reads it, made at a
// known point of the reading: the readers tell an observer how many of their
// slices are joined, and the change is made when that count is reached.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ParallelFor.h"

enum class TFileChange {
    Replaced, // another file renamed over it, as most programs save
    Cut,      // cut to half its length
    Grown,    // another file's bytes appended
    Deleted,
};

struct TFileChangeRow {
    const char* Name;
    TFileChange Change;
};

inline constexpr TFileChangeRow kFileChanges[] = {
    {"replaced", TFileChange::Replaced},
    {"cut to half", TFileChange::Cut},
    {"grown", TFileChange::Grown},
    {"deleted", TFileChange::Deleted},
};

// Makes the change to `path`; `other` is the file renamed over it or
// appended to it.
inline void ChangeFile(const std::string& path, TFileChange change, const std::string& other)
{
    namespace fs = std::filesystem;
    switch (change) {
    case TFileChange::Replaced:
        std::ofstream(path + ".new", std::ios::binary) << other;
        fs::rename(path + ".new", path);
        break;
    case TFileChange::Cut:
        fs::resize_file(path, fs::file_size(path) / 2);
        break;
    case TFileChange::Grown:
        std::ofstream(path, std::ios::binary | std::ios::app) << other;
        break;
    case TFileChange::Deleted:
        fs::remove(path);
        break;
    }
}

// An observer that makes the change once `joined` slices are joined.
inline TJoinObserver ChangeWhenJoined(std::size_t joined, const std::string& path, TFileChange change,
                                      const std::string& other)
{
    return [=](std::size_t count) {
        if (count == joined) ChangeFile(path, change, other);
    };
}
