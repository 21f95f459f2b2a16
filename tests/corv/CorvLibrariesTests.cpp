// corv renders stills: none of the movie, capture, face-detection, widget or network libraries is
// loaded by a whole snapshot of a local content, neither at start nor later.
#include "tests/corv/CorvTestSupport.h"

namespace corvane::testing {
namespace {

class CorvLibraries : public CorvTest {};

TEST_F(CorvLibraries, ASnapshotLoadsNoMovieLibrary)
{
    const QString output = path("code.png");
    auto environment = CorvRun::userEnvironment(home());
    // The dynamic loader names every library it opens, those opened later by the program too.
    environment.insert("LD_DEBUG", "files");
    const CorvResult result = CorvRun({"--output", output, "--language", "cpp", "int main() { return 0; }"})
                                  .in(work())
                                  .with(environment)
                                  .run();
    ASSERT_TRUE(result.exited && result.status == 0) << result.err();
    ASSERT_TRUE(QFileInfo::exists(output));
    ASSERT_TRUE(result.standardError.contains("libCorvaneCore.so")) << "the loader's lines are missing";
    for (const char* library : {"libCorvaneMovies", "libCorvanePlatformMedia", "libavcodec", "libavformat", "libavdevice",
                                "libavfilter", "libpulse", "libopencv_objdetect", "libxcb-record", "libQt6Widgets",
                                "libcurl", "libCorvaneNetwork", "libQt6Multimedia"})
        EXPECT_FALSE(result.standardError.contains(library)) << library;
}

} // namespace
} // namespace corvane::testing
