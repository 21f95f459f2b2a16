// Scripting of the running program: the real Corvane under its own X server and session bus,
// called as scripts call it, with the desktop's bus tools and with a QtDBus client for what no
// command line can carry.

#include "Corvane/scripting/BusReadThrottle.h"
#include "platform/graphics/PngEncoder.h"
#include "tests/app/ProgramTest.h"
#include "tests/support/SanitizerScaled.h"
#include "tests/support/WindowResponsiveness.h"
#include "tests/support/X11ClientWindows.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <tuple>

#include <unistd.h>

namespace corvane::testing {
namespace {

// Read or encoded on the GUI thread, these messages held the window from 0.6 s to several
// seconds; away from it, the window answers within a few milliseconds. The bound lies between,
// clear of what scheduling alone adds when every core of the machine runs other tests.
constexpr std::chrono::milliseconds heldByAMessage = testing::sanitizerScaled(std::chrono::milliseconds(400));

// Small calls answered all on the GUI thread, as each came (a burst of mixed calls), held the window
// 141 to 236 ms; answered in turns, 8 to 12 ms, and up to about 60 ms on a machine loaded twice
// over. The bound is the window's own: below the fault, and clear of a loaded machine's scheduling.
constexpr std::chrono::milliseconds heldBySmallCalls = testing::sanitizerScaled(std::chrono::milliseconds(100));

const QString scriptingRoot = QStringLiteral("/com/wrenfold/Corvane");
const QString scriptingInterface = QStringLiteral("com.wrenfold.Corvane.Scripting");
const QString scriptedSnapshotInterface = QStringLiteral("com.wrenfold.Corvane.Scripting.Snapshot");
const QString scriptedSettingsInterface = QStringLiteral("com.wrenfold.Corvane.Scripting.Settings");
// Numbers no look should hold, and a key no look has, as a script sends them in one settings string.
const QString hostileNumbers =
    QStringLiteral("imageShadowSize=nan;textFontSize=1e999;imageRotation=-1e308;noSuchKey=1");

// The colour that most pixels of the picture have, leaving out those of the colour passed over.
QRgb commonestColour(const QImage& picture, std::optional<QRgb> passedOver = std::nullopt)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            if (line[x] != passedOver) ++counts[line[x]];
    }
    QRgb commonest = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) std::tie(commonest, most) = std::pair(it.key(), it.value());
    return commonest;
}

struct ToolAnswer {
    int exitCode = -1;
    QString output; // standard output, then standard error
};

class ScriptingProgramTest : public ProgramTest {
protected:
    void TearDown() override
    {
        if (client) QDBusConnection::disconnectFromBus(clientName);
        ProgramTest::TearDown();
    }

    // The program, once it answers scripts and its accessible tree is there; the accessibility bus
    // is started first, for the program to join.
    QProcess& launchAccessible()
    {
        EXPECT_TRUE(startAccessibility().ready()) << accessibility->log().toStdString();
        QProcess& process = launchScripted();
        tree.emplace(*accessibility);
        application = tree->waitForApplication(process.processId());
        EXPECT_TRUE(application) << errors(process);
        return process;
    }
    // Where the control of that name lies on the screen; waited for generously, as walking the
    // tree takes long on a loaded machine.
    std::optional<QRect> accessiblePlace(const QString& name) const
    {
        if (!application) return std::nullopt;
        const auto node = tree->waitFor(*application, {name}, std::chrono::seconds(30));
        if (!node) return std::nullopt;
        const auto extents = tree->extents(*node);
        if (!extents || extents->isEmpty()) return std::nullopt;
        return *extents;
    }

    // The program, once it answers scripts.
    QProcess& launchScripted()
    {
        QProcess& process = start(program, {});
        EXPECT_TRUE(waitForTitle(process, "Corvane")) << errors(process);
        for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(100))
            if (gdbus(scriptingRoot, "List", {"themes list"}).exitCode == 0) break;
        return process;
    }

    ToolAnswer tool(const QString& executable, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(executable, arguments);
        if (!process.waitForFinished(60000)) process.kill();
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
    }
    // A method of the scripting interface that serves the path (the application's, a snapshot's or
    // a settings object's), its arguments in gdbus's text.
    ToolAnswer gdbus(const QString& path, const QString& method, const QStringList& arguments = {}) const
    {
        const QString interface = path == scriptingRoot                ? scriptingInterface
                                  : path.contains("/Corvane/Snapshot/") ? scriptedSnapshotInterface
                                                                        : scriptedSettingsInterface;
        return tool("gdbus", QStringList{"call", "--session", "--dest", "com.wrenfold.Corvane", "--object-path", path,
                                         "--method", interface + "." + method} +
                                 arguments);
    }
    // The object path that a command answered, e.g. "(objectpath '/com/…/Snapshot/…',)".
    static QString madePath(const ToolAnswer& answer)
    {
        const auto match = QRegularExpression("objectpath '([^']+)'").match(answer.output);
        EXPECT_TRUE(match.hasMatch()) << answer.output.toStdString();
        return match.captured(1);
    }
    QString snapText(const QString& text) const
    {
        return madePath(gdbus(scriptingRoot, "Snap", {"{'Text': <'" + text + "'>}"}));
    }
    // The path of a snapshot's own look, its Settings property.
    QString settingsOf(const QString& snapshot) const
    {
        const ToolAnswer own = tool("busctl", {"--user", "get-property", "com.wrenfold.Corvane", snapshot,
                                               scriptedSnapshotInterface, "Settings"});
        const auto path = QRegularExpression("o \"([^\"]+)\"").match(own.output);
        EXPECT_TRUE(path.hasMatch()) << own.output.toStdString();
        return path.captured(1);
    }
    // Gives the snapshot the look at `settings`, through its Settings property.
    ToolAnswer giveSettings(const QString& snapshot, const QString& settings) const
    {
        return tool("gdbus", {"call", "--session", "--dest", "com.wrenfold.Corvane", "--object-path", snapshot,
                              "--method", "org.freedesktop.DBus.Properties.Set", scriptedSnapshotInterface, "Settings",
                              "<objectpath '" + settings + "'>"});
    }
    ToolAnswer exportTo(const QString& snapshot, const QString& file, const QString& type = "png") const
    {
        return gdbus(snapshot, "Export", {"{'File': <'" + file + "'>, 'FileType': <'" + type + "'>}"});
    }

    QString documentsFolder() const { return home.filePath("data/com.wrenfold.Corvane/Corvane Documents"); }
    QStringList packages() const
    {
        return QDir(documentsFolder()).entryList({QStringLiteral("*.corvaneSnapshot")}, QDir::Dirs);
    }
    // The packages once the program has written the document it starts with into an empty
    // documents folder, which a loaded machine writes seconds after the window shows.
    QStringList packagesAfterTheStartDocument() const
    {
        for (const QDeadlineTimer deadline(30000); !deadline.hasExpired() && packages().isEmpty();)
            QThread::msleep(100);
        return packages();
    }
    // Every file under the folder with a digest of its bytes: what a change of any of them shows.
    static QMap<QString, QByteArray> filesUnder(const QString& folder)
    {
        QMap<QString, QByteArray> files;
        for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                files.insert(file.fileName(), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5));
        }
        return files;
    }

    // A client of the program's bus, for arguments too large or of kinds that no tool gives.
    QDBusConnection& busClient()
    {
        if (!client) client.emplace(QDBusConnection::connectToBus(busAddress, clientName));
        return *client;
    }
    QDBusMessage callDirectly(const QString& path, const QString& interface, const QString& method,
                              const QVariantList& arguments)
    {
        auto message = QDBusMessage::createMethodCall("com.wrenfold.Corvane", path, interface, method);
        message.setArguments(arguments);
        return busClient().call(message, QDBus::Block, 60000);
    }

    const QString clientName = QStringLiteral("scripting-program-test");
    std::optional<QDBusConnection> client;
    std::optional<AccessibleTree> tree;
    std::optional<AccessibleNode> application;
};

