#include "CorvaneCore/imaging/LoadableFilter.h"
#include "CorvaneCore/imaging/LoadableKernerls.h"

#include "commons/logging/AppLogger.h"
#include "commons/logging/MemoryLogger.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A kernels folder to fill, and the error entries that loading it writes.
class KernelRegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        wren::AppLogger::installLogger(log);
    }
    void TearDown() override { wren::AppLogger::installLogger(nullptr); }

    fs::path root() const { return fs::path(folder.path().toStdString()); }

    // The test library copied to the path below the folder.
    void addLibrary(const fs::path& relative) const { addLibraryAt(root() / relative); }
    static void addLibraryAt(const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        fs::copy_file(CORVANE_TEST_KERNEL_LIBRARY, path, fs::copy_options::overwrite_existing);
    }
    void writeFile(const fs::path& relative, const std::string& text) const
    {
        const fs::path path = root() / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    LoadableKernerls load() const
    {
        LoadableKernerls registry;
        registry.loadLibraries(root());
        return registry;
    }

    std::vector<std::string> errors() const
    {
        std::vector<std::string> texts;
        for (const auto& entry : log->entries())
            if (entry.type == wren::MemoryLogger::EntryType::error) texts.push_back(entry.text);
        return texts;
    }

    QTemporaryDir folder;
    std::shared_ptr<wren::MemoryLogger> log = std::make_shared<wren::MemoryLogger>();
};

