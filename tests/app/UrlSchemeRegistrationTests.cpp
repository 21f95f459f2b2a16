#include "Corvane/app/UrlSchemeRegistration.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

namespace corvane {
namespace {

struct MimeAppsCase {
    const char* name;
    QString before;
    QString after;
};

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

const QString entry = "x-scheme-handler/corvane=com.wrenfold.Corvane.desktop";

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
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(UrlSchemeRegistrationTests, WritesTheDesktopEntryAndTheDefault)
{
    QTemporaryDir home;
    const UrlSchemeFolders folders{home.filePath("data"), home.filePath("config")};

    ASSERT_TRUE(registerUrlScheme("/opt/my tools/Corvane", folders).has_value());

    const QString desktop = readFile(folders.dataHome + "/applications/com.wrenfold.Corvane.desktop");
    EXPECT_TRUE(desktop.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(desktop.contains("\nName=Corvane\n"));
    EXPECT_TRUE(desktop.contains("\nExec=\"/opt/my tools/Corvane\" %u\n")) << desktop.toStdString();
    EXPECT_TRUE(desktop.contains("\nMimeType=x-scheme-handler/corvane;\n"));
    EXPECT_EQ(readFile(folders.configHome + "/mimeapps.list"), "[Default Applications]\n" + entry + "\n");
}

TEST(UrlSchemeRegistrationTests, ExecQuotesWhatTheDesktopWouldReadOtherwise)
{
    EXPECT_TRUE(desktopEntry("/usr/bin/Corvane").contains("\nExec=/usr/bin/Corvane %u\n"));
    EXPECT_TRUE(desktopEntry("/home/a/100%/Corvane").contains("\nExec=/home/a/100%%/Corvane %u\n"));
    // "$" and "\" are escaped for the quoting, then the backslashes once more for the file.
    EXPECT_TRUE(desktopEntry("/home/a$b/c\\d/Corvane").contains("\nExec=\"/home/a\\\\$b/c\\\\\\\\d/Corvane\" %u\n"))
        << desktopEntry("/home/a$b/c\\d/Corvane").toStdString();
}

TEST(UrlSchemeRegistrationTests, UnwritableFolderIsReported)
{
    QTemporaryDir home;
    QFile blocker(home.filePath("data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const auto registered = registerUrlScheme("/usr/bin/Corvane", {home.filePath("data"), home.filePath("config")});
    ASSERT_FALSE(registered.has_value());
    EXPECT_EQ(registered.error(), UrlSchemeRegistrationError::cannotWriteDesktopEntry);
}

} // namespace
} // namespace corvane
