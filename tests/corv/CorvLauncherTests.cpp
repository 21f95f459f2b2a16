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

} // namespace
} // namespace corvane::testing