TEST_F(KernelRegistryTest, ListLinesAreTrimmedAndCommentsSkipped)
{
    struct Case {
        std::string list;
        Names names;
    };
    addLibrary("a.so");
    for (const Case& c : std::vector<Case>{
             {"ramp\n# clock\n", {"ramp"}},
             {"\tramp  \n  ;clock\n\n", {"ramp"}},
             {"clock\nramp", {"clock", "ramp"}},
             {"\xEF\xBB\xBFramp\n", {"ramp"}},
         }) {
        writeFile("a.exports", c.list);
        EXPECT_EQ(load().kernelNames(), c.names) << c.list;
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(KernelRegistryTest, NamesThatTheLibraryLacksAreLoggedAndPassedOver)
{
    addLibrary("a.so");
    writeFile("a.exports", "ramp\r\nclock\r\nmissing\n");
    EXPECT_TRUE(load().kernelNames().empty());
    EXPECT_EQ(errors(), (std::vector<std::string>{"cannot create kernel for function 'ramp\r' in file 'a.exports'",
                                                  "cannot create kernel for function 'clock\r' in file 'a.exports'",
                                                  "cannot create kernel for function 'missing' in file 'a.exports'"}));
}

TEST_F(KernelRegistryTest, LibraryWithoutUsableListIsNotLoaded)
{
    addLibrary("b.so");
    addLibrary("c.so");
    writeFile("c.exports", "");
    const LoadableKernerls registry = load();
    EXPECT_TRUE(registry.kernelNames().empty());
    const auto texts = errors();
    ASSERT_EQ(texts.size(), 2U);
    const bool bFirst = texts[0].starts_with("file 'b.exports'");
    EXPECT_TRUE(texts[bFirst ? 0 : 1].starts_with("file 'b.exports'")) << texts[0];
    EXPECT_EQ(texts[bFirst ? 1 : 0], "no function in file 'c.exports'");
}

TEST_F(KernelRegistryTest, OnlyRegularFilesWithTheExactExtensionAreLibraries)
{
    addLibrary("D.SO");
    writeFile("D.exports", "ramp\n");
    addLibrary("e.so.1");
    writeFile("e.exports", "ramp\n");
    fs::create_directories(root() / "f.so");
    writeFile("f.exports", "ramp\n");
    EXPECT_TRUE(load().kernelNames().empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(KernelRegistryTest, LibrariesAreFoundAtAnyDepthAndInHiddenFolders)
{
    addLibrary("one/two/deep.so");
    writeFile("one/two/deep.exports", "ramp\n");
    addLibrary(".hidden/h.so");
    writeFile(".hidden/h.exports", "clock\n");
    EXPECT_EQ(load().kernelNames(), (Names{"clock", "ramp"}));
}

TEST_F(KernelRegistryTest, SameNameInTwoLibrariesIsRegisteredOnce)
{
    addLibrary("x.so");
    writeFile("x.exports", "ramp\n");
    addLibrary("sub/y.so");
    writeFile("sub/y.exports", "ramp\nclock\n");
    EXPECT_EQ(load().kernelNames(), (Names{"clock", "ramp"}));
}

TEST_F(KernelRegistryTest, UnloadableLibraryIsLoggedWithItsCause)
{
    writeFile("bad.so", "not a shared object");
    writeFile("bad.exports", "ramp\n");
    EXPECT_TRUE(load().kernelNames().empty());
    const auto texts = errors();
    ASSERT_EQ(texts.size(), 1U);
    EXPECT_TRUE(texts[0].starts_with("loadLibraries(from:):88 error : ")) << texts[0];
    EXPECT_NE(texts[0].find("bad.so"), std::string::npos) << texts[0];
}

TEST_F(KernelRegistryTest, LinksLeadingOutsideTheFolderAreRefused)
{
    QTemporaryDir elsewhere;
    const fs::path outside = fs::path(elsewhere.path().toStdString()) / "outside.so";
    addLibraryAt(outside);
    fs::create_symlink(outside, root() / "escape.so");
    writeFile("escape.exports", "ramp\n");
    addLibrary("real/inside.so");
    writeFile("real/inside.exports", "ramp\n");
    fs::create_directories(root() / "links");
    fs::create_symlink(root() / "real/inside.so", root() / "links/linked.so");
    writeFile("links/linked.exports", "clock\n");

    EXPECT_EQ(load().kernelNames(), (Names{"clock", "ramp"}));
    const auto texts = errors();
    ASSERT_EQ(texts.size(), 1U) << testing::PrintToString(texts);
    EXPECT_NE(texts[0].find("escape.so"), std::string::npos) << texts[0];
}

TEST_F(KernelRegistryTest, LoadingReplacesTheKernels)
{
    LoadableKernerls registry;
    registry.kernels["stale"] = {};
    addLibrary("a.so");
    writeFile("a.exports", "ramp\n");
    registry.loadLibraries(root());
    EXPECT_EQ(registry.kernelNames(), (Names{"ramp"}));

    registry.loadLibraries(root() / "no such folder");
    EXPECT_TRUE(registry.kernelNames().empty());
}

TEST(LoadableKernerls, NamesSortByCodePoints)
{
    LoadableKernerls registry;
    for (const char* name : {"alpha", "Zeta", "beta"}) registry.kernels[name] = {};
    EXPECT_EQ(registry.kernelNames(), (Names{"Zeta", "alpha", "beta"}));
}

class LoadableFilterTest : public KernelRegistryTest {
protected:
    LoadableKernel kernel(const std::string& name)
    {
        addLibrary("k.so");
        writeFile("k.exports", "ramp\nclock\n");
        const LoadableKernerls registry = load();
        const auto found = registry.kernels.find(name);
        EXPECT_NE(found, registry.kernels.end());
        return found == registry.kernels.end() ? LoadableKernel{} : found->second;
    }
};

TEST_F(LoadableFilterTest, DefaultsRenderTwoHundredSquareAtTheOrigin)
{
    const LoadableFilter filter(kernel("ramp"));
    const auto output = filter.outputImage();
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(output->extent(), (ImageRect{0, 0, 200, 200}));
    const Raster pixels = output->render(PixelRect{0, 0, 200, 200});
    EXPECT_EQ(pixels.pixel(0, 0), (Rgba8{1, 0, 0, 255}));       // 0.5 / 200
    EXPECT_EQ(pixels.pixel(100, 150), (Rgba8{128, 0, 0, 255})); // 100.5 / 200
    EXPECT_EQ(pixels.pixel(199, 199), (Rgba8{254, 0, 0, 255}));
}

TEST_F(LoadableFilterTest, KernelReceivesTheRectangleAndTime)
{
    LoadableFilter filter(kernel("clock"));
    filter.extend = {10, 20, 100, 50};
    filter.time = 0.5;
    const auto output = filter.outputImage();
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(output->extent(), (ImageRect{10, 20, 100, 50}));
    const Raster pixels = output->render(PixelRect{10, 20, 100, 50});
    EXPECT_EQ(pixels.pixel(10, 20), (Rgba8{0, 128, 3, 255}));   // blue 0.5 / 50
    EXPECT_EQ(pixels.pixel(109, 69), (Rgba8{0, 128, 252, 255})); // blue 49.5 / 50
}

TEST_F(LoadableFilterTest, WithoutKernelThereIsNoImage)
{
    LoadableFilter filter(kernel("ramp"));
    filter.kernel.reset();
    EXPECT_FALSE(filter.outputImage().has_value());
}

} // namespace
} // namespace corvane
