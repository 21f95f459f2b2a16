#pragma once

#include <QHash>
#include <QImage>
#include <QUrl>

#include <filesystem>
#include <optional>
#include <vector>

namespace corvane {

// The picture files that settings strings name. A settings string holds a picture as the URL of a
// file, so each reading of a string value with a picture needs one: it is kept as a PNG named after
// its content in this process's folder of the script images folder, and a later reading of the same
// picture names the same file instead of leaving another behind. The folder lies beside the
// application's images folder (in the user's runtime or cache folder) and has its layout: one
// sub-folder per running instance, emptied at launch and at exit.
class ScriptImageFiles {
public:
    ScriptImageFiles() = delete;

    // "com.wrenfold.Corvane/ScriptImages" in the user's runtime folder, else cache folder; empty
    // when the user has neither.
    static std::filesystem::path folder();

    // The file URL of the picture's file, written when it is not there yet. None for a null picture
    // or one that cannot be encoded (silently), or when the file cannot be written (logged).
    static std::optional<QUrl> saveImageToTempFile(const QImage& image);
    // Whether the picture's file was written in this run and is still there as written, so that
    // saveImageToTempFile() answers at once.
    static bool hasFile(const QImage& image);

    // Removes the files of the dropped pictures (those of a deleted look), but for a file that a
    // kept picture (one of a look still held) was written to as well: the same picture read in
    // two looks names one file.
    static void removeFiles(const std::vector<QImage>& dropped, const std::vector<QImage>& kept);

    // The length of the URL text that saveImageToTempFile() gives for any picture in this run (the
    // files' names are all as long); 0 when there is no folder to write them to.
    static qsizetype fileUrlLength();

    // At launch: removes the files left by instances that no longer run.
    static void removeAtLaunch();
    // At exit: removes this instance's files.
    static void removeAtExit();
};

} // namespace corvane
