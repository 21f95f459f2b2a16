/*
 * Fills a temporary folder with copies of a test library and with lists of kernel names, loads it
 * with LoadableKernerls and checks both the registered names and the logged errors. A library x.so
 * is used through the list x.exports beside it, and a problem with one library is logged while the
 * others still load. The last tests hand a loaded kernel to a LoadableFilter and render it. Some
 * tests change file permissions and must restore them before the folder is removed.
 */
#include "CorvaneCore/imaging/LoadableFilter.h"
#include "CorvaneCore/imaging/LoadableKernerls.h"

#include "commons/logging/AppLogger.h"
#include "commons/logging/MemoryLogger.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Makes file permissions bind the calling thread as they bind an ordinary user, also when the
// tests run as root: the capabilities that override them leave its effective set for the life of
// the object.
class PermissionsBind {
public:
    PermissionsBind()
    {
        // Called through syscall because the C library offers no wrapper. If reading the
        // capabilities fails, nothing is changed and restore_ stays false, so the destructor does
        // nothing either.
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct bound[2] = {saved_[0], saved_[1]};
        // Only the effective set is reduced. The permitted set keeps both capabilities, which is
        // what lets the destructor raise them again. Both have numbers below 32 and so sit in the
        // first of the two structures.
        bound[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
        restore_ = syscall(SYS_capset, &header_, bound) == 0;
    }
    ~PermissionsBind()
    {
        if (restore_) syscall(SYS_capset, &header_, saved_);
    }
    // A copy would write the saved set back a second time, at a moment of its own.
    PermissionsBind(const PermissionsBind&) = delete;
    PermissionsBind& operator=(const PermissionsBind&) = delete;

private:
    // Version 3 uses two structures of 32 bits each, hence the arrays of two; process id 0 means
    // the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool restore_ = false;
};

// A kernels folder to fill, and the error entries that loading it writes.
class KernelRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        wren::AppLogger::installLogger(log);
    }
    // AppLogger holds the logger statically, so it would otherwise stay installed after the
    // fixture is gone.
    void TearDown() override { wren::AppLogger::installLogger(nullptr); }

    fs::path root() const { return fs::path(folder.path().toStdString()); }

    // The test library copied to the path below the folder.
    void addLibrary(const fs::path& relative) const { addLibraryAt(root() / relative); }
    // Takes a full path so that a test can also place a library outside the kernels folder.
    // Overwriting lets a test add the same library again in a loop.
    static void addLibraryAt(const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        fs::copy_file(CORVANE_TEST_KERNEL_LIBRARY, path, fs::copy_options::overwrite_existing);
    }
    void writeFile(const fs::path& relative, const std::string& text) const
    {
        const fs::path path = root() / relative;
        fs::create_directories(path.parent_path());
        // The temporary stream is closed at the end of the statement, so the text is on file
        // before a load reads it. Binary mode keeps line ends as given.
        std::ofstream(path, std::ios::binary) << text;
    }

    LoadableKernerls load() const
    {
        LoadableKernerls registry;
        registry.loadLibraries(root());
        return registry;
    }

    // Collects what was logged since the test began or since the log was last cleared, not just
    // during the last load.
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
    // Both '#' and ';' start a comment, also after leading blanks. Blank lines are skipped, the
    // last line needs no line end, and a UTF-8 byte order mark is dropped before the first name.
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
    // A carriage return is not trimmed and becomes part of the name, so even names that the
    // library has are not found in a list with Windows line ends.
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
    // Folder entries come in no fixed order, so the two messages may be swapped. For b, which has
    // no list at all, only the start of the line is compared.
    const bool bFirst = texts[0].starts_with("file 'b.exports'");
    EXPECT_TRUE(texts[bFirst ? 0 : 1].starts_with("file 'b.exports'")) << texts[0];
    EXPECT_EQ(texts[bFirst ? 1 : 0], "no function in file 'c.exports'");
}

