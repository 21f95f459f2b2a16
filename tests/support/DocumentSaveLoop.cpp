// Saves one image document into the package given, over and over, alternating two versions
// ("A" in red, "B" in blue: settings, picture and thumbnail), until it is killed. Prints "saved"
// once the first save is done. With "new" after a folder, makes new packages in that folder
// instead, one after the other.
// With "quit" and a time in milliseconds after a package, quits as the program does while a large
// document is being saved: a package of a movie's look with fifty thousand effects named "first"
// is written, a save of it named "saving" is asked for, and while it runs the look is named
// "last"; then the changes are saved for the quit, waiting that long, and writing stops. Prints
// "saved", or "not saved: " and the reason, and ends at once as the program does.

#include "Corvane/documents/CorvaneDocument.h"
#include "commons/files/FileUtils.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace corvane;

namespace {

struct Version {
    std::string name;
    QImage picture;
    QByteArray thumbnail;
};

Version version(const std::string& name, QColor color)
{
    // Noise that does not compress, so that writing the content takes a while.
    QImage picture(640, 400, QImage::Format_RGB32);
    std::uint32_t noise = 12345;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            picture.setPixel(x, y, color.rgb() ^ ((noise >> 8) & 0x3f3f3fu));
        }
    picture.setPixelColor(0, 0, color);
    QImage small = picture.scaled(200, 125);
    small.setPixelColor(0, 0, color);
    QByteArray thumbnail;
    QBuffer buffer(&thumbnail);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    return {name, picture, thumbnail};
}

// New packages named as the documents manager names them, until killed.
int makeNewPackages(const std::filesystem::path& folder, const Version& content)
{
    for (long round = 0;; ++round) {
        auto document = std::make_shared<CorvaneDocument>();
        document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
        document->setThumbnailDelay(std::chrono::hours(1));
        SnapshotSettings settings = CorvaneDocument::defaultSnapshotSettings();
        settings.name = content.name;
        document->setSnapshotSettings(settings);
        if (!document->setContent(content.picture)) return 1;
        if (!document->save(folder / (wren::FileUtils::uuidString() + ".corvaneSnapshot"))) return 1;
        if (round == 0) {
            std::puts("saved");
            std::fflush(stdout);
        }
    }
}

int quitWhileSaving(const std::filesystem::path& package, std::chrono::milliseconds limit)
{
    auto document = std::make_shared<CorvaneDocument>();
    document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    document->setThumbnailDelay(std::chrono::hours(1));
    document->setDocumentUrl(package);
    (void)document->setContent(QStringLiteral("a movie's look"));
    SnapshotSettings settings = CorvaneDocument::defaultSnapshotSettings();
    settings.movieAttributes = MovieAttributes();
    for (int index = 0; index < 50000; ++index) {
        EffectAttributes effect;
        effect.effectName = "zoom";
        effect.startTime = {double(index), 600};
        effect.duration = {1, 600};
        effect.rectValues = {wren::Rect{0.25, 0.25, 0.5, 0.5}};
        settings.movieAttributes->effects.push_back(effect);
    }
    for (const char* name : {"first", "saving", "last"}) {
        settings.name = name;
        document->setSnapshotSettings(settings);
        if (settings.name == "first" && !document->save(package)) return 1;
        if (settings.name == "saving") CorvaneDocument::saveInBackground(document, {});
    }
    const auto unsaved = CorvaneDocument::saveUnsavedChanges({document}, limit,
                                                              CorvaneDocument::AfterTheWait::stopWriting);
    if (unsaved.empty())
        std::puts("saved");
    else
        std::printf("not saved: %s\n", errorFailureReason(unsaved.front().error).value_or("").c_str());
    std::fflush(stdout);
    // The saving thread may still be encoding what it will never write.
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::string_view(argv[2]) == "quit")
        return quitWhileSaving(argv[1], std::chrono::milliseconds(std::atoi(argv[3])));
    if (argc != 2 && !(argc == 3 && std::string_view(argv[2]) == "new")) return 2;
    const Version versions[] = {version("A", Qt::red), version("B", Qt::blue)};
    if (argc == 3) return makeNewPackages(argv[1], versions[0]);
    const std::filesystem::path package = argv[1];

    auto document = std::make_shared<CorvaneDocument>();
    document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    document->setThumbnailDelay(std::chrono::hours(1));
    document->setDocumentUrl(package);
    SnapshotSettings settings = CorvaneDocument::defaultSnapshotSettings();
    for (long round = 0;; ++round) {
        const Version& next = versions[round % 2];
        settings.name = next.name;
        document->setSnapshotSettings(settings);
        if (!document->setContent(next.picture)) return 1;
        DocumentState state = document->state();
        state.thumbnailPng = next.thumbnail;
        if (!CorvaneDocument::write(state, package)) return 1;
        document->didWrite(state);
        if (round == 0) {
            std::puts("saved");
            std::fflush(stdout);
        }
    }
}