bool answersError(const ToolAnswer& answer, int number, const QString& text)
{
    return answer.exitCode != 0 &&
           answer.output.contains(QStringLiteral("com.wrenfold.Corvane.ScriptError.E%1: %2").arg(number).arg(text));
}

// What the program makes for scripts: lists, snapshots of a text, of the screen and of a window,
// saved, shown and exported; a look made, updated and stored as a preset.
TEST_F(ScriptingProgramTest, SnapshotsAreMadeSavedShownAndExported)
{
    QProcess& process = launchAccessible();
    const ToolAnswer themes = gdbus(scriptingRoot, "List", {"themes list"});
    EXPECT_EQ(themes.exitCode, 0) << themes.output.toStdString();
    EXPECT_TRUE(themes.output.startsWith("(['")) << themes.output.toStdString();
    EXPECT_TRUE(gdbus(scriptingRoot, "List", {"languages list"}).output.startsWith("(['"));

    // A text, saved: its package appears among the user's documents.
    const QStringList before = packagesAfterTheStartDocument();
    const QString text = snapText("int answer = 42;");
    const ToolAnswer saved = gdbus(text, "Save");
    EXPECT_EQ(saved.exitCode, 0) << saved.output.toStdString();
    EXPECT_EQ(packages().size(), before.size() + 1);

    // Exported as PNG and as JPEG, whatever the file is called.
    const QString png = home.filePath("text.png");
    const QString jpeg = home.filePath("text.png.jpg");
    EXPECT_EQ(exportTo(text, png).exitCode, 0);
    EXPECT_EQ(exportTo(text, jpeg, "jpeg").exitCode, 0);
    EXPECT_EQ(QImageReader(png).format(), "png");
    EXPECT_EQ(QImageReader(jpeg).format(), "jpeg");
    EXPECT_FALSE(QImage(png).isNull());
    EXPECT_FALSE(QImage(jpeg).isNull());

    // The main screen.
    const QString screen = madePath(gdbus(scriptingRoot, "Snap", {"{'ScreenName': <'mainscreen'>}"}));
    // Given a look without background, padding or shadow, its export is the screen's size.
    const QString bare = settingsOf(screen);
    EXPECT_EQ(gdbus(bare, "Update", {"{'Settings': <'drawBackground=false;imageContentPadding=0;imageDrawShadow=false'>}"})
                  .exitCode,
              0);
    EXPECT_EQ(giveSettings(screen, bare).exitCode, 0);
    const QString screenPng = home.filePath("screen.png");
    EXPECT_EQ(exportTo(screen, screenPng).exitCode, 0);
    EXPECT_EQ(QImage(screenPng).size(), QSize(1280, 800)) << "the size of the private X server's screen";

    // A window of one colour, by its title: the middle of the export is its colour. The window
    // goes with its client, before the editor is looked at below.
    {
        X11ClientWindows clients(display.name().toStdString());
        ASSERT_TRUE(clients.ready());
        clients.make({.x = 600, .y = 300, .width = 320, .height = 200, .colour = 0x20c040,
                      .netName = "Scripted Green", .wmClass = "Greens", .withWmState = true});
        const QString window = madePath(gdbus(scriptingRoot, "Snap", {"{'WindowName': <'Scripted Green'>}"}));
        const QString windowPng = home.filePath("window.png");
        ASSERT_EQ(exportTo(window, windowPng).exitCode, 0);
        const QImage windowImage(windowPng);
        ASSERT_FALSE(windowImage.isNull());
        EXPECT_EQ(windowImage.pixelColor(windowImage.rect().center()), QColor(0x20, 0xc0, 0x40));
    }

    // A snapshot's own look is reached through its settings property.
    EXPECT_EQ(gdbus(settingsOf(text), "Update", {"{'LanguageName': <'swift'>}"}).exitCode, 0);

    // A look of the script's own, given a theme, given to the text, and stored as a preset.
    const QString look = madePath(gdbus(scriptingRoot, "MakeSettings"));
    EXPECT_EQ(gdbus(look, "Update", {"{'ThemeName': <'dracula'>}"}).exitCode, 0);
    const ToolAnswer given = giveSettings(text, look);
    EXPECT_EQ(given.exitCode, 0) << given.output.toStdString();
    const QString presets = home.filePath("data/com.wrenfold.Corvane");
    const auto presetFilesBefore = filesUnder(presets).keys();
    const ToolAnswer stored = gdbus(look, "Save", {"{'Name': <'Scripted Dracula'>}"});
    EXPECT_EQ(stored.exitCode, 0) << stored.output.toStdString();
    bool presetWritten = false;
    for (const QString& file : filesUnder(presets).keys())
        presetWritten |= !presetFilesBefore.contains(file) && file.contains("Scripted Dracula");
    EXPECT_TRUE(presetWritten);

    // Selected: the editor shows that snapshot, whichever was shown before. Each of two texts has a
    // background of its own colour, the colour most of its render holds, and so most of the
    // preview apart from the preview's own background (its corner's colour) while it is shown.
    const QString other = snapText("other");
    const QString otherLook = madePath(gdbus(scriptingRoot, "MakeSettings"));
    const auto colourOf = [&](const QString& snapshot, const QString& settings, const QString& colour) {
        EXPECT_EQ(gdbus(settings, "Update", {"{'Settings': <'backgroundType=color;backgroundColor=" + colour + "'>}"})
                      .exitCode,
                  0);
        EXPECT_EQ(giveSettings(snapshot, settings).exitCode, 0);
        const QString file = home.filePath("render.png");
        EXPECT_EQ(exportTo(snapshot, file).exitCode, 0);
        return commonestColour(QImage(file));
    };
    const QRgb textColour = colourOf(text, look, "#2E8B57FF");
    const QRgb otherColour = colourOf(other, otherLook, "#8B2E57FF");
    ASSERT_EQ(textColour, qRgb(0x2e, 0x8b, 0x57));
    ASSERT_EQ(otherColour, qRgb(0x8b, 0x2e, 0x57));
    const auto previewComesToShow = [&](const QString& snapshot, QRgb colour) -> ::testing::AssertionResult {
        const ToolAnswer selected = gdbus(snapshot, "Select");
        EXPECT_EQ(selected.exitCode, 0) << selected.output.toStdString();
        const auto place = accessiblePlace("Preview");
        if (!place) return ::testing::AssertionFailure() << "no preview";
        QRgb shown = 0;
        for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(200)) {
            const QImage preview = windows.screenshot().copy(*place);
            if ((shown = commonestColour(preview, preview.pixel(0, 0))) == colour) return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the preview shows mostly " << QColor(shown).name().toStdString();
    };
    EXPECT_TRUE(previewComesToShow(other, otherColour)) << "the other text";
    EXPECT_TRUE(previewComesToShow(text, textColour)) << "the text";
    keepScreenshot("scripting-selected");
    EXPECT_TRUE(previewComesToShow(other, otherColour)) << "the other text again";
    EXPECT_EQ(gdbus(scriptingRoot, "HideSidebar").exitCode, 0);
    EXPECT_EQ(process.state(), QProcess::Running) << errors(process);
}