TEST_F(KernelRegistryTest, OnlyRegularFilesWithTheExactExtensionAreLibraries)
{
    // The extension is compared by exact case, and e.so.1 ends in ".1". The folder f.so has the
    // right ending but is no file. All of them are passed over without a log line, although their
    // lists exist.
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
    // The names come back sorted, not in the order in which the libraries were found.
    EXPECT_EQ(load().kernelNames(), (Names{"clock", "ramp"}));
}

// Which of the two libraries supplies ramp is left open, since it depends on the order in which
// they are found.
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
    // Looks for the file name only and leaves the wording of the cause open.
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
    // This link stays inside the folder once it is resolved, so it is accepted.
    fs::create_symlink(root() / "real/inside.so", root() / "links/linked.so");
    // The list is looked up beside the link, not beside its target: clock is named only here, so
    // its presence below proves it.
    writeFile("links/linked.exports", "clock\n");

    EXPECT_EQ(load().kernelNames(), (Names{"clock", "ramp"}));
    const auto texts = errors();
    ASSERT_EQ(texts.size(), 1U) << ::testing::PrintToString(texts);
    EXPECT_NE(texts[0].find("escape.so"), std::string::npos) << texts[0];
}

// A pipe named as a kernel list would block the launch in open() for good.
TEST_F(KernelRegistryTest, KernelListsAreReadOnlyFromRegularFiles)
{
    addLibrary("a.so");
    ASSERT_EQ(::mkfifo((root() / "a.exports").c_str(), 0600), 0);
    // A second, usable library shows that the refused list does not end the load.
    addLibrary("b.so");
    writeFile("b.exports", "ramp\n");
    EXPECT_EQ(load().kernelNames(), (Names{"ramp"}));
    EXPECT_EQ(errors(), (std::vector<std::string>{"cannot read file 'a.exports': It is not a regular file."}));
}

// Native code is never loaded from where another user could have put it: a kernels folder, a
// folder below it or a library that others may write to is passed over with a log line.
TEST_F(KernelRegistryTest, KernelsAreNeverLoadedFromPlacesOthersCanWrite)
{
    struct Case {
        const char* name;
        fs::path shared; // relative to the kernels folder
        fs::perms permissions;
    };
    // The sticky bit on the first case does not excuse a folder that everyone can write to. The
    // second case shares a folder two levels above the library, so checking only its direct parent
    // would not be enough.
    const std::vector<Case> cases{
        {"a world-writable kernels folder", "", fs::perms::all | fs::perms::sticky_bit},
        {"a group-writable folder above the library", "one", fs::perms::owner_all | fs::perms::group_all},
        {"a world-writable library", "one/two/deep.so", fs::perms::all},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each round expects exactly one error, so the lines of the round before must go.
        log->clear();
        addLibrary("one/two/deep.so");
        writeFile("one/two/deep.exports", "ramp\n");
        const fs::path shared = root() / test.shared;
        const fs::perms before = fs::status(shared).permissions();
        fs::permissions(shared, test.permissions);
        const Names names = load().kernelNames();
        // Restored before the checks, so that a failing ASSERT cannot leave the place shared and
        // the next round has just one shared place.
        fs::permissions(shared, before);
        EXPECT_TRUE(names.empty());
        ASSERT_EQ(errors().size(), 1u);
        // The message names the resolved path. For the first case this also removes the slash that
        // joining with an empty path adds.
        EXPECT_EQ(errors().front(), "'" + fs::canonical(shared).string() +
                                        "' can be changed by other users: no kernel library is loaded from it");
    }
    // The counter-check: with the permissions back, the same files load, so the permissions alone
    // caused the refusals.
    EXPECT_EQ(load().kernelNames(), (Names{"ramp"})) << "the same files, kept to the user, are loaded";
}

