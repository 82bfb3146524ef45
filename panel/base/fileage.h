#pragma once

#include <QtGlobal>

#include <ctime>
#include <sys/stat.h>

// Milliseconds since the file was last written (negative for a file dated in the future).
inline qint64 fileAgeMs(const struct stat &info)
{
    const auto milliseconds = [](const timespec &time) {
        return static_cast<qint64>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
    };
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return milliseconds(now) - milliseconds(info.st_mtim);
}