// Each error a command raises reaches the script with its number and text.
TEST_F(ScriptingProgramTest, CommandsAnswerTheirErrors)
{
    QProcess& process = launchScripted();
    const QString text = snapText("x");
    const QString look = madePath(gdbus(scriptingRoot, "MakeSettings"));
    struct Case {
        const char* what;
        QString path, method;
        QStringList arguments;
        int number;
        QString message;
    };
    const std::vector<Case> cases{
        {"export without a file", text, "Export", {"{'FileType': <'png'>}"}, 1,
         "The export needs a file to write to. No file is given."},
        {"a preset without a name", look, "Save", {"{}"}, 1, "Invalid command"},
        {"a background that is not local", look, "Update", {"{'BackgroundImageURL': <'https://example.com/a.png'>}"},
         2, "The background picture is read from a local file only."},
        {"a snapshot that is not there", scriptingRoot + "/Snapshot/" + QUuid::createUuid().toString(QUuid::Id128),
         "Save", {}, 4, "Object not found"},
        {"a screen that is not there", scriptingRoot, "Snap", {"{'ScreenName': <'No Such Screen'>, 'Text': <'x'>}"}, 4,
         "Object not found"},
        {"a window that is not there", scriptingRoot, "Snap", {"{'WindowName': <'No Such Window'>}"}, 4,
         "Object not found"},
        {"export into a missing folder", text, "Export", {"{'File': <'" + home.filePath("missing/x.png") + "'>}"}, 5,
         "The picture file could not be written. No such file or directory"},
        {"an unreadable value", look, "Update", {"{'Settings': <'logoPosition=18446744073709551616'>}"}, 2,
         "The value of \"logoPosition\" in the settings string cannot be read."},
        {"open", scriptingRoot, "Open", {}, 6, "Operation not permitted"},
        {"print", scriptingRoot, "Print", {}, 6, "Operation not permitted"},
    };
    for (const Case& c : cases) {
        const ToolAnswer answer = gdbus(c.path, c.method, c.arguments);
        EXPECT_TRUE(answersError(answer, c.number, c.message)) << c.what << ": " << answer.output.toStdString();
    }
    EXPECT_FALSE(QFile::exists(home.filePath("missing/x.png")));
    EXPECT_EQ(process.state(), QProcess::Running) << errors(process);
}

// A settings string set with busctl reads back with its change; a malformed gradient in an
// update's settings string is error 3 and changes nothing, and a picture that is no local file is
// error 2.
TEST_F(ScriptingProgramTest, SettingsStringsReadBackAndBadOnesAreErrors)
{
    launchScripted();
    const QString look = madePath(gdbus(scriptingRoot, "MakeSettings"));
    const auto stringValue = [&] {
        return tool("busctl", {"--user", "get-property", "com.wrenfold.Corvane", look, scriptedSettingsInterface, "StringValue"})
            .output;
    };
    EXPECT_TRUE(stringValue().contains("drawLogo=false;")) << stringValue().toStdString();
    EXPECT_EQ(tool("busctl", {"--user", "set-property", "com.wrenfold.Corvane", look, scriptedSettingsInterface,
                              "StringValue", "s", "drawLogo=true;textFontSize=21.5"})
                  .exitCode,
              0);
    const QString changed = stringValue();
    EXPECT_TRUE(changed.contains("drawLogo=true;") && changed.contains("textFontSize=21.5;")) << changed.toStdString();

    const ToolAnswer gradient = gdbus(look, "Update", {"{'Settings': <'backgroundGradientSettings=spiral,0,[]'>}"});
    EXPECT_TRUE(answersError(gradient, 3, "Malformed gradient in settings string")) << gradient.output.toStdString();
    const ToolAnswer remote = gdbus(look, "Update", {"{'Settings': <'logoImage.relative=http://example.com/logo.png'>}"});
    EXPECT_TRUE(answersError(remote, 2, "A picture of the settings string is not named by a local file."))
        << remote.output.toStdString();
    EXPECT_EQ(stringValue(), changed) << "nothing of either applied";
}

// A photograph's file past the 128 MB Qt's readers allocate by default (a 6000 x 6000 JPEG) is
// taken into a look as any picture within the pixels of one raster is.
TEST_F(ScriptingProgramTest, APhotographFileIsTakenIntoALook)
{
    launchScripted();
    const QString look = madePath(gdbus(scriptingRoot, "MakeSettings"));
    const QString photograph = home.filePath("photograph.jpg");
    {
        QImage picture(6000, 6000, QImage::Format_RGB32);
        picture.fill(QColor(30, 90, 160));
        ASSERT_TRUE(picture.save(photograph, "JPEG"));
    }
    const ToolAnswer taken =
        gdbus(look, "Update",
              {"{'Settings': <'backgroundType=image;backgroundImage.relative=" +
               QUrl::fromLocalFile(photograph).toString() + "'>}"});
    EXPECT_EQ(taken.exitCode, 0) << taken.output.toStdString();
}

