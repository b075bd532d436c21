// platform/posix/posix_folders.cpp — XDG data folder, /proc/self/exe and xdg-open.
#include "platform/folders.h"

#include "platform/log.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment, handed unchanged to the spawned xdg-open.
extern char** environ;

std::string platform_user_data_folder() {
    const char* xdg = getenv("XDG_DATA_HOME");
    // An empty string comes back when XDG_DATA_HOME is not absolute and HOME is unset or empty.
    if (xdg && xdg[0] == '/') return xdg; // a relative value is to be ignored
    const char* home = getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/share";
    return std::string();
}

std::string platform_executable_folder() {
    char path[PATH_MAX];
    // readlink does not add a terminator; a result that fills the whole buffer may be cut short,
    // so it gives an empty string too.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0 || length >= (ssize_t)sizeof path - 1) return std::string();
    std::string folder(path, length);
    size_t slash = folder.rfind('/');
    // The folder has no trailing slash; for "/game" the slash is at 0, so the result is empty.
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

int platform_open_folder(const char* path) {
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(path), nullptr};
    pid_t child;
    int error = posix_spawnp(&child, program, nullptr, nullptr, argv, environ);
    if (error != 0) {
        log_printf("Can't start xdg-open: %s\n", strerror(error));
        return 0;
    }
    // xdg-open hands the folder to the desktop and ends; waiting for it leaves no zombie.
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Success means xdg-open ran and exited with status 0.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 1;
    log_printf("xdg-open \"%s\" failed (status %d)\n", path,
               WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}
