/*
 * Runs the X11 clipboard against a virtual X server started for each fixture test, and checks it
 * from both sides: xclip and a second clipboard read what it publishes, and it reads what xclip or
 * a deliberately silent owner offers. Published content is served by a separate owner process, so
 * much of the code here is about finding that process and proving when it ends. To do that the
 * test process becomes a child subreaper, finds its adopted children through /proc and reaps them
 * with waitpid. Teardown destroys the server first and then expects those children to end. Work
 * that happens in other processes is polled for with a timeout.
 */
#include "platform/system/X11Clipboard.h"
#include "tests/support/HangingClipboardOwner.h"
#include "tests/support/SanitizerScaled.h"
#include "tests/support/VirtualDisplay.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace corvane {
namespace {

using Clock = std::chrono::steady_clock;
using testing::VirtualDisplay;
using namespace std::chrono_literals;

QByteArray pngBytes()
{
    // The two rectangles overlap (x 20 to 27, y 12 to 19) and the second is translucent, so the
    // PNG holds transparent, opaque and blended pixels.
    QImage image(48, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(4, 4, 24, 16, QColor(200, 40, 90));
    painter.fillRect(20, 12, 24, 16, QColor(30, 120, 220, 160));
    // Ends painting before the save; the painter itself lives until the function returns.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Incompressible bytes, many times more than one property holds, and of an odd length.
QByteArray largeBytes()
{
    // The length is a multiple of four, 5242896 bytes or 1310724 words, so fillRange leaves no
    // byte uninitialised. Chopping three afterwards gives the odd length 5242893. The fixed seed
    // makes the content the same on every run.
    QByteArray bytes(5 * 1024 * 1024 + 16, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    bytes.chop(3);
    return bytes;
}

// Polls every 20 ms until the condition holds. The check after the loop counts a condition that
// came true during the last sleep, and means that even a zero timeout tests it once.
template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = 5s)
{
    for (const auto deadline = Clock::now() + timeout; Clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
        if (condition()) return true;
    }
    return condition();
}

// Waits for a child of ours (born or adopted) to end, and reaps it.
bool ends(pid_t process, std::chrono::milliseconds timeout = 5s)
{
    // With WNOHANG, waitpid gives 0 while the child runs and its id once it has been reaped. A
    // process that is no child of ours gives -1, so the wait runs to its timeout and fails. A
    // successful call uses up the exit status: the same process cannot be awaited twice.
    return eventually([process] { return waitpid(process, nullptr, WNOHANG) == process; }, timeout);
}

struct ProcessStatus {
    pid_t parent = 0;
    char state = '?';
    std::string command;
};

// Reads the command, state and parent from the stat line, or gives nothing when the process has
// gone or the line is too short.
std::optional<ProcessStatus> statusOf(pid_t process)
{
    std::ifstream file("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return std::nullopt;
    const auto open = line.find('(');
    // The command stands in parentheses and may itself contain spaces or parentheses, so the last
    // closing one ends it. In "42 (a) b) S 7" that is at index 8: the command is "a) b", the state
    // S is at 10 and the parent 7 starts at 12.
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 >= line.size()) return std::nullopt;
    ProcessStatus status;
    status.command = line.substr(open + 1, close - open - 1);
    status.state = line[close + 2];
    status.parent = pid_t(std::atoi(line.c_str() + close + 4));
    return status;
}

// Children of ours that the clipboard's owners and xclip leave behind: the tests adopt orphans
// (as a child subreaper) so that they can watch them end.
std::vector<pid_t> adoptedProcesses(bool runningOnly)
{
    // A forked process keeps its parent's command name, so an owner process is recognised by
    // having the same name as this one.
    const auto self = statusOf(getpid());
    std::vector<pid_t> adopted;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        // Entries that are not processes, such as "self", convert to 0 and are skipped.
        const pid_t process = pid_t(std::atoi(entry.path().filename().c_str()));
        const auto status = process > 0 ? statusOf(process) : std::nullopt;
        // State Z is a child that has ended but has not been reaped. It is left out when looking
        // for a live owner, but teardown wants it too, in order to reap it.
        if (!status || status->parent != getpid() || (runningOnly && status->state == 'Z')) continue;
        if (status->command == self->command || status->command == "xclip") adopted.push_back(process);
    }
    return adopted;
}

// Reads a descriptor until its end; false when the end does not come in time.
bool readsToEnd(int descriptor, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd ready{descriptor, POLLIN, 0};
        // Waits no longer than the time left. A timeout or an interrupted poll goes back to the
        // deadline check, and a hang-up is reported although only POLLIN is asked for.
        if (poll(&ready, 1, int(left)) <= 0) continue;
        char buffer[256];
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        // A count of zero means that every copy of the write end is closed, in whichever process
        // it was. The bytes read before that are discarded.
        if (count == 0) return true;
        if (count < 0 && errno != EINTR) return false;
    }
}

class X11ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // From here on, orphaned descendants get this process as their parent instead of init.
        // Without it, waitpid could not see an owner process whose publisher has ended.
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        display_ = std::make_unique<VirtualDisplay>();
        ASSERT_TRUE(display_->ready());
    }

    // Every owner process, and every xclip serving the clipboard, ends with the X server.
    void TearDown() override
    {
        // The server has to go first, since its end is what makes the remaining processes finish.
        // In a test that has already destroyed it, this does nothing.
        display_.reset();
        for (const pid_t process : adoptedProcesses(false)) EXPECT_TRUE(ends(process)) << "process " << process << " outlived its X server";
        prctl(PR_SET_CHILD_SUBREAPER, 0);
    }

    std::string displayName() const { return display_->name().toStdString(); }

    X11Clipboard open() const
    {
        auto clipboard = X11Clipboard::open(displayName());
        EXPECT_TRUE(clipboard.has_value());
        return std::move(clipboard.value());
    }

    QByteArray xclip(QStringList arguments, const QByteArray& input = {}) const
    {
        // Prepended in reverse order, the value and then its flag, so {"-o"} becomes "-selection
        // clipboard -o".
        arguments.prepend("clipboard");
        arguments.prepend("-selection");
        return display_->run("xclip", arguments, input);
    }

    // The one owner process that serves what this test published.
    std::optional<pid_t> ownerProcess() const
    {
        const auto self = statusOf(getpid());
        std::vector<pid_t> owners;
        for (const pid_t process : adoptedProcesses(true)) {
            // The adopted processes may include xclip, which serves its own content; only those
            // named like this test are owners.
            if (statusOf(process)->command == self->command) owners.push_back(process);
        }
        // Several owners count as a failure just as none does, so a test that gets a process id
        // knows it is the only candidate.
        if (owners.size() != 1) return std::nullopt;
        return owners.front();
    }

    // Held by pointer so that a test can destroy the server midway. displayName() and xclip() need
    // it to be there.
    std::unique_ptr<VirtualDisplay> display_;
};

