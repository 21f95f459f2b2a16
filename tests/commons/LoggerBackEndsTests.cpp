/*
 * Checks what the logging back ends really emit, by catching it at the process boundary. The
 * program's own openlog, syslog and closelog feed one shared record while a SystemLogCapture
 * lives, and StandardErrorCapture leads descriptor 2 into a pipe. The tests log through a back end
 * or through AppLogger and compare the whole sequence of calls or bytes. Environment variables,
 * the installed logger, the log level and Qt's application names belong to the process, so tests
 * that change them put them back.
 */
#include "commons/logging/AppLogger.h"
#include "commons/logging/StderrLogger.h"
#include "commons/logging/SystemLogger.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <dlfcn.h>
#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// What this program hands to the system log, recorded while a test asks for it. These
// definitions stand in for the C library's for the whole test program; when no test records,
// each call is passed on to the C library unchanged.
namespace {

struct SystemLogCall {
    std::string call; // "openlog", "syslog" or "closelog"
    std::string text; // the identifier, or the formatted message
    int value = 0;    // the options ORed with the facility, or the priority
    // Compares all three members, so that one EXPECT_EQ on two vectors checks contents and order
    // together.
    bool operator==(const SystemLogCall&) const = default;
};

// The mutex guards both other members, since a log call may come from any thread.
struct SystemLogRecord {
    std::mutex mutex;
    bool recording = false;
    std::vector<SystemLogCall> calls;
};

// Built on first use, so a log call made during static initialisation already finds a complete
// record.
SystemLogRecord& systemLogRecord()
{
    static SystemLogRecord record;
    return record;
}

// Tells whether the call was kept; on false the caller must pass it on. The flag is tested and the
// call stored under one lock, so a capture that starts or ends meanwhile can't split the two
// steps.
bool recorded(SystemLogCall call)
{
    auto& record = systemLogRecord();
    std::lock_guard lock(record.mutex);
    if (!record.recording) return false;
    record.calls.push_back(std::move(call));
    return true;
}

// RTLD_NEXT starts the search after the object that holds this code, which leads to the C
// library's function. Calling it by its plain name would end up in the definitions below again and
// recurse without end.
template <class Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" void openlog(const char* ident, int option, int facility)
{
    // A std::string can't be built from a null pointer, hence the substitute text.
    if (recorded({"openlog", ident ? ident : "(null)", option | facility})) return;
    next<void (*)(const char*, int, int)>("openlog")(ident, option, facility);
}

extern "C" void closelog()
{
    if (recorded({"closelog", {}, 0})) return;
    next<void (*)()>("closelog")();
}

extern "C" void syslog(int priority, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The text is formatted twice, first to measure and then to write. Each vsnprintf uses up the
    // list it is given, so both work on a copy and the original stays fresh for vsyslog.
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative length reports a formatting error and is recorded as an empty text.
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    va_copy(copy, arguments);
    // The extra byte is for the terminating null, which lands on the string's own terminator.
    std::vsnprintf(text.data(), text.size() + 1, format, copy);
    va_end(copy);
    // A variadic call can't hand its arguments on to another variadic function, so the forwarding
    // goes to vsyslog, which takes the list.
    if (!recorded({"syslog", text, priority})) next<void (*)(int, const char*, va_list)>("vsyslog")(priority, format, arguments);
    va_end(arguments);
}

namespace wren {
namespace {

// Records the calls to the system log for the life of the object.
class SystemLogCapture {
public:
    // Captures share one record and must not overlap: a second one would drop the calls of the
    // first, and its end would stop the recording for both.
    SystemLogCapture()
    {
        auto& record = systemLogRecord();
        std::lock_guard lock(record.mutex);
        record.calls.clear();
        record.recording = true;
    }
    ~SystemLogCapture()
    {
        auto& record = systemLogRecord();
        std::lock_guard lock(record.mutex);
        record.recording = false;
    }
    SystemLogCapture(const SystemLogCapture&) = delete;
    SystemLogCapture& operator=(const SystemLogCapture&) = delete;

