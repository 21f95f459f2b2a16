/*
 * Checks the string and path helpers, for the most part with tables of inputs and expected results
 * that are run in a loop and print the input on failure. Random names have no fixed result, so
 * they are split back into syllables and the syllables counted. The tilde test changes HOME for
 * the whole process while it runs.
 */
#include "commons/text/Paths.h"
#include "commons/text/Strings.h"

#include "CommonsTestSupport.h"

#include <gtest/gtest.h>

#include <pwd.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace wren {
namespace {

TEST(StringsTest, Md5)
{
    const struct {
        // A std::string and not a char pointer, so that the text with a zero byte in it keeps its
        // full length of 3.
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"é", "66ddcd97cfdeabb2f6fb8a999b4bc76f"}, // hashed as its UTF-8 bytes
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
    };
    for (const auto& c : cases) EXPECT_EQ(md5(c.text), c.digest) << c.text;
}

TEST(StringsTest, TrimmingQuotes)
{
    // Quotes of both kinds are stripped from each end in any number, without being matched in
    // pairs: say "hi" loses only its last quote. A blank at the end stops the trimming.
    const struct {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"\"hello\"", "hello"},
        {"'hello'", "hello"},
        {"\"'mixed'\"\"", "mixed"},
        {"'it's'", "it's"},
        {"say \"hi\"", "say \"hi"},
        {" \"spaced\" ", " \"spaced\" "},
        {"\"\"''", ""},
        {"", ""},
        {"plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(trimmingQuotes(c.text), c.trimmed) << c.text;
}

// The number of ways the word splits into the nine syllables, by syllable count.
void countSplits(std::string_view word, int used, std::set<int>& counts)
{
    // "man" also begins with "ma", so each syllable that fits is tried; after "ma" the remaining
    // "n" fits none and that branch ends without a count.
    static constexpr std::string_view syllables[] = {"ma", "dag", "tri", "bla", "man", "mul", "luc", "et", "wol"};
    if (word.empty()) counts.insert(used);
    for (const auto syllable : syllables)
        if (word.starts_with(syllable)) countSplits(word.substr(syllable.size()), used + 1, counts);
}

TEST(StringsTest, RandomNamesAreThreeToFiveSyllables)
{
    std::set<int> seenCounts;
    for (int i = 0; i < 300; ++i) {
        const std::string name = randomName();
        std::set<int> counts;
        countSplits(name, 0, counts);
        // An empty set means that the name cannot be built from the syllables at all.
        ASSERT_FALSE(counts.empty()) << name;
        const int syllables = *counts.begin();
        EXPECT_TRUE(syllables >= 3 && syllables <= 5) << name;
        seenCounts.insert(syllables);
    }
    // Relies on chance: if the three lengths are equally likely, 300 draws miss a given one with
    // probability (2/3)^300.
    EXPECT_EQ(seenCounts, (std::set<int>{3, 4, 5}));
}

TEST(HomeFolderTest, ExpandingTildeInPath)
{
    const test::ScopedEnvironmentVariable home("HOME", std::nullopt); // each case sets its own
    const passwd* root = getpwnam("root");
    ASSERT_NE(root, nullptr);
    // Copied because getpwnam returns storage that a later lookup may overwrite.
    const std::string rootHome = root->pw_dir;
    // A named user's folder comes from the user database and not from HOME, and an unknown user
    // leaves the path unchanged. A HOME that ends in a slash must not give a double slash.
    const struct {
        const char* home;
        std::string path;
        std::string expanded;
    } cases[] = {
        {"/home/tester", "~", "/home/tester"},
        {"/home/tester", "~/Movies/take.mov", "/home/tester/Movies/take.mov"},
        {"/home/tester/", "~/x", "/home/tester/x"},
        {"/", "~/x", "/x"},
        {"/home/tester", "/abs/~/x", "/abs/~/x"},
        {"/home/tester", "a~", "a~"},
        {"/home/tester", "", ""},
        {"/home/tester", "~root", rootHome},
        {"/home/tester", "~root/notes", rootHome + "/notes"},
        {"/home/tester", "~no-such-user-4711/x", "~no-such-user-4711/x"},
    };
    for (const auto& c : cases) {
        setenv("HOME", c.home, 1);
        EXPECT_EQ(expandingTildeInPath(c.path), c.expanded) << c.path;
    }
}

TEST(PathsTest, ReplacingPathExtension)
{
    // Only the last extension is replaced, and neither the leading dot of a hidden file nor a dot
    // in a folder name starts one. A path without a file name, or an extension with a slash,
    // leaves the path as it is.
    const struct {
        const char* path;
        const char* extension;
        const char* result;
    } cases[] = {
        {"/tmp/shot.png", "jpg", "/tmp/shot.jpg"},
        {"shot", "png", "shot.png"},
        {"archive.tar.gz", "zip", "archive.tar.zip"},
        {"/tmp/.hidden", "txt", "/tmp/.hidden.txt"},
        {"dir.d/file", "mov", "dir.d/file.mov"},
        {"/tmp/movie.mov/", "mp4", "/tmp/movie.mp4"},
        {"", "png", ""},
        {"/", "png", "/"},
        {"/tmp/a.png", "/gif", "/tmp/a.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(replacingPathExtension(c.path, c.extension), c.result) << c.path;
}

} // namespace
} // namespace wren