TEST_F(X11ClipboardTest, PublishedContentOutlivesThePublisher)
{
    const QByteArray png = pngBytes();
    {
        // The inner scope destroys the publishing clipboard before anything is read, so the
        // answers below cannot come from that object.
        auto clipboard = open();
        ASSERT_TRUE(clipboard.publish(png, "image/png").has_value());
    }

    const QList<QByteArray> targets = xclip({"-t", "TARGETS", "-o"}).split('\n');
    EXPECT_TRUE(targets.contains("image/png"));
    EXPECT_TRUE(targets.contains("TARGETS"));
    EXPECT_TRUE(targets.contains("TIMESTAMP"));
    EXPECT_EQ(xclip({"-t", "image/png", "-o"}), png);
    EXPECT_FALSE(QImage::fromData(png).isNull());

    auto reader = open();
    // The raw target list above also holds TARGETS and TIMESTAMP, which belong to the selection
    // protocol; types() must leave them out and name just the content.
    EXPECT_EQ(reader.types(), std::vector<std::string>{"image/png"});
    EXPECT_EQ(reader.data("image/png"), png);
    EXPECT_EQ(reader.data("UTF8_STRING"), std::nullopt); // refused, not served as the image
    EXPECT_EQ(xclip({"-t", "UTF8_STRING", "-o"}), QByteArray());
}

