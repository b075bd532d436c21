// tests/support/child_process.cpp — child processes and small file helpers for tests.
#include "support/child_process.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A normal exit gives its code; a death by signal gives 128 plus the signal number, so a SIGKILL
// (9) gives 137.
int exit_status(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Forks and runs the program; the child's standard error goes to error_fd (or stays).
pid_t spawn(const std::string& path, const std::vector<std::string>& args,
            const std::vector<std::string>& env, int error_fd) {
    // Flushing every stdio stream before the fork keeps output buffered so far from being written
    // twice, once by each process.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // Standard error is redirected first, so only standard input and output go to /dev/null
        // below.
        if (error_fd >= 0) dup2(error_fd, 2);
        int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, 0);
        dup2(null_fd, 1);
        // putenv keeps the pointer it is given, so each entry is a strdup copy that lives on until
        // execv.
        for (const std::string& e : env) putenv(strdup(e.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        // Reached only when execv fails; _exit leaves without running the copied process's exit
        // handlers or flushing its buffers.
        _exit(127);
    }
    return pid;
}

} // namespace

int run_in_child(const std::function<int()>& body) {
    fflush(nullptr);
    pid_t pid = fork();
    // The child's exit code keeps only the low 8 bits of body's result.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return exit_status(status);
}

int start_program(const std::string& path, const std::vector<std::string>& args,
                  const std::vector<std::string>& env) {
    return spawn(path, args, env, -1);
}

int wait_program(int pid, int timeout_ms) {
    int status = 0;
    // Polls every 20 ms; waited counts only the sleeps, so the real wait can run somewhat past
    // timeout_ms.
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited += 20) {
        if (waited >= timeout_ms) {
            kill(pid, SIGKILL);
            // Reaping after the kill leaves no zombie behind.
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(20000);
    }
    return exit_status(status);
}

int run_program(const std::string& path, const std::vector<std::string>& args,
                const std::vector<std::string>& env, std::string* error_text) {
    char error_path[] = "/tmp/tarvik-stderr-XXXXXX";
    // mkstemp writes the real name into error_path, which read_file and unlink then use.
    int error_fd = mkstemp(error_path);
    pid_t pid = spawn(path, args, env, error_fd);
    int status = 0;
    waitpid(pid, &status, 0);
    close(error_fd);
    if (error_text) *error_text = read_file(error_path);
    unlink(error_path);
    return exit_status(status);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string make_temp_folder() {
    char path[] = "/tmp/tarvik-test-XXXXXX";
    return mkdtemp(path);
}
