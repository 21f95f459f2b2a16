// corv is a launcher that opens the tool's library from the lib folder beside its own folder, else
// from the build's, and says so when it cannot.
#include "tests/corv/CorvTestSupport.h"

namespace corvane::testing {
namespace {

class CorvLauncher : public CorvTest {
protected:
    // A copy of the program in <name>/bin, with the given file as <name>/lib/libCorvCommandLine.so.
    QString copyProgram(const QString& name, const std::optional<QByteArray>& library = std::nullopt) const
    {
        const QString root = path(name);
        EXPECT_TRUE(QDir().mkpath(root + "/bin") && QDir().mkpath(root + "/lib"));
        const QString program = root + "/bin/corv";
        EXPECT_TRUE(QFile::copy(CorvRun::program(), program));
        if (library) {
            QFile file(root + "/lib/libCorvCommandLine.so");
            EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(*library) == library->size());
        }
        return program;
    }
};

TEST_F(CorvLauncher, ALibraryThatCannotBeLoadedIsReportedWithStatus2)
{
    const QString program = copyProgram("damaged", QByteArray("not a shared object"));
    const QString library = path("damaged/lib/libCorvCommandLine.so");
    const auto result = run({"list"}).withProgram(program).run();
    ASSERT_TRUE(result.exited) << result.err();
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.standardError.startsWith("Error: the tool's library could not be loaded: " + library))
        << result.err();
    EXPECT_EQ(result.standardError.count('\n'), 1) << result.err();
    EXPECT_TRUE(result.standardOutput.isEmpty());
    // What the launcher answers alone needs no library.
    const auto version = run({"--version"}).withProgram(program).run();
    EXPECT_TRUE(succeeded(version));
    EXPECT_EQ(version.out(), "0.1\n");
}

TEST_F(CorvLauncher, AProgramCopiedAwayFromItsLibraryUsesTheBuildsOwn)
{
    const QString program = copyProgram("elsewhere");
    const auto result = run({"list", "attributes"}).withProgram(program).run();
    EXPECT_TRUE(succeeded(result));
    EXPECT_EQ(result.out(), "default\n");
}

// The resource bundle is looked for when a look first needs a built-in kernel, not before: a copy
// of the program with no bundle beside it renders a plain look, and stops, saying why, at the
// first gradient, dynamic background or shadow.
TEST_F(CorvLauncher, AProgramWithoutItsBundleStopsOnlyAtTheFirstLookThatNeedsAKernel)
{
    const QString program = copyProgram("unbundled");
    const QString picture = writeImage("picture.png", QSize(60, 40), QColor(0x20, 0xc0, 0x40));
    const QString noShadow = R"("imageAttributes":{"drawShadow":false})";
    const struct {
        const char* name;
        QString look;
        bool needsKernel;
    } cases[] = {
        {"plain", "{\"drawBackground\":false," + noShadow + "}", false},
        {"gradient", R"({"drawBackground":true,"backgroundAttributes":{"type":"gradient"},)" + noShadow + "}", true},
        {"dynamic", R"({"drawBackground":true,"backgroundAttributes":{"type":"dynamic"},)" + noShadow + "}", true},
        {"shadow", R"({"drawBackground":false,"imageAttributes":{"drawShadow":true,"shadowAttributes":{"size":8,"blur":4}}})",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString output = path(QStringLiteral("%1.png").arg(c.name));
        const auto result = run({"--output", output, "--attributes", c.look, picture}).withProgram(program).run();
        if (!c.needsKernel) {
            EXPECT_TRUE(succeeded(result));
            EXPECT_TRUE(QFileInfo::exists(output));
            continue;
        }
        EXPECT_FALSE(result.exited && result.status == 0) << "stopped";
        EXPECT_TRUE(result.standardError.contains("unable to find bundle named CorvaneCore_CorvaneCore")) << result.err();
        EXPECT_FALSE(QFileInfo::exists(output));
    }
}

} // namespace
} // namespace corvane::testing
