#pragma once

// A benchmark case in a child process of its own: the engine it starts, its threads and its
// memory are the case's alone (the resident figures read there are not the earlier cases'), and
// it works in a temporary folder of its own. Its figures, a plain struct, come back through a
// pipe.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <type_traits>

// Runs measure(folder) in a child process, in a new folder made from folderTemplate
// ("/tmp/rfc_name_XXXXXX", removed afterwards), and sets figures to what it returned. Returns
// why it could not (no folder, no pipe, no figures from the child); nullptr when it could.
template <class Figures, class Measure>
const char *measureInChild(const char *folderTemplate, Figures &figures, Measure measure)
{
    static_assert(std::is_trivially_copyable_v<Figures>, "the figures pass through a pipe as bytes");
    std::string folderName(folderTemplate);
    if (!mkdtemp(folderName.data()))
        return "no temporary folder";
    const auto removeFolder = [&folderName] {
        std::error_code ignored;
        std::filesystem::remove_all(folderName, ignored);
    };
    int fds[2];
    if (pipe(fds) != 0) {
        removeFolder();
        return "no pipe";
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const Figures measured = measure(folderName);
        const ssize_t written = write(fds[1], &measured, sizeof measured);
        _exit(written == sizeof measured ? 0 : 1);
    }
    close(fds[1]);
    Figures received{};
    const ssize_t got = child > 0 ? read(fds[0], &received, sizeof received) : -1;
    close(fds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    removeFolder();
    if (got != sizeof received)
        return "no figures from the child process";
    figures = received;
    return nullptr;
}