TEST_F(KernelRegistryTest, UnreadableFoldersAreLoggedAndPassedOver)
{
    addLibrary("open/a.so");
    writeFile("open/a.exports", "ramp\n");
    addLibrary("locked/b.so");
    writeFile("locked/b.exports", "clock\n");
    // Lies below the locked folder too, yet adds no error of its own: the folder is reported once
    // and not entered.
    addLibrary("locked/inner/c.so");
    writeFile("locked/inner/c.exports", "clock\n");
    fs::permissions(root() / "locked", fs::perms::none);
    Names names;
    {
        // Root could read the folder in spite of its permissions; the block limits this
        // restriction to the load.
        const PermissionsBind bind;
        names = load().kernelNames();
    }
    // Needed so that the temporary folder can be emptied and removed at the end.
    fs::permissions(root() / "locked", fs::perms::owner_all);
    EXPECT_EQ(names, (Names{"ramp"}));
    EXPECT_EQ(errors(), (std::vector<std::string>{"loadLibraries(from:):88 error : \"" + (root() / "locked").string() +
                                                  "\" could not be read., failure reason: Permission denied"}));
}

TEST_F(KernelRegistryTest, UnreadableKernelsFolderIsLogged)
{
    addLibrary("a.so");
    writeFile("a.exports", "ramp\n");
    LoadableKernerls registry;
    // An entry from before the load shows that a failed load also empties the registry.
    registry.kernels["stale"] = {};
    fs::permissions(root(), fs::perms::none);
    {
        const PermissionsBind bind;
        registry.loadLibraries(root());
    }
    fs::permissions(root(), fs::perms::owner_all);
    EXPECT_TRUE(registry.kernelNames().empty());
    EXPECT_EQ(errors(), (std::vector<std::string>{"cannot read the kernels folder '" + root().string() +
                                                  "': Permission denied"}));
}

TEST_F(KernelRegistryTest, LoadingReplacesTheKernels)
{
    LoadableKernerls registry;
    registry.kernels["stale"] = {};
    addLibrary("a.so");
    writeFile("a.exports", "ramp\n");
    registry.loadLibraries(root());
    EXPECT_EQ(registry.kernelNames(), (Names{"ramp"}));

    // A folder that does not exist leaves the registry empty as well; the ramp from the first load
    // does not survive.
    registry.loadLibraries(root() / "no such folder");
    EXPECT_TRUE(registry.kernelNames().empty());
}

TEST(LoadableKernerls, NamesSortByCodePoints)
{
    LoadableKernerls registry;
    for (const char* name : {"alpha", "Zeta", "beta"}) registry.kernels[name] = {};
    // Capitals come first because 'Z' is 0x5A and 'a' is 0x61; the order does not depend on the
    // locale.
    EXPECT_EQ(registry.kernelNames(), (Names{"Zeta", "alpha", "beta"}));
}

class LoadableFilterTest : public KernelRegistryTest {
protected:
    LoadableKernel kernel(const std::string& name)
    {
        addLibrary("k.so");
        writeFile("k.exports", "ramp\nclock\n");
        // This registry is destroyed on return, so the kernel handed out has to keep working
        // without it, as the renders below require.
        const LoadableKernerls registry = load();
        const auto found = registry.kernels.find(name);
        EXPECT_NE(found, registry.kernels.end());
        // A missing name has already failed the test above; the empty kernel only avoids reading
        // past the end of the map.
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
    // The ramp kernel puts the pixel centre's share of the width into red: 0.5 / 200 * 255 is 0.64
    // and rounds to 1, and 199.5 / 200 * 255 is 254.4 and gives 254. The row has no influence.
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
    // Green is the time, 0.5 * 255 rounded to 128. Blue is the height within the rectangle,
    // measured from its own edge at 20: 0.01 * 255 is 2.55 and rounds to 3, and 0.99 * 255 is
    // 252.45 and gives 252.
    EXPECT_EQ(pixels.pixel(10, 20), (Rgba8{0, 128, 3, 255}));   // blue 0.5 / 50
    EXPECT_EQ(pixels.pixel(109, 69), (Rgba8{0, 128, 252, 255})); // blue 49.5 / 50
}

TEST_F(LoadableFilterTest, WithoutKernelThereIsNoImage)
{
    LoadableFilter filter(kernel("ramp"));
    // The kernel is optional in the filter, and clearing it is a valid state that gives no image
    // rather than an error.
    filter.kernel.reset();
    EXPECT_FALSE(filter.outputImage().has_value());
}

} // namespace
} // namespace corvane
