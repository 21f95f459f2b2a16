/*
 * Runs a command line in a child shell and collects its two output streams and its exit status.
 * Command::run makes two pipes, spawns the shell with their write ends as its output and error,
 * closes its own copies, reads both pipes to their end and then waits for the child. Each system
 * failure becomes a CommandError naming the stage, with the system's error code as its cause.
 * Descriptors and spawn settings are held by small owning types, so that early returns release
 * them too.
 */
#include "commons/process/Command.h"

#include "commons/logging/AppLogger.h"

#include <QByteArrayView>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace wren {
namespace {

std::error_code lastError() { return {errno, std::system_category()}; }

// Sole owner of a descriptor, with -1 for none. Moving leaves -1 behind, so that a descriptor is
// closed once and a number the system has since given out again is not closed by mistake.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other) reset(std::exchange(other.fd_, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    void reset(int fd = -1)
    {
        // Linux releases the descriptor even when close reports EINTR: never retry.
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

struct Pipe {
    UniqueFd read;
    UniqueFd write;
};

// Both ends close on exec and lie above the three standard descriptors, so that the child's
// dup2 onto 0, 1 and 2 cannot overwrite one of them when our own standard streams are closed.
std::expected<UniqueFd, std::error_code> aboveStandardStreams(int fd)
{
    UniqueFd owned(fd);
    // With our standard output closed, a new pipe may get descriptor 1. It is then duplicated to 3
    // or higher, and `owned` closes the original on return.
    if (fd > STDERR_FILENO) return owned;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0) return std::unexpected(lastError());
    return UniqueFd(moved);
}

std::expected<Pipe, CommandError> makePipe()
{
    std::array<int, 2> fds{};
    // Setting close-on-exec at creation leaves no moment in which another thread's spawn could
    // inherit the ends.
    if (::pipe2(fds.data(), O_CLOEXEC) != 0)
        return std::unexpected(CommandError{CommandError::Code::cannotCreatePipe, lastError()});
    // Both ends get an owner before either result is checked. Returning after the first failure
    // would leave the second descriptor open.
    auto readEnd = aboveStandardStreams(fds[0]);
    auto writeEnd = aboveStandardStreams(fds[1]);
    if (!readEnd) return std::unexpected(CommandError{CommandError::Code::cannotCreatePipe, readEnd.error()});
    if (!writeEnd) return std::unexpected(CommandError{CommandError::Code::cannotCreatePipe, writeEnd.error()});
    return Pipe{std::move(*readEnd), std::move(*writeEnd)};
}

// posix_spawn wants mutable, null-terminated arrays of C strings.
class CStringArray {
public:
    explicit CStringArray(std::vector<std::string> strings) : strings_(std::move(strings))
    {
        // The pointers refer into strings_, so they are taken once it is in its final place, and
        // strings_ must not change afterwards.
        for (auto& s : strings_) pointers_.push_back(s.data());
        pointers_.push_back(nullptr);
    }
    char* const* get() { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

// Turns each pair into one "key=value" entry, so HOME with /tmp gives "HOME=/tmp". An empty map
// gives just the terminating null, that is, an empty environment.
CStringArray environmentBlock(const Command::Environment& env)
{
    std::vector<std::string> entries;
    entries.reserve(env.size());
    for (const auto& [key, value] : env) entries.push_back(key + "=" + value);
    return CStringArray(std::move(entries));
}

// Pairs the init and destroy calls of both spawn structures. It cannot be copied, since a copy
// would destroy the same contents twice.
class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
};

// Standard input from /dev/null, output and error into the pipes, every other descriptor
// closed (also those inherited without close-on-exec), default signal handling and mask.
int prepare(SpawnSetup& setup, int outputFd, int errorFd)
{
    // These functions return an error number instead of setting errno. The first failure is kept
    // in rc and skips the remaining steps.
    int rc = posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (rc == 0) rc = posix_spawn_file_actions_adddup2(&setup.actions, outputFd, STDOUT_FILENO);
    if (rc == 0) rc = posix_spawn_file_actions_adddup2(&setup.actions, errorFd, STDERR_FILENO);
    // The child performs the actions in the order added. This one must follow both dup2 actions,
    // because it closes the original pipe descriptors they copy from.
    if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    // A blocked or ignored signal would otherwise stay so in the shell across exec. The two
    // settings take effect only through the flags set below.
    if (rc == 0) rc = posix_spawnattr_setsigmask(&setup.attributes, &noSignals);
    if (rc == 0) rc = posix_spawnattr_setsigdefault(&setup.attributes, &allSignals);
    if (rc == 0) rc = posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    return rc;
}

std::expected<pid_t, CommandError> spawnShell(std::string_view commandLine, const Command::Environment& env,
                                              int outputFd, int errorFd)
{
    SpawnSetup setup;
    if (const int rc = prepare(setup, outputFd, errorFd); rc != 0)
        return std::unexpected(CommandError{CommandError::Code::cannotStart, {rc, std::system_category()}});
    // The view need not end in a null, so the command line is copied into a string. It is a single
    // argument after -c, and the shell does the splitting.
    CStringArray arguments({"/bin/sh", "-c", std::string(commandLine)});
    CStringArray environment = environmentBlock(env);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, "/bin/sh", &setup.actions, &setup.attributes, arguments.get(), environment.get());
    if (rc != 0) return std::unexpected(CommandError{CommandError::Code::cannotStart, {rc, std::system_category()}});
    return pid;
}

struct CapturedOutput {
    std::string output;
    std::string error;
};

// Reads both pipes together until both reach their end, so that a child filling one pipe
// while we wait on the other cannot deadlock.
std::expected<CapturedOutput, CommandError> readBoth(const UniqueFd& outputFd, const UniqueFd& errorFd)
{
    CapturedOutput captured;
    std::array<pollfd, 2> fds{{{outputFd.get(), POLLIN, 0}, {errorFd.get(), POLLIN, 0}}};
    std::array<std::string*, 2> sinks{&captured.output, &captured.error};
    std::array<char, 65536> buffer{};
    // Counts the streams that have not ended; the loop stops when both have.
    auto openCount = fds.size();
    while (openCount > 0) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            // A signal interrupted the wait; nothing was read, so poll again.
            if (errno == EINTR) continue;
            return std::unexpected(CommandError{CommandError::Code::cannotReadOutput, lastError()});
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            // Any event leads to a read, not just POLLIN: a closed write end may report only
            // POLLHUP, and the read then returns the remaining bytes or 0 for the end.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t count = ::read(fds[i].fd, buffer.data(), buffer.size());
            if (count > 0) {
                sinks[i]->append(buffer.data(), static_cast<size_t>(count));
            } else if (count == 0) {
                fds[i].fd = -1; // end of this stream: poll skips negative descriptors
                --openCount;
            } else if (errno != EINTR && errno != EAGAIN) {
                return std::unexpected(CommandError{CommandError::Code::cannotReadOutput, lastError()});
            }
        }
    }
    return captured;
}