// What a hostile script sends is answered with an error or ignored; the program keeps answering
// and no document changes.
TEST_F(ScriptingProgramTest, HostileInputLeavesTheProgramAndTheDocumentsAlone)
{
    QProcess& process = launchScripted();
    const QString text = snapText("kept");
    ASSERT_EQ(gdbus(text, "Save").exitCode, 0);
    // The program writes each document's thumbnail a little after its save: awaited, so that
    // only what the script does can change the folder from here on.
    const auto thumbnailsWritten = [&] {
        return std::ranges::all_of(packages(), [&](const QString& package) {
            return QFile::exists(QDir(documentsFolder()).filePath(package + "/thumbnail.png"));
        });
    };
    for (const QDeadlineTimer deadline(20000); !thumbnailsWritten() && !deadline.hasExpired();) QThread::msleep(100);
    ASSERT_TRUE(thumbnailsWritten());
    const auto documentsBefore = filesUnder(documentsFolder());
    const QString look = madePath(gdbus(scriptingRoot, "MakeSettings"));

    const QString huge(10 * 1024 * 1024, QLatin1Char('a'));
    const QString deep = QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']'));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<QVariantMap> updates{
        {{"Settings", "drawBackground=" + huge}},
        {{"Settings", "backgroundGradientSettings=axial," + deep}},
        {{"Settings", hostileNumbers}},
        {{"Settings", QString::fromUtf8("=&&==\xe2\x80\xae;%00")}},
        {{"ThemeName", nan}, {"GradientName", 1e308}, {"LanguageName", QVariantList{1, 2}}},
        {{"ThemeName", huge}, {"GradientName", deep}},
    };
    for (const QVariantMap& update : updates) {
        const QDBusMessage answer = callDirectly(look, scriptedSettingsInterface, "Update", {update});
        EXPECT_NE(answer.type(), QDBusMessage::InvalidMessage) << answer.errorMessage().toStdString();
        if (answer.type() == QDBusMessage::ErrorMessage) {
            EXPECT_TRUE(answer.errorName().startsWith("com.wrenfold.Corvane.ScriptError.E"))
                << answer.errorName().toStdString();
        }
    }
    // Past the 63 MiB that libdbus reads ahead: such a call once left the program deaf to the bus.
    const QVariant seventyMiB = QVariant::fromValue(QDBusVariant(QString(70 << 20, 'a')));
    const QDBusMessage oversized = callDirectly(look, "org.freedesktop.DBus.Properties", "Set",
                                                {scriptedSettingsInterface, "StringValue", seventyMiB});
    EXPECT_EQ(oversized.errorName(), "com.wrenfold.Corvane.ScriptError.E5");
    EXPECT_EQ(oversized.errorMessage(), "StringValue is longer than 262,144 characters.");
    const QDBusMessage next = callDirectly(scriptingRoot, "org.freedesktop.DBus.Introspectable", "Introspect", {});
    EXPECT_EQ(next.type(), QDBusMessage::ReplyMessage) << "the call after it: " << next.errorMessage().toStdString();
    callDirectly(scriptingRoot, scriptingInterface, "Snap", {QVariantMap{{"WindowId", "99999999999999999999"}}});
    callDirectly(scriptingRoot, scriptingInterface, "Snap", {QVariantMap{{"ScreenName", huge}}});
    callDirectly(text, scriptedSnapshotInterface, "Export", {QVariantMap{{"File", QString("/" + huge)}}});

    const ToolAnswer listed = gdbus(scriptingRoot, "List", {"gradients list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.output.toStdString() << errors(process);
    EXPECT_EQ(process.state(), QProcess::Running) << errors(process);
    EXPECT_EQ(filesUnder(documentsFolder()), documentsBefore);
}

// Messages past their limits, of tens of megabytes or a million names, are refused with their
// reasons while the window answers as it does at any time: they are read and checked away from
// the GUI thread, which never holds them.
TEST_F(ScriptingProgramTest, MessagesPastTheirLimitsLeaveTheWindowAnswering)
{
    QProcess& process = launchScripted();
    const QString look = madePath(gdbus(scriptingRoot, "MakeSettings"));
    const auto window = windows.mappedWindowOf(std::uint32_t(process.processId()));
    ASSERT_TRUE(window);

    const QString huge(qsizetype(60) << 20, u'x');
    QVariantMap millionNames;
    for (int i = 0; i < 1000000; ++i) millionNames.insert(QString::number(i), i);
    const auto message = [](const QString& path, const QString& interface, const QString& member,
                            const QVariantList& arguments) {
        auto made = QDBusMessage::createMethodCall("com.wrenfold.Corvane", path, interface, member);
        made.setArguments(arguments);
        return made;
    };
    const struct {
        const char* what;
        QDBusMessage message;
        const char* text;
    } cases[] = {
        {"a long settings string", message(look, scriptedSettingsInterface, "Update", {QVariantMap{{"Settings", huge}}}),
         "The argument \"Settings\" is longer than 262,144 characters."},
        {"an update of a million names", message(look, scriptedSettingsInterface, "Update", {millionNames}),
         "The arguments hold more than 64 names."},
        {"a snap of a million names", message(scriptingRoot, scriptingInterface, "Snap", {millionNames}),
         "The arguments hold more than 64 names."},
        {"a long string value",
         message(look, "org.freedesktop.DBus.Properties", "Set",
                 {scriptedSettingsInterface, "StringValue", QVariant::fromValue(QDBusVariant(huge))}),
         "StringValue is longer than 262,144 characters."},
        {"a long list command", message(scriptingRoot, scriptingInterface, "List", {huge}),
         "The command name is longer than 4,096 characters."},
        {"a long interface name to Get",
         message(scriptingRoot, "org.freedesktop.DBus.Properties", "Get", {huge, "OrderedSnapshots"}),
         "The interface name is longer than 4,096 characters."},
        {"a long property name to Get",
         message(scriptingRoot, "org.freedesktop.DBus.Properties", "Get", {scriptingInterface, huge}),
         "The property name is longer than 4,096 characters."},
        {"a long interface name to GetAll", message(scriptingRoot, "org.freedesktop.DBus.Properties", "GetAll", {huge}),
         "The interface name is longer than 4,096 characters."},
    };

    testing::WindowResponsiveness watch(display.name().toStdString(), window->id);
    ASSERT_TRUE(watch.ready());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QElapsedTimer clock;
        clock.start();
        QDBusPendingCall pending = busClient().asyncCall(c.message, 120000);
        pending.waitForFinished();
        EXPECT_EQ(pending.reply().errorName(), "com.wrenfold.Corvane.ScriptError.E5");
        EXPECT_EQ(pending.reply().errorMessage(), c.text);
        std::cout << c.what << ": refused after " << clock.elapsed() << " ms\n";
    }
    watch.stop();
    std::cout << "the window's longest wait meanwhile: " << watch.longestWait().count() << " ms over "
              << watch.answers() << " answers\n";
    EXPECT_GT(watch.answers(), 10);
    EXPECT_LE(watch.longestWait(), heldByAMessage);
    EXPECT_EQ(gdbus(scriptingRoot, "List", {"gradients list"}).exitCode, 0) << errors(process);
}

// Bursts of small calls sent at once are answered in turns with the window's events, each call
// costing the same however many objects scripts have made: mixed calls, thousands of makes and
// reads of a list of two thousand snapshots leave the window answering throughout.
TEST_F(ScriptingProgramTest, BurstsOfSmallCallsLeaveTheWindowAnswering)
{
    QProcess& process = launchScripted();
    const auto window = windows.mappedWindowOf(std::uint32_t(process.processId()));
    ASSERT_TRUE(window);
    const QString look = madePath(gdbus(scriptingRoot, "MakeSettings"));
    const QString text = snapText("burst");
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const auto message = [](const QString& path, const QString& interface, const QString& member,
                            const QVariantList& arguments = {}) {
        auto made = QDBusMessage::createMethodCall("com.wrenfold.Corvane", path, interface, member);
        made.setArguments(arguments);
        return made;
    };
    const std::vector<QDBusMessage> mixed{
        message(scriptingRoot, scriptingInterface, "List", {"themes list"}),
        message(scriptingRoot, scriptingInterface, "MakeSettings"),
        message(scriptingRoot, properties, "Get", {scriptingInterface, "OrderedSettings"}),
        message(look, scriptedSettingsInterface, "Update", {QVariantMap{{"Settings", "textFontSize=13"}}}),
        message(look, properties, "Get", {scriptedSettingsInterface, "StringValue"}),
        message(text, properties, "Set", {scriptedSnapshotInterface, "Name", QVariant::fromValue(QDBusVariant("b"))}),
        message(text, properties, "Get", {scriptedSnapshotInterface, "Settings"}),
    };
    const auto burst = [&](const char* what, int count, const std::function<QDBusMessage(int)>& messageAt,
                           std::chrono::milliseconds bound = heldByAMessage) {
        testing::WindowResponsiveness watch(display.name().toStdString(), window->id);
        ASSERT_TRUE(watch.ready());
        QElapsedTimer clock;
        clock.start();
        std::vector<QDBusPendingCall> calls;
        calls.reserve(std::size_t(count));
        for (int index = 0; index < count; ++index) calls.push_back(busClient().asyncCall(messageAt(index), 300000));
        for (QDBusPendingCall& call : calls) call.waitForFinished();
        watch.stop();
        std::cout << what << ": " << count << " calls answered in " << clock.elapsed()
                  << " ms; the window's longest wait meanwhile " << watch.longestWait().count() << " ms over "
                  << watch.answers() << " answers\n";
        const auto failed = std::ranges::find_if(calls, [](const QDBusPendingCall& call) { return call.isError(); });
        EXPECT_EQ(failed, calls.end()) << what << ": " << failed->error().name().toStdString() << " "
                                       << failed->error().message().toStdString();
        EXPECT_LE(watch.longestWait(), bound) << what;
    };
    burst("mixed calls", 2000, [&](int index) { return mixed[std::size_t(index) % mixed.size()]; }, heldBySmallCalls);
    burst("MakeSettings", 5000, [&](int) { return message(scriptingRoot, scriptingInterface, "MakeSettings"); });
    burst("MakeSnapshot", 2000, [&](int) { return message(scriptingRoot, scriptingInterface, "MakeSnapshot"); });
    // The answers hold 2,001 paths each, 300 MiB in all, which the client keeps: it must not stop
    // reading at libdbus's 63 MiB.
    liftBusReadThrottle(busClient());
    burst("reads of OrderedSnapshots", 2000,
          [&](int) { return message(scriptingRoot, properties, "Get", {scriptingInterface, "OrderedSnapshots"}); });
    EXPECT_EQ(gdbus(scriptingRoot, "List", {"gradients list"}).exitCode, 0) << errors(process);
}

