#pragma once

// One whole run of a program, as the benchmarks that time programs from outside take it.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace corvane::bench {

struct ProcessRun {
    double seconds = 0;       // wall time
    double cpu = 0;           // user and system time of the program and what it waited for
    double peakMegabytes = 0; // peak resident memory
    int status = -1;          // the exit status; -1 when it did not start or did not exit
};

inline double cpuSeconds(const rusage& usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the program to its end with no input; its output is thrown away and what it says on
// standard error too, unless a file is named to append it to.
inline ProcessRun run(const std::vector<std::string>& arguments, const char* errorLog = nullptr)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorLog ? errorLog : "/dev/null",
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    ProcessRun result;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.cpu = cpuSeconds(usage);
        result.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

} // namespace corvane::bench