// Returns the raw wait status, to be taken apart with WIFEXITED and WEXITSTATUS. Waiting also
// reaps the child, which would otherwise remain as a zombie.
std::expected<int, CommandError> waitForExit(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return std::unexpected(CommandError{CommandError::Code::cannotWaitForExit, lastError()});
    }
    return status;
}

bool isValidUtf8(const std::string& text) { return QByteArrayView(text.data(), text.size()).isValidUtf8(); }

} // namespace

Command::Command(Environment environment) : env(std::move(environment)) {}

// The outer error means the shell could not be run or observed; an empty inner value means it ran
// but gave no usable result. A successful command that prints nothing yields an empty string, not
// an absent one.
std::expected<std::optional<std::string>, CommandError> Command::run(std::string_view commandLine) const
{
    auto outputPipe = makePipe();
    if (!outputPipe) return std::unexpected(outputPipe.error());
    auto errorPipe = makePipe();
    if (!errorPipe) return std::unexpected(errorPipe.error());

    const auto pid = spawnShell(commandLine, env, outputPipe->write.get(), errorPipe->write.get());
    // Only the child may hold the write ends, or the reads below never see the end.
    outputPipe->write.reset();
    errorPipe->write.reset();
    // Checked only after the write ends are closed, which is right for both outcomes.
    if (!pid) return std::unexpected(pid.error());

    auto captured = readBoth(outputPipe->read, errorPipe->read);
    // Closing our ends first lets a child still writing fail instead of blocking forever.
    outputPipe->read.reset();
    errorPipe->read.reset();
    // Comes before the check of `captured`, so that the child is reaped even when reading its
    // output failed.
    const auto status = waitForExit(*pid);
    if (!captured) return std::unexpected(captured.error());
    if (!status) return std::unexpected(status.error());

    if (!captured->error.empty() && isValidUtf8(captured->error)) AppLogger::error(captured->error);
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is tested first. A shell
    // ended by a signal and one that exits with 3 both give no value.
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return std::optional<std::string>{};
    if (!isValidUtf8(captured->output)) return std::optional<std::string>{};
    return std::optional<std::string>{std::move(captured->output)};
}

} // namespace wren