    // Returns a copy made under the lock, so a test can compare it while other threads still log.
    std::vector<SystemLogCall> calls() const
    {
        auto& record = systemLogRecord();
        std::lock_guard lock(record.mutex);
        return record.calls;
    }
};

// Everything written to file descriptor 2 while the object lives.
class StandardErrorCapture {
public:
    // Flushing first sends older buffered output to the real standard error. The old descriptor is
    // duplicated before dup2 replaces it, or there would be no way back.
    StandardErrorCapture()
    {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        if (pipe2(pipe_, O_CLOEXEC) == 0) dup2(pipe_[1], STDERR_FILENO);
    }
    ~StandardErrorCapture() { restore(); }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // Ends the capture and returns what was written.
    std::string text()
    {
        // read reports the end only when every write end of the pipe is closed, and descriptor 2
        // is one of them; reading before the restore would block. Nothing drains the pipe earlier,
        // so a test must write less than the pipe holds.
        restore();
        std::string bytes;
        char buffer[4096];
        for (ssize_t count; (count = read(pipe_[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(count));
        return bytes;
    }

private:
    // Runs once: saved_ falls back to -1, so the destructor does nothing after text(). The flush
    // comes before dup2 so that buffered output still lands in the pipe.
    void restore()
    {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        close(pipe_[1]);
        saved_ = -1;
    }

    int saved_ = -1;
    int pipe_[2] = {-1, -1};
};

TEST(StderrLoggerTest, WritesEachEntryAsItsOwnLineOnDescriptorTwo)
{
    StderrLogger logger;
    StandardErrorCapture capture;
    logger.debug("first");
    logger.info("");
    logger.error("100% %s done\twith \xC3\xA9");
    logger.error(std::string_view("a\0b", 3));
    // The last entry contains a null byte, so its expected text is built with an explicit length
    // of 4; a plain literal would stop after the "a".
    EXPECT_EQ(capture.text(), std::string("first\n\n100% %s done\twith \xC3\xA9\n") + std::string("a\0b\n", 4));
}

TEST(SystemLoggerTest, OpensTheLogUnderItsIdentifierAndPassesTextsUnchanged)
{
    SystemLogCapture capture;
    {
        // The inner block destroys the logger before the comparison, which puts closelog into the
        // record.
        SystemLogger logger("org.example.Corvane");
        logger.debug("starting");
        logger.info("100% %s %n done");
        // The view covers 8 characters of a longer literal; a back end that read on to the
        // terminator would log "cut here|not this".
        logger.error(std::string_view("cut here|not this", 8));
    }
    const std::vector<SystemLogCall> expected{
        {"openlog", "org.example.Corvane", LOG_PID | LOG_USER},
        {"syslog", "starting", LOG_DEBUG},
        {"syslog", "100% %s %n done", LOG_INFO},
        {"syslog", "cut here", LOG_ERR},
        {"closelog", {}, 0},
    };
    EXPECT_EQ(capture.calls(), expected);
}

// The application's identifier is its organisation domain and name; a program that sets none
// (as corv) logs under its process name.
TEST(SystemLoggerTest, IdentifierIsTheApplicationIdElseTheProcessName)
{
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    const QString domain = QCoreApplication::organizationDomain();
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setOrganizationDomain({});
    const std::string unset = SystemLogger::defaultSubsystem();
    QCoreApplication::setOrganizationDomain("org.example");
    QCoreApplication::setApplicationName("Corvane");
    const std::string set = SystemLogger::defaultSubsystem();
    // Both names are put back before the checks, so later tests see the former ones whatever the
    // outcome.
    QCoreApplication::setOrganizationDomain(domain);
    QCoreApplication::setApplicationName(name);

    // This is the name of the test executable; renaming the program changes the expected value.
    EXPECT_EQ(unset, "commons_tests");
    EXPECT_EQ(set, "org.example.Corvane");
}

// The back end that AppLogger makes on first use, for a value of CORVANE_LOG.
class LoggerChoiceTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (saved_) setenv("CORVANE_LOG", saved_->c_str(), 1);
        else unsetenv("CORVANE_LOG");
        // Drops the logger chosen under the test's value, so that the next use chooses again with
        // the restored environment.
        AppLogger::installLogger(nullptr);
    }

    // A null value stands for an unset variable. The variable has to be set before logger() is
    // called, since that call makes the choice.
    std::shared_ptr<Logger> chosen(const char* value)
    {
        if (value) setenv("CORVANE_LOG", value, 1);
        else unsetenv("CORVANE_LOG");
        AppLogger::installLogger(nullptr);
        return AppLogger::logger();
    }

private:
    // Runs when the fixture is constructed, before a test changes the variable. The value is
    // copied because setenv may invalidate the pointer from getenv, and the optional keeps unset
    // apart from empty.
    std::optional<std::string> saved_ = [] {
        const char* value = std::getenv("CORVANE_LOG");
        return value ? std::optional<std::string>(value) : std::nullopt;
    }();
};

TEST_F(LoggerChoiceTest, StderrChoosesStandardErrorAndAnythingElseTheSystemLog)
{
    // Keeps the openlog and closelog calls of the loggers made below out of the real system log.
    const SystemLogCapture capture;
    const struct {
        const char* value;
        bool standardError;
    } cases[] = {{"stderr", true}, {nullptr, false}, {"", false}, {"STDERR", false}, {"syslog", false}};
    for (const auto& c : cases) {
        const std::string shown = c.value ? c.value : "(unset)";
        const auto logger = chosen(c.value);
        EXPECT_EQ(dynamic_cast<StderrLogger*>(logger.get()) != nullptr, c.standardError) << shown;
        if (const auto* system = dynamic_cast<SystemLogger*>(logger.get()))
            EXPECT_EQ(system->subsystem(), SystemLogger::defaultSubsystem()) << shown;
        else
            EXPECT_TRUE(c.standardError) << shown;
    }
}

TEST_F(LoggerChoiceTest, DefaultSystemLogGetsTheEntriesThatPass)
{
    const SystemLogCapture capture;
    chosen(nullptr);
    const auto level = AppLogger::level();
    AppLogger::setLevel(LogLevel::info);
    AppLogger::debug("hidden");
    AppLogger::info("shown");
    AppLogger::setLevel(level);
    // Releases the logger so that its closelog is recorded before the comparison. The result of
    // chosen() is discarded above for the same reason: a kept pointer would hold the logger open.
    AppLogger::installLogger(nullptr);
    const std::vector<SystemLogCall> expected{
        {"openlog", SystemLogger::defaultSubsystem(), LOG_PID | LOG_USER},
        {"syslog", "shown", LOG_INFO},
        {"closelog", {}, 0},
    };
    EXPECT_EQ(capture.calls(), expected);
}

} // namespace
} // namespace wren