TEST_F(X11ClipboardTest, LargeContentTravelsInIncrementsToSeveralReadersAtOnce)
{
    const QByteArray bytes = largeBytes();
    ASSERT_TRUE(open().publish(bytes, "application/octet-stream").has_value());

    // Both xclip readers are started before our own read, so the owner may have to keep three
    // transfers apart, each with its own position in the content.
    std::array<QProcess, 2> readers;
    for (auto& reader : readers) {
        reader.setProcessEnvironment(display_->environment());
        reader.start("xclip", {"-selection", "clipboard", "-t", "application/octet-stream", "-o"});
    }
    const auto ours = open().data("application/octet-stream");
    ASSERT_TRUE(ours.has_value());
    EXPECT_EQ(ours->size(), bytes.size());
    // Compared inside EXPECT_TRUE, so a mismatch does not print megabytes of binary data.
    EXPECT_TRUE(*ours == bytes);
    for (auto& reader : readers) {
        QByteArray output;
        while (reader.state() != QProcess::NotRunning && reader.waitForReadyRead(10000)) output += reader.readAllStandardOutput();
        reader.waitForFinished(10000);
        // Collects what arrived between the last read in the loop and the end of the process.
        output += reader.readAllStandardOutput();
        EXPECT_EQ(output.size(), bytes.size());
        EXPECT_TRUE(output == bytes);
    }
}

TEST_F(X11ClipboardTest, ReadsWhatAnotherProgramOffers)
{
    // One reader stays open from the empty clipboard through both offers, so its answers must
    // follow each change of owner.
    auto reader = open();
    EXPECT_TRUE(reader.types().empty()); // nobody owns the clipboard yet
    EXPECT_EQ(reader.data("UTF8_STRING"), std::nullopt);

    const struct {
        std::string type;
        QByteArray bytes;
    } offers[] = {{"UTF8_STRING", QString("Grüße, clipboard").toUtf8()}, {"image/png", pngBytes()}};
    for (const auto& offer : offers) {
        SCOPED_TRACE(offer.type);
        xclip({"-i", "-t", QString::fromStdString(offer.type)}, offer.bytes);
        // xclip takes the clipboard in a child of its own, after the command has returned.
        EXPECT_TRUE(eventually([&] { return reader.types() == std::vector<std::string>{offer.type}; }));
        EXPECT_EQ(reader.data(offer.type), offer.bytes);
        EXPECT_EQ(reader.data("text/html"), std::nullopt);
    }
}