// Deleting a saved snapshot deletes its package, and it stays deleted after the program quits by
// script and starts again.
TEST_F(ScriptingProgramTest, DeletedSnapshotStaysDeletedAfterARestart)
{
    QProcess& first = launchScripted();
    const QString kept = snapText("kept");
    const QString dropped = snapText("dropped");
    ASSERT_EQ(gdbus(kept, "Save").exitCode, 0);
    const QStringList withKept = packages();
    ASSERT_EQ(gdbus(dropped, "Save").exitCode, 0);
    ASSERT_EQ(packages().size(), withKept.size() + 1);

    const ToolAnswer deleted = gdbus(scriptingRoot, "Delete", {dropped});
    EXPECT_EQ(deleted.exitCode, 0) << deleted.output.toStdString();
    EXPECT_EQ(packages(), withKept);
    EXPECT_TRUE(answersError(gdbus(dropped, "Save"), 4, "Object not found"));

    EXPECT_EQ(gdbus(scriptingRoot, "Quit").exitCode, 0);
    EXPECT_TRUE(finishes(first)) << errors(first);
    EXPECT_EQ(first.exitCode(), 0) << errors(first);

    launchScripted();
    EXPECT_EQ(packages(), withKept);
    EXPECT_TRUE(waitForTextDocument(*processes.back(), "kept"));
}

// Looks with numbers past what a look holds: each is refused at its update or given to a text
// that then renders (or says it cannot), saves, and opens again after a restart on the same home.
TEST_F(ScriptingProgramTest, ExtremeNumbersInALookAreRefusedOrSaveAndReopen)
{
    QProcess& first = launchScripted();
    const struct {
        const char* what;
        QString settings;
    } cases[] = {
        {"not-a-number and infinite sizes", hostileNumbers},
        {"huge sizes", "textFontSize=1e300;imageShadowSize=1e308;imageRotation=-1e308;imageContentPadding=1e308"},
        {"a gradient angle of 2^63", "backgroundType=gradient;backgroundGradientSettingsAngle=9223372036854775808"},
        {"a gradient angle of 2^64 - 1",
         "backgroundType=gradient;backgroundGradientSettingsAngle=18446744073709551615"},
        {"a gradient angle of 2^64", "backgroundType=gradient;backgroundGradientSettingsAngle=18446744073709551616"},
    };
    QStringList savedTexts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = snapText(QString::fromLatin1(c.what));
        const QString look = settingsOf(text);
        const QDBusMessage updated =
            callDirectly(look, scriptedSettingsInterface, "Update", {QVariantMap{{"Settings", c.settings}}});
        ASSERT_NE(updated.type(), QDBusMessage::InvalidMessage) << errors(first);
        if (updated.type() == QDBusMessage::ErrorMessage) {
            EXPECT_EQ(updated.errorName(), "com.wrenfold.Corvane.ScriptError.E2")
                << updated.errorMessage().toStdString();
            continue;
        }
        ASSERT_EQ(giveSettings(text, look).exitCode, 0);
        const QString png = home.filePath(QStringLiteral("extreme-%1.png").arg(savedTexts.size()));
        const ToolAnswer exported = exportTo(text, png);
        EXPECT_TRUE(exported.exitCode == 0 ? !QImage(png).isNull()
                                           : exported.output.contains("com.wrenfold.Corvane.ScriptError.E5: "))
            << exported.output.toStdString();
        const ToolAnswer saved = gdbus(text, "Save");
        EXPECT_EQ(saved.exitCode, 0) << saved.output.toStdString();
        savedTexts << QString::fromLatin1(c.what);
    }
    ASSERT_FALSE(savedTexts.isEmpty()) << "no look was taken, so none is opened again";
    EXPECT_EQ(first.state(), QProcess::Running) << errors(first);
    EXPECT_EQ(gdbus(scriptingRoot, "Quit").exitCode, 0);
    EXPECT_TRUE(finishes(first)) << errors(first);

    // Opened again: the program reads them all, shows the last of them, and goes on answering.
    QProcess& second = launchScripted();
    for (const QString& text : savedTexts) EXPECT_TRUE(waitForTextDocument(second, text)) << text.toStdString();
    QThread::msleep(2000);
    const ToolAnswer listed = gdbus(scriptingRoot, "List", {"gradients list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.output.toStdString() << errors(second);
    EXPECT_EQ(second.state(), QProcess::Running) << errors(second);
}

// Long exports queued by a script leave the window answering at once, and one SIGTERM ends the
// program promptly, with no picture half written. Sixteen are queued, more than the work pool
// runs at once on any machine, so that some still run or wait however fast the machine is.
TEST_F(ScriptingProgramTest, LongExportsLeaveTheWindowAnsweringAndOneSigtermEndsTheProgram)
{
    QProcess& process = launchAccessible();
    ASSERT_TRUE(application);
    // The screen inside a wide padding with a blurred shadow: a PNG picture of about 50 million pixels.
    const QString screen = madePath(gdbus(scriptingRoot, "Snap", {"{'ScreenName': <'mainscreen'>}"}));
    const QString look = settingsOf(screen);
    ASSERT_EQ(gdbus(look, "Update", {"{'Settings': <'imageContentPadding=3000;imageShadowBlur=400'>}"}).exitCode, 0);
    ASSERT_EQ(giveSettings(screen, look).exitCode, 0);
    const QString exports = home.filePath("exports");
    ASSERT_TRUE(QDir().mkpath(exports));
    std::vector<QDBusPendingCall> queued;
    constexpr int exportCount = 16;
    for (int index = 0; index < exportCount; ++index) {
        auto message =
            QDBusMessage::createMethodCall("com.wrenfold.Corvane", screen, scriptedSnapshotInterface, "Export");
        message.setArguments({QVariantMap{{"File", QDir(exports).filePath(QStringLiteral("long-%1.png").arg(index))}}});
        queued.push_back(busClient().asyncCall(message, 120000));
    }

    // Typically at once, and never held up (a loaded machine delays the odd answer).
    const auto answers = answerTimes(*tree, *application, std::chrono::milliseconds(1500));
    ASSERT_TRUE(answers) << "the window stopped answering";
    EXPECT_LE(answers->typical, testing::sanitizerScaled(std::chrono::milliseconds(100)));
    EXPECT_LE(answers->slowest, testing::sanitizerScaled(std::chrono::milliseconds(600)));
    // Not all answered: the window was timed while they ran.
    EXPECT_FALSE(std::ranges::all_of(queued, [](const QDBusPendingCall& call) { return call.isFinished(); }));
    const qsizetype written = QDir(exports).entryList(QDir::Files).size();
    std::cout << "answers while exporting: typically " << answers->typical.count() << " ms, at the slowest "
              << answers->slowest.count() << " ms; " << written << " of " << exportCount << " written\n";

    QElapsedTimer clock;
    clock.start();
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(10000)) << "one SIGTERM ends the program";
    std::cout << "SIGTERM to exit: " << clock.elapsed() << " ms\n";
    EXPECT_LE(clock.elapsed(), testing::sanitizerScaled(std::chrono::milliseconds(2000)).count());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << errors(process);
    QImageReader::setAllocationLimit(0); // the pictures are larger than Qt reads by default
    for (const QString& name : QDir(exports).entryList(QDir::Files | QDir::Hidden)) {
        EXPECT_TRUE(name.startsWith("long-")) << "beside the pictures: " << name.toStdString();
        EXPECT_FALSE(QImage(QDir(exports).filePath(name)).isNull()) << name.toStdString();
    }
}

