/*
 * Checks how the program makes itself the handler of its URL scheme: a pure function rewrites the
 * text of mimeapps.list, another builds the desktop entry, and registerUrlScheme applies both to
 * files. The text rewriting is tested as pairs of before and after. The file tests give the
 * registration a data and a config folder inside a temporary directory, so the user's real
 * settings are not touched. Registration is meant to be repeated, so much of the checking is about
 * what must stay unchanged.
 */
#include "Corvane/app/UrlSchemeRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <ostream>
#include <vector>

namespace corvane {
namespace {

struct MimeAppsCase {
    // Becomes part of the test's name through the lambda below, so it may hold only letters,
    // digits and underscores and must be unique in the list.
    const char* name;
    QString before;
    QString after;
};

// GoogleTest finds this by its name and argument type and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const MimeAppsCase& mimeAppsCase, std::ostream* out)
{
    *out << mimeAppsCase.name;
}

class MimeAppsTest : public ::testing::TestWithParam<MimeAppsCase> {};

TEST_P(MimeAppsTest, SetsOurDefaultAndKeepsEverythingElse)
{
    EXPECT_EQ(mimeAppsWithCorvaneDefault(GetParam().before), GetParam().after);
    EXPECT_EQ(mimeAppsWithCorvaneDefault(GetParam().after), GetParam().after) << "a second launch changes nothing";
}

// The expected line of mimeapps.list: our scheme's key, then the file name of our desktop entry.
const QString entry = "x-scheme-handler/corvane=com.wrenfold.Corvane.desktop";

// A missing group is appended after a blank line. In an existing group the new line follows the
// last entry, before the blank line that ends the group. An existing key is replaced where it
// stands, even when written with spaces around "=", and a missing final newline is added. The same
// key under [Added Associations] is left as it is, since only [Default Applications] names the
// default.
INSTANTIATE_TEST_SUITE_P(
    Files, MimeAppsTest,
    ::testing::Values(
        MimeAppsCase{"NoFile", "", "[Default Applications]\n" + entry + "\n"},
        MimeAppsCase{"OtherGroupOnly", "[Added Associations]\ntext/plain=editor.desktop;\n",
                     "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n" + entry + "\n"},
        MimeAppsCase{"DefaultsOfOthers",
                     "[Default Applications]\ntext/html=browser.desktop\n\n[Added Associations]\nimage/png=viewer.desktop;\n",
                     "[Default Applications]\ntext/html=browser.desktop\n" + entry +
                         "\n\n[Added Associations]\nimage/png=viewer.desktop;\n"},
        MimeAppsCase{"AnotherHandlerOfOurScheme",
                     "# mine\n[Default Applications]\nx-scheme-handler/corvane = old.desktop\ntext/html=browser.desktop",
                     "# mine\n[Default Applications]\n" + entry + "\ntext/html=browser.desktop\n"},
        MimeAppsCase{"OurKeyInAnotherGroupStays",
                     "[Added Associations]\nx-scheme-handler/corvane=old.desktop;\n[Default Applications]\n",
                     "[Added Associations]\nx-scheme-handler/corvane=old.desktop;\n[Default Applications]\n" + entry +
                         "\n"}),
    [](const ::testing::TestParamInfo<MimeAppsCase>& mimeAppsCase) { return std::string(mimeAppsCase.param.name); });

QString readFile(const QString& path)
{
    // A file that is missing or cannot be opened reads as a null string, which compares equal to
    // an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(UrlSchemeRegistrationTests, WritesTheDesktopEntryAndTheDefault)
{
    QTemporaryDir home;
    // Neither folder exists yet: the registration has to create them along with the files.
    const UrlSchemeFolders folders{home.filePath("data"), home.filePath("config")};

    ASSERT_TRUE(registerUrlScheme("/opt/my tools/Corvane", folders).has_value());

    const QString desktop = readFile(folders.dataHome + "/applications/com.wrenfold.Corvane.desktop");
    EXPECT_TRUE(desktop.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(desktop.contains("\nName=Corvane\n"));
    // The space in the path calls for the quotes; "%u", which the desktop replaces with the URL,
    // has to stay outside them.
    EXPECT_TRUE(desktop.contains("\nExec=\"/opt/my tools/Corvane\" %u\n")) << desktop.toStdString();
    EXPECT_TRUE(desktop.contains("\nMimeType=x-scheme-handler/corvane;\n"));
    EXPECT_EQ(readFile(folders.configHome + "/mimeapps.list"), "[Default Applications]\n" + entry + "\n");
}

// In the last path the quoting turns a$b into a\$b and c\d into c\\d; the file's own escaping then
// doubles each backslash, which gives a\\$b and c\\\\d. The literals below double them once more
// for C++.
TEST(UrlSchemeRegistrationTests, ExecQuotesWhatTheDesktopWouldReadOtherwise)
{
    EXPECT_TRUE(desktopEntry("/usr/bin/Corvane").contains("\nExec=/usr/bin/Corvane %u\n"));
    // A lone "%" would start a field code such as "%u", so it is doubled; this alone needs no
    // quotes.
    EXPECT_TRUE(desktopEntry("/home/a/100%/Corvane").contains("\nExec=/home/a/100%%/Corvane %u\n"));
    // "$" and "\" are escaped for the quoting, then the backslashes once more for the file.
    EXPECT_TRUE(desktopEntry("/home/a$b/c\\d/Corvane").contains("\nExec=\"/home/a\\\\$b/c\\\\\\\\d/Corvane\" %u\n"))
        << desktopEntry("/home/a$b/c\\d/Corvane").toStdString();
}

void writeFile(const QString& path, const QString& text)
{
    // Opening a file for writing does not create its folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// Every launch registers again: the handler the user chose and the entry the user edited must
// survive it, while an entry of ours follows the program where it moved.
TEST(UrlSchemeRegistrationTests, TheUsersChoicesStand)
{
    const QString oldEntry = desktopEntry("/old/place/Corvane");
    const QString newEntry = desktopEntry("/usr/bin/Corvane");
    // One line added by hand makes the entry the user's: it is kept even though it still names the
    // old path.
    const QString edited = oldEntry + "Icon=my-icon\n";
    const QString othersDefault = "[Default Applications]\nx-scheme-handler/corvane=other.desktop\n";
    // Our entry comes first in the list, so the scheme counts as ours and the list is kept whole.
    const QString oursInAList = "[Default Applications]\nx-scheme-handler/corvane=com.wrenfold.Corvane.desktop;other.desktop;\n";
    const QString ourDefault = "[Default Applications]\n" + entry + "\n";
    // An empty optional means no such file: none is written before, and for the desktop entry none
    // may exist after.
    struct Case {
        const char* name;
        std::optional<QString> entryBefore, mimeAppsBefore;
        std::optional<QString> entryAfter, mimeAppsAfter;
    };
    // The handler decides first: with another program set, our entry is neither created nor
    // updated. With ours or none set, an unedited entry moves from /old/place to /usr/bin, while
    // an edited one stays. An empty value is replaced by our default.
    const std::vector<Case> cases{
        {"another handler is set", std::nullopt, othersDefault, std::nullopt, othersDefault},
        {"another handler beside our old entry", oldEntry, othersDefault, oldEntry, othersDefault},
        {"ours is set, from an older place", oldEntry, oursInAList, newEntry, oursInAList},
        {"no handler, an edited entry", edited, std::nullopt, edited, ourDefault},
        {"ours is set, an edited entry", edited, ourDefault, edited, ourDefault},
        {"an empty handler counts as none", oldEntry, "[Default Applications]\nx-scheme-handler/corvane=\n", newEntry,
         ourDefault},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QTemporaryDir home;
        const UrlSchemeFolders folders{home.filePath("data"), home.filePath("config")};
        const QString entryPath = folders.dataHome + "/applications/com.wrenfold.Corvane.desktop";
        const QString mimeAppsPath = folders.configHome + "/mimeapps.list";
        if (test.entryBefore) writeFile(entryPath, *test.entryBefore);
        if (test.mimeAppsBefore) writeFile(mimeAppsPath, *test.mimeAppsBefore);

        ASSERT_TRUE(registerUrlScheme("/usr/bin/Corvane", folders).has_value());
        // Existence is checked separately because readFile gives the same empty text for a missing
        // file and an empty one.
        EXPECT_EQ(QFile::exists(entryPath), test.entryAfter.has_value());
        if (test.entryAfter) {
            EXPECT_EQ(readFile(entryPath), *test.entryAfter);
        }
        EXPECT_EQ(readFile(mimeAppsPath), test.mimeAppsAfter.value_or(QString()));
    }
}

// A pipe in place of either file would block the launch for good: it is never opened that way.
TEST(UrlSchemeRegistrationTests, OnlyRegularFilesAreRead)
{
    struct Case {
        // A path below the temporary home; its first part, data or config, matches the folders
        // handed to the registration.
        const char* pipe;
        UrlSchemeRegistrationError error;
    };
    for (const Case& test : {Case{"config/mimeapps.list", UrlSchemeRegistrationError::cannotWriteMimeApps},
                             Case{"data/applications/com.wrenfold.Corvane.desktop",
                                  UrlSchemeRegistrationError::cannotWriteDesktopEntry}}) {
        SCOPED_TRACE(test.pipe);
        QTemporaryDir home;
        QDir().mkpath(QFileInfo(home.filePath(test.pipe)).path());
        // Opening a pipe to read waits until someone opens it to write, and nobody does here, so
        // an attempt would hang the test instead of failing it.
        ASSERT_EQ(::mkfifo(home.filePath(test.pipe).toLocal8Bit().constData(), 0600), 0);
        const auto registered = registerUrlScheme("/usr/bin/Corvane", {home.filePath("data"), home.filePath("config")});
        ASSERT_FALSE(registered.has_value());
        // The error names the file that was refused, so the two pipes are told apart.
        EXPECT_EQ(registered.error(), test.error);
    }
}

TEST(UrlSchemeRegistrationTests, UnwritableFolderIsReported)
{
    QTemporaryDir home;
    // A plain file where the data folder should be: no folder can be made beneath it. Unlike
    // permission bits, this also stops a test run as root.
    QFile blocker(home.filePath("data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const auto registered = registerUrlScheme("/usr/bin/Corvane", {home.filePath("data"), home.filePath("config")});
    ASSERT_FALSE(registered.has_value());
    EXPECT_EQ(registered.error(), UrlSchemeRegistrationError::cannotWriteDesktopEntry);
}

} // namespace
} // namespace corvane