// A read asks for the types, then for the chosen ones, all before one deadline: an owner that is
// slow or silent costs no more than that, and a stop ends the read at once.
TEST_F(X11ClipboardTest, AReadEndsByItsDeadlineWhateverTheOwnerDoes)
{
    using Answers = testing::HangingClipboardOwner::Answers;
    const auto deadline = 600ms;
    const auto lateness = testing::sanitizerScaled(300ms);
    // Gets the types the owner offers and returns those to fetch: the text if it is there,
    // otherwise none.
    const auto chooseText = [](const std::vector<std::string>& offered) {
        return std::ranges::find(offered, "UTF8_STRING") != offered.end() ? std::vector<std::string>{"UTF8_STRING"}
                                                                          : std::vector<std::string>{};
    };
    const struct {
        const char* name;
        Answers answers;
        // How many requests for content the owner should see. An owner that never names its types
        // leaves nothing to choose from, so none follows; one that names them gets a single
        // request, which it leaves unanswered.
        int contentRequests;
    } silences[] = {{"owner answering nothing", Answers::nothing, 0}, {"owner giving only its types", Answers::typesOnly, 1}};
    for (const auto& silence : silences) {
        SCOPED_TRACE(silence.name);
        testing::HangingClipboardOwner owner(displayName(), silence.answers);
        ASSERT_TRUE(owner.owns());
        auto reader = open();
        const auto started = Clock::now();
        const auto read = reader.read(chooseText, started + deadline);
        const auto took = Clock::now() - started;
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error(), ClipboardError::noAnswer);
        // The lower bound shows that the read uses its whole 600 ms instead of giving up early,
        // the upper one that it is late by no more than the allowance.
        EXPECT_GE(took, deadline);
        EXPECT_LE(took, deadline + lateness);
        EXPECT_EQ(owner.typeRequests(), 1);
        EXPECT_EQ(owner.contentRequests(), silence.contentRequests);
    }

    // Told to stop, a read long before its deadline ends at once.
    {
        testing::HangingClipboardOwner owner(displayName(), Answers::nothing);
        // Writing to the eventfd makes it readable, which is the signal to stop. Such a write must
        // be a full eight bytes, hence the 64-bit value in the thread.
        const int stop = ::eventfd(0, EFD_CLOEXEC);
        std::thread stopper([stop] {
            std::this_thread::sleep_for(200ms);
            const std::uint64_t one = 1;
            EXPECT_EQ(::write(stop, &one, sizeof one), ssize_t(sizeof one));
        });
        auto reader = open();
        const auto started = Clock::now();
        // With a deadline 60 seconds away, a return shortly after the 200 ms mark can only be due
        // to the stop signal.
        const auto read = reader.read(chooseText, started + 60s, stop);
        const auto took = Clock::now() - started;
        // The thread writes to the descriptor, so it has to be finished before the descriptor is
        // closed.
        stopper.join();
        ::close(stop);
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error(), ClipboardError::stopped);
        EXPECT_LE(took, 200ms + lateness);
    }

    // An owner that answers gives what was chosen, and nothing else.
    ASSERT_TRUE(open().publish(QString("Grüße").toUtf8(), "UTF8_STRING").has_value());
    auto reader = open();
    const auto read = reader.read(chooseText, Clock::now() + 5s);
    ASSERT_TRUE(read.has_value()) << errorDescription(read.error());
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ(read->front().type, "UTF8_STRING");
    EXPECT_EQ(read->front().bytes, QString("Grüße").toUtf8());
    // Choosing nothing is a success with an empty result, not an error.
    const auto none = reader.read([](const std::vector<std::string>&) { return std::vector<std::string>{}; },
                                  Clock::now() + 5s);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

TEST_F(X11ClipboardTest, OwnerProcessEndsWhenAnotherProgramTakesTheClipboard)
{
    ASSERT_TRUE(open().publish(pngBytes(), "image/png").has_value());
    // Looked up before xclip takes over, while the owner is still running and can be found.
    const auto owner = ownerProcess();
    ASSERT_TRUE(owner.has_value());

    xclip({"-i", "-t", "UTF8_STRING"}, "taken");
    EXPECT_TRUE(ends(*owner));
    // The old owner's end shows that the clipboard has changed hands, so this read needs no
    // polling.
    EXPECT_EQ(open().data("UTF8_STRING"), QByteArray("taken"));
}

TEST_F(X11ClipboardTest, OwnerProcessEndsWithTheServer)
{
    ASSERT_TRUE(open().publish(pngBytes(), "image/png").has_value());
    const auto owner = ownerProcess();
    ASSERT_TRUE(owner.has_value());
    display_.reset();
    EXPECT_TRUE(ends(*owner));
}