// A picture of the given side as a photograph compresses: a gradient under fine noise, as PNG.
bool writeLargePicture(const QString& file, int side)
{
    QImage picture(side, side, QImage::Format_RGB32);
    std::uint32_t state = 7;
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < side; ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = int(state >> 27);
            line[x] = qRgb((x * 223 / side + noise) & 0xff, (y * 223 / side + noise) & 0xff, (noise * 8) & 0xff);
        }
    }
    PngEncodingOptions quick;
    quick.compressionLevel = 1;
    const auto png = encodePng(std::move(picture), quick);
    QFile out(file);
    return png && out.open(QIODevice::WriteOnly) && out.write(*png) == png->size();
}

// A look holding a picture of 8192 x 8192 pixels: its string value set from the picture's file and
// read, a snapshot of that look saved and selected, another snapshot selected after it (which
// writes the first again) and the look stored as a preset each answer once done, and the window
// answers at once throughout.
TEST_F(ScriptingProgramTest, ALargePictureInALookLeavesTheWindowAnswering)
{
    QProcess& process = launchScripted();
    const auto window = windows.mappedWindowOf(std::uint32_t(process.processId()));
    ASSERT_TRUE(window);
    const QString picture = home.filePath("large.png");
    ASSERT_TRUE(writeLargePicture(picture, 8192));
    const QString large = snapText("large");
    const QString look = settingsOf(large);
    const QString small = snapText("small");
    ASSERT_EQ(gdbus(small, "Save").exitCode, 0);
    const QStringList before = packages();

    testing::WindowResponsiveness watch(display.name().toStdString(), window->id);
    ASSERT_TRUE(watch.ready());
    const auto timed = [&](const char* what, const QString& path, const QString& interface, const QString& method,
                           const QVariantList& arguments) {
        QElapsedTimer clock;
        clock.start();
        const QDBusMessage answer = callDirectly(path, interface, method, arguments);
        std::cout << what << ": answered in " << clock.elapsed() << " ms; the window's slowest answer so far "
                  << watch.longestWait().count() << " ms\n";
        return answer;
    };
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString pictureLook =
        "backgroundType=image;backgroundImage.relative=" + QUrl::fromLocalFile(picture).toString();
    const QDBusMessage set = timed("StringValue set", look, properties, "Set",
                                   {scriptedSettingsInterface, "StringValue",
                                    QVariant::fromValue(QDBusVariant(pictureLook))});
    EXPECT_EQ(set.type(), QDBusMessage::ReplyMessage) << set.errorMessage().toStdString();
    const QDBusMessage read = timed("StringValue read", look, properties, "Get", {scriptedSettingsInterface, "StringValue"});
    ASSERT_EQ(read.type(), QDBusMessage::ReplyMessage) << read.errorMessage().toStdString();
    const QString value = read.arguments().value(0).value<QDBusVariant>().variant().toString();
    EXPECT_TRUE(value.contains("backgroundImage.relative=file://")) << value.left(2000).toStdString();
    ASSERT_EQ(giveSettings(large, look).exitCode, 0);

    const QDBusMessage saved = timed("Save", large, scriptedSnapshotInterface, "Save", {});
    EXPECT_EQ(saved.type(), QDBusMessage::ReplyMessage) << saved.errorMessage().toStdString();
    EXPECT_EQ(packages().size(), before.size() + 1);
    const QDBusMessage selected = timed("Select", large, scriptedSnapshotInterface, "Select", {});
    EXPECT_EQ(selected.type(), QDBusMessage::ReplyMessage) << selected.errorMessage().toStdString();
    const QDBusMessage left = timed("Select of a small one after it", small, scriptedSnapshotInterface, "Select", {});
    EXPECT_EQ(left.type(), QDBusMessage::ReplyMessage) << left.errorMessage().toStdString();
    // Its picture takes more than a preset file may: refused, once its encoding passes the limit.
    const QDBusMessage preset =
        timed("preset Save", look, scriptedSettingsInterface, "Save", {QVariantMap{{"Name", "Large"}}});
    EXPECT_EQ(preset.errorName(), "com.wrenfold.Corvane.ScriptError.E5") << preset.errorMessage().toStdString();
    watch.stop();

    EXPECT_GT(watch.answers(), 10);
    EXPECT_LE(watch.longestWait(), heldByAMessage);
    EXPECT_EQ(packages().size(), before.size() + 1);
    EXPECT_EQ(process.state(), QProcess::Running) << errors(process);
}

// Values that no document could store, or no picture could be drawn with, and perspective points
// that are no point: each update is refused with the reason and changes nothing, and a snapshot
// given the look still saves. Values near the bounds are taken.
TEST_F(ScriptingProgramTest, UpdatesWithValuesNoDocumentCanStoreOrDrawAreRefused)
{
    QProcess& process = launchScripted();
    const QString text = snapText("stored");
    const QString look = settingsOf(text);
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const auto stringValue = [&] {
        return callDirectly(look, properties, "Get", {scriptedSettingsInterface, "StringValue"})
            .arguments().value(0).value<QDBusVariant>().variant().toString();
    };
    const auto tooLarge = [](const char* key) {
        return QStringLiteral("The value of \"%1\" in the settings string is too large for a look to be drawn with.")
            .arg(key);
    };
    const auto unstorable = [](const char* key) {
        return QStringLiteral("The value of \"%1\" in the settings string cannot be stored: it holds a control "
                              "character, U+FFFE or U+FFFF.")
            .arg(key);
    };
    const auto unreadable = [](const char* key) {
        return QStringLiteral("The value of \"%1\" in the settings string cannot be read.").arg(key);
    };
    const QString nested = QString(50000, u'{') + "1, 2" + QString(50000, u'}');
    const struct {
        const char* what;
        QVariantMap arguments;
        QString reason;
    } refused[] = {
        {"a text padding of 1e308", {{"Settings", "textContentPadding=1e308"}}, tooLarge("textContentPadding")},
        {"a text padding of -1e308", {{"Settings", "textContentPadding=-1e308"}}, tooLarge("textContentPadding")},
        {"a text padding of 1e20", {{"Settings", "textContentPadding=1e20"}}, tooLarge("textContentPadding")},
        {"an image padding of 1e308", {{"Settings", "imageContentPadding=1e308"}}, tooLarge("imageContentPadding")},
        {"an image padding of -1e308", {{"Settings", "imageContentPadding=-1e308"}}, tooLarge("imageContentPadding")},
        {"a theme name with U+0001", {{"Settings", QString("textThemeName=a") + QChar(0x01) + "b"}},
         unstorable("textThemeName")},
        {"a font name with ESC", {{"Settings", QString("textFontName=Mono") + QChar(0x1b)}}, unstorable("textFontName")},
        {"a font name with U+FFFE", {{"Settings", QString("textFontName=") + QChar(0xfffe)}}, unstorable("textFontName")},
        {"a theme name with U+FFFF", {{"Settings", QString("textThemeName=") + QChar(0xffff)}},
         unstorable("textThemeName")},
        {"a ThemeName with U+0001", {{"ThemeName", QString("Dark") + QChar(0x01)}},
         "The theme name cannot be stored: it holds a control character, U+FFFE or U+FFFF."},
        {"a ThemeName with U+FFFF", {{"ThemeName", QString(QChar(0xffff))}},
         "The theme name cannot be stored: it holds a control character, U+FFFE or U+FFFF."},
        {"a point of no numbers", {{"Settings", "imagePerspectivePoint={a, b}"}}, unreadable("imagePerspectivePoint")},
        {"a point of one number", {{"Settings", "imagePerspectivePoint={1}"}}, unreadable("imagePerspectivePoint")},
        {"a point of three numbers", {{"Settings", "imagePerspectivePoint={1, 2, 3}"}},
         unreadable("imagePerspectivePoint")},
        {"a point in braces 50,000 deep", {{"Settings", "imagePerspectivePoint=" + nested}},
         unreadable("imagePerspectivePoint")},
    };
    ASSERT_EQ(callDirectly(look, scriptedSettingsInterface, "Update",
                           {QVariantMap{{"Settings", "imagePerspectivePoint={0.5, -1}"}}})
                  .type(),
              QDBusMessage::ReplyMessage);
    const QString before = stringValue();
    ASSERT_TRUE(before.contains("imagePerspectivePoint={0.5, -1}")) << before.toStdString();
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const QDBusMessage updated = callDirectly(look, scriptedSettingsInterface, "Update", {c.arguments});
        EXPECT_EQ(updated.errorName(), "com.wrenfold.Corvane.ScriptError.E2") << updated.errorMessage().toStdString();
        EXPECT_EQ(updated.errorMessage().toStdString(), c.reason.toStdString());
        EXPECT_EQ(stringValue().toStdString(), before.toStdString());
    }

    // The bounds are those of a picture and of a stored file, far from what looks use.
    const QString taken = "textContentPadding=4096;imageContentPadding=-8192;textThemeName=Tab\there;"
                          "imagePerspectivePoint= 1 ,-0.5 ";
    const QDBusMessage updated =
        callDirectly(look, scriptedSettingsInterface, "Update", {QVariantMap{{"Settings", taken}}});
    EXPECT_EQ(updated.type(), QDBusMessage::ReplyMessage) << updated.errorMessage().toStdString();
    EXPECT_TRUE(stringValue().contains("imagePerspectivePoint={1, -0.5}")) << stringValue().toStdString();

    ASSERT_EQ(giveSettings(text, look).exitCode, 0);
    const ToolAnswer saved = gdbus(text, "Save");
    EXPECT_EQ(saved.exitCode, 0) << saved.output.toStdString();
    const ToolAnswer selected = gdbus(text, "Select");
    EXPECT_EQ(selected.exitCode, 0) << selected.output.toStdString();
    EXPECT_EQ(process.state(), QProcess::Running) << errors(process);
}