// A publisher whose output is read through a pipe, as in x=$(corv ...): the reader must see the
// end of the output when the publisher ends, although the owner process lives on.
TEST_F(X11ClipboardTest, OwnerProcessHoldsNoneOfThePublishersDescriptors)
{
    // Built before the fork, so the child can publish the same bytes that the parent compares with
    // at the end.
    const QByteArray png = pngBytes();
    const std::string name = displayName();
    int output[2];
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    const pid_t publisher = fork();
    ASSERT_GE(publisher, 0);
    if (publisher == 0) {
        // A descriptor made by dup2 does not inherit O_CLOEXEC, so the child's output stays open
        // even across an exec, as a shell's pipe would.
        dup2(output[1], STDOUT_FILENO);
        dup2(output[1], STDERR_FILENO);
        auto clipboard = X11Clipboard::open(name);
        // Leaves without running destructors or exit handlers: the child has a copy of the
        // fixture, and cleaning that up is the parent's task. The exit code carries the result of
        // the publish.
        _exit(clipboard && clipboard->publish(png, "image/png") ? 0 : 1);
    }
    // The parent's own write end would keep the pipe open, and the end of the output would never
    // be seen.
    close(output[1]);
    EXPECT_TRUE(readsToEnd(output[0], 5s));
    close(output[0]);

    int status = -1;
    // Calls waitpid directly instead of through ends(), because the exit status is needed.
    EXPECT_TRUE(eventually([&] { return waitpid(publisher, &status, WNOHANG) == publisher; }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // A live owner at this point shows that the output ended because the owner had let go of the
    // pipe, not because it had exited.
    EXPECT_TRUE(ownerProcess().has_value());
    EXPECT_EQ(xclip({"-t", "image/png", "-o"}), png);
}

// Keeps a display number from other X servers once its own has gone: its abstract socket is
// bound but never listened on, so a new Xvfb skips the number and a client is refused at once.
class HeldDisplayNumber {
public:
    explicit HeldDisplayNumber(const std::string& displayName) : socket_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        // Drops the colon: ":99" becomes "/tmp/.X11-unix/X99".
        const std::string path = "/tmp/.X11-unix/X" + displayName.substr(1);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, path.data(), path.size()); // a leading zero: the abstract name
        // In an abstract name every byte within the length counts, trailing zeros included, so the
        // length must stop exactly after the path. For ":99" that is the offset of sun_path, one
        // leading zero and 18 characters.
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        // Binding fails when another server already has the name; held() then stays false and the
        // caller has to try another number.
        held_ = socket_ >= 0 && bind(socket_, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    }
    ~HeldDisplayNumber()
    {
        if (socket_ >= 0) close(socket_);
    }
    // A copy would close the same descriptor a second time.
    HeldDisplayNumber(const HeldDisplayNumber&) = delete;
    HeldDisplayNumber& operator=(const HeldDisplayNumber&) = delete;

    bool held() const { return held_; }

private:
    int socket_;
    bool held_ = false;
};

TEST_F(X11ClipboardTest, FailsWithoutAServer)
{
    // Tests running side by side start servers of their own, and one may take the number the
    // moment ours has left; then the clipboard would reach that server instead.
    std::optional<X11Clipboard> opened;
    std::optional<HeldDisplayNumber> number;
    // Each attempt connects a clipboard to a live server, ends that server and then tries to claim
    // its number. The first uses the fixture's server, later ones start their own. If the claim
    // fails, both objects are replaced in the next round, so the clipboard and the held number
    // always belong together.
    for (int attempt = 0; attempt < 5 && !(number && number->held()); ++attempt) {
        if (!display_) display_ = std::make_unique<VirtualDisplay>();
        ASSERT_TRUE(display_->ready());
        const std::string name = displayName();
        opened.emplace(open());
        display_.reset();
        number.emplace(name);
    }
    ASSERT_TRUE(number->held());
    X11Clipboard& clipboard = *opened;
    const auto published = clipboard.publish(pngBytes(), "image/png");
    ASSERT_FALSE(published.has_value());
    EXPECT_EQ(published.error(), ClipboardError::ownerNotStarted);
    EXPECT_TRUE(clipboard.types().empty());
    EXPECT_EQ(clipboard.data("image/png"), std::nullopt);
}

TEST(X11ClipboardOpenTest, NeedsAReachableDisplay)
{
    const char* inherited = std::getenv("DISPLAY");
    // Copied into a string, because the pointer from getenv need not stay valid once the
    // environment is changed.
    const std::optional<std::string> saved = inherited ? std::optional<std::string>(inherited) : std::nullopt;
    unsetenv("DISPLAY");
    const auto unset = X11Clipboard::open();
    // Restored before the assertions, since a failing ASSERT returns at once and would leave later
    // tests without the variable.
    if (saved) setenv("DISPLAY", saved->c_str(), 1);
    ASSERT_FALSE(unset.has_value());
    EXPECT_EQ(unset.error(), ClipboardError::noDisplay);

    for (const std::string name : {"", ":4093"}) {
        SCOPED_TRACE(name);
        const auto clipboard = X11Clipboard::open(name);
        ASSERT_FALSE(clipboard.has_value());
        EXPECT_EQ(clipboard.error(), ClipboardError::noDisplay);
    }
}

} // namespace
} // namespace corvane