// A read of the string value of a look with a large picture, raced by an update that changes the
// picture: the answer is the look as it was when the read came, written away from the GUI thread,
// and the window answers throughout.
TEST_F(ScriptingProgramTest, AStringValueReadRacedByAnUpdateLeavesTheWindowAnswering)
{
    QProcess& process = launchScripted();
    const auto window = windows.mappedWindowOf(std::uint32_t(process.processId()));
    ASSERT_TRUE(window);
    const QString first = home.filePath("first.png");
    const QString second = home.filePath("second.png");
    ASSERT_TRUE(writeLargePicture(first, 8192));
    ASSERT_TRUE(writeLargePicture(second, 4096));
    const QString look = madePath(gdbus(scriptingRoot, "MakeSettings"));
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString pictureLook = "backgroundType=image;backgroundImage.relative=" + QUrl::fromLocalFile(first).toString();
    const QDBusMessage set = callDirectly(look, properties, "Set",
                                          {scriptedSettingsInterface, "StringValue", QVariant::fromValue(QDBusVariant(pictureLook))});
    ASSERT_EQ(set.type(), QDBusMessage::ReplyMessage) << set.errorMessage().toStdString();

    testing::WindowResponsiveness watch(display.name().toStdString(), window->id);
    ASSERT_TRUE(watch.ready());
    auto read = QDBusMessage::createMethodCall("com.wrenfold.Corvane", look, properties, "Get");
    read.setArguments({scriptedSettingsInterface, "StringValue"});
    auto update = QDBusMessage::createMethodCall("com.wrenfold.Corvane", look, scriptedSettingsInterface, "Update");
    update.setArguments({QVariantMap{{"BackgroundImageURL", QUrl::fromLocalFile(second).toString()}}});
    QElapsedTimer clock;
    clock.start();
    QDBusPendingCall readCall = busClient().asyncCall(read, 120000);
    QDBusPendingCall updateCall = busClient().asyncCall(update, 120000);
    updateCall.waitForFinished();
    readCall.waitForFinished();
    watch.stop();
    std::cout << "read and update answered in " << clock.elapsed() << " ms; the window's longest wait meanwhile "
              << watch.longestWait().count() << " ms over " << watch.answers() << " answers\n";
    EXPECT_FALSE(updateCall.isError()) << updateCall.error().message().toStdString();
    ASSERT_FALSE(readCall.isError()) << readCall.error().message().toStdString();
    EXPECT_GT(watch.answers(), 10);
    EXPECT_LE(watch.longestWait(), heldByAMessage);

    const QString value = readCall.reply().arguments().value(0).value<QDBusVariant>().variant().toString();
    const auto file = QRegularExpression("backgroundImage\\.relative=([^;]+)").match(value);
    ASSERT_TRUE(file.hasMatch()) << value.left(2000).toStdString();
    QImageReader::setAllocationLimit(0);
    EXPECT_EQ(QImageReader(QUrl(file.captured(1)).toLocalFile()).size(), QSize(8192, 8192))
        << "the picture of the look as the read came";
}

// Methods declared without arguments refuse a call that carries some, as the methods with
// arguments refuse a call whose arguments they do not take, and do nothing.
TEST_F(ScriptingProgramTest, MethodsWithoutArgumentsRefuseCallsWithArguments)
{
    QProcess& process = launchScripted();
    const auto orderedCount = [&](const char* property) {
        const QVariant value = callDirectly(scriptingRoot, "org.freedesktop.DBus.Properties", "Get",
                                            {scriptingInterface, QString::fromLatin1(property)})
                                   .arguments().value(0).value<QDBusVariant>().variant();
        return qdbus_cast<QList<QDBusObjectPath>>(value.value<QDBusArgument>()).size();
    };
    const qsizetype snapshots = orderedCount("OrderedSnapshots");
    const qsizetype settings = orderedCount("OrderedSettings");
    const QDBusMessage withArguments = callDirectly(scriptingRoot, scriptingInterface, "MakeSnapshotAt", {"x"});
    ASSERT_EQ(withArguments.type(), QDBusMessage::ErrorMessage);
    const QString wrongSignature = withArguments.errorMessage();
    ASSERT_TRUE(wrongSignature.contains("MakeSnapshotAt")) << wrongSignature.toStdString();

    for (const char* method : {"Quit", "Open", "Print", "HideSidebar", "MakeSettings", "MakeSnapshot"}) {
        SCOPED_TRACE(method);
        const QDBusMessage answer = callDirectly(scriptingRoot, scriptingInterface, method, {"x"});
        EXPECT_EQ(answer.errorName(), withArguments.errorName());
        EXPECT_EQ(answer.errorMessage().toStdString(),
                  QString(wrongSignature).replace("MakeSnapshotAt", method).toStdString());
    }
    EXPECT_EQ(orderedCount("OrderedSnapshots"), snapshots);
    EXPECT_EQ(orderedCount("OrderedSettings"), settings);
    // An empty snapshot, made as it should be, has no content to reload: its export is refused and
    // nothing is logged.
    const QString empty = madePath(gdbus(scriptingRoot, "MakeSnapshot"));
    EXPECT_TRUE(answersError(exportTo(empty, home.filePath("empty.png")), 5, "The snapshot has no content to export."));
    EXPECT_FALSE(QString::fromStdString(errors(process)).contains("cannot reload contentData")) << errors(process);
    const ToolAnswer listed = gdbus(scriptingRoot, "List", {"gradients list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.output.toStdString() << errors(process);
    EXPECT_EQ(process.state(), QProcess::Running) << errors(process);
}

// A program that holds the application's bus name and does not answer as it does keeps the
// program from starting: it ends with status 1, and says why on standard error, not only in its log.
TEST_F(ScriptingProgramTest, ANameHeldByAnotherProgramIsToldOnStandardError)
{
    ASSERT_TRUE(busClient().interface()->registerService("com.wrenfold.Corvane").isValid());
    extraEnvironment.insert("CORVANE_LOG", "system");
    QProcess& process = start(program, {});
    ASSERT_TRUE(finishes(process)) << errors(process);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(QString::fromStdString(errors(process)).contains("holds the name com.wrenfold.Corvane on the session bus"))
        << errors(process);
}

// The picture files that string values named go when the last look holding their pictures is
// deleted: a file that another look names too stays until that look goes.
TEST_F(ScriptingProgramTest, PictureFilesOfDeletedLooksAreRemoved)
{
    launchScripted();
    const QString picture = home.filePath("small.png");
    ASSERT_TRUE(writeLargePicture(picture, 64));
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString pictureLook =
        "backgroundType=image;backgroundImage.relative=" + QUrl::fromLocalFile(picture).toString();
    // The file that the look's string value names.
    const auto pictureFile = [&](const QString& look) {
        const QDBusMessage set = callDirectly(look, properties, "Set",
                                              {scriptedSettingsInterface, "StringValue", QVariant::fromValue(QDBusVariant(pictureLook))});
        EXPECT_EQ(set.type(), QDBusMessage::ReplyMessage) << set.errorMessage().toStdString();
        const QString value = callDirectly(look, properties, "Get", {scriptedSettingsInterface, "StringValue"})
                                  .arguments().value(0).value<QDBusVariant>().variant().toString();
        const auto file = QRegularExpression("backgroundImage\\.relative=([^;]+)").match(value);
        EXPECT_TRUE(file.hasMatch()) << value.toStdString();
        return QUrl(file.captured(1)).toLocalFile();
    };
    const QString listed = madePath(gdbus(scriptingRoot, "MakeSettings"));
    const QString text = snapText("own look");
    const QString own = settingsOf(text);
    const QString file = pictureFile(listed);
    ASSERT_EQ(pictureFile(own), file) << "the same picture names one file";
    ASSERT_TRUE(QFileInfo::exists(file));

    ASSERT_EQ(gdbus(scriptingRoot, "Delete", {listed}).exitCode, 0);
    EXPECT_TRUE(QFileInfo::exists(file)) << "the snapshot's look still names it";
    ASSERT_EQ(gdbus(scriptingRoot, "Delete", {text}).exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(file));
}

// A script's Save still being written when a Quit comes is written before the program ends and
// answered done; a call after the Quit is answered that the application is quitting, with the
// number of any command that cannot be carried out.
TEST_F(ScriptingProgramTest, AfterAQuitASaveOnDiskIsDoneAndLaterCallsAreToldTheProgramQuits)
{
    QProcess& process = launchScripted();
    const QString picture = home.filePath("noise.png");
    ASSERT_TRUE(writeLargePicture(picture, 4096));
    const QString large = snapText("large");
    const QString look = settingsOf(large);
    const QString other = snapText("other");
    ASSERT_EQ(gdbus(look, "Update",
                    {"{'Settings': <'backgroundType=image;backgroundImage.relative=" +
                     QUrl::fromLocalFile(picture).toString() + "'>}"})
                  .exitCode,
              0);
    ASSERT_EQ(giveSettings(large, look).exitCode, 0);
    const QStringList before = packagesAfterTheStartDocument();

    // Its look takes about a second to encode. A snapshot's calls are carried out in turn, so the
    // read after it answers once the Save has started.
    QDBusPendingCall save = busClient().asyncCall(
        QDBusMessage::createMethodCall("com.wrenfold.Corvane", large, scriptedSnapshotInterface, "Save"), 300000);
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QDBusMessage name = callDirectly(large, properties, "Get", {scriptedSnapshotInterface, "Name"});
    ASSERT_EQ(name.type(), QDBusMessage::ReplyMessage) << name.errorMessage().toStdString();
    const QDBusMessage quit = callDirectly(scriptingRoot, scriptingInterface, "Quit", {});
    ASSERT_EQ(quit.type(), QDBusMessage::ReplyMessage) << quit.errorMessage().toStdString();

    for (const auto& [what, answer] :
         {std::pair("a Save", callDirectly(other, scriptedSnapshotInterface, "Save", {})),
          std::pair("a read", callDirectly(other, properties, "Get", {scriptedSnapshotInterface, "Name"}))}) {
        SCOPED_TRACE(what);
        EXPECT_EQ(answer.errorName().toStdString(), "com.wrenfold.Corvane.ScriptError.E5");
        EXPECT_TRUE(answer.errorMessage().contains("quitting")) << answer.errorMessage().toStdString();
    }
    save.waitForFinished();
    EXPECT_FALSE(save.isError()) << save.error().message().toStdString();
    EXPECT_TRUE(finishes(process)) << errors(process);
    EXPECT_EQ(process.exitCode(), 0) << errors(process);
    EXPECT_EQ(packages().size(), before.size() + 1) << "the Save is on disk";
}

// A save into a documents folder that refuses it answers an error, and so does every later save
// or select while the folder refuses; once it takes documents again, the save is written.
TEST_F(ScriptingProgramTest, AFailedSaveNeverAnswersOkLater)
{
    QProcess& process = launchScripted();
    const QString text = snapText("refused");
    ASSERT_TRUE(QDir().mkpath(documentsFolder()));
    const QStringList before = packagesAfterTheStartDocument();
    // The superuser writes into a read-only folder all the same; a file in the folder's place
    // refuses everyone.
    const bool superuser = ::geteuid() == 0;
    const auto refuse = [&] {
        if (!superuser) return QFile::setPermissions(documentsFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return QDir().rename(documentsFolder(), documentsFolder() + ".kept") &&
               QFile(documentsFolder()).open(QIODevice::WriteOnly);
    };
    const auto allow = [&] {
        const auto writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        if (!superuser) return QFile::setPermissions(documentsFolder(), writable);
        return QFile::remove(documentsFolder()) && QDir().rename(documentsFolder() + ".kept", documentsFolder());
    };
    ASSERT_TRUE(refuse());
    for (const QString command : {"Save", "Save", "Select"}) {
        const ToolAnswer answer = gdbus(text, command);
        EXPECT_TRUE(answer.exitCode != 0 && answer.output.contains("com.wrenfold.Corvane.ScriptError.E5: "))
            << command.toStdString() << ": " << answer.output.toStdString();
    }
    ASSERT_TRUE(allow());
    EXPECT_EQ(packages(), before);

    const ToolAnswer saved = gdbus(text, "Save");
    EXPECT_EQ(saved.exitCode, 0) << saved.output.toStdString();
    EXPECT_EQ(packages().size(), before.size() + 1);
    EXPECT_TRUE(waitForTextDocument(process, "refused"));
}

// An export over a file that only its owner may read leaves it so, now holding the picture.
TEST_F(ScriptingProgramTest, AnExportOverAPrivateFileKeepsItPrivate)
{
    launchScripted();
    const QString text = snapText("private");
    const QString file = home.filePath("private.png");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    namespace fs = std::filesystem;
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(file.toStdString(), ownerOnly);
    for (const QString type : {"png", "jpeg"}) {
        const ToolAnswer exported = exportTo(text, file, type);
        EXPECT_EQ(exported.exitCode, 0) << type.toStdString() << ": " << exported.output.toStdString();
        EXPECT_FALSE(QImage(file).isNull()) << type.toStdString();
        EXPECT_EQ(fs::status(file.toStdString()).permissions(), ownerOnly) << type.toStdString();
    }
}

} // namespace
} // namespace corvane::testing
