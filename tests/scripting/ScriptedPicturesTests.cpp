// The commands that read or write a look's pictures, in the running program's backend: the work
// runs on a thread of the pool and the command answers later, on the backend's thread.
#include "Corvane/presets/SnapshotSettingsManager.h"
#include "Corvane/scripting/CRVSettings.h"
#include "Corvane/scripting/ModelScriptingBackend.h"
#include "Corvane/scripting/ScriptManager.h"
#include "Corvane/scripting/ScriptTextLimits.h"
#include "Corvane/settings/SettingsObject.h"
#include "tests/support/EventLoopWait.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace corvane {
namespace {

// A backend over a store of the test's own, whose pictures' files go to a runtime folder of its
// own and whose presets to a folder of its own.
class ScriptedPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid() && presetsFolder.isValid());
        if (const char* saved = std::getenv("XDG_RUNTIME_DIR")) savedRuntime = saved;
        ::setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
        services.userPresets = [this]() -> SnapshotSettingsManager& { return presets; };
        backend.emplace(store, services, nullptr);
        look = *backend->makeSettings(0);
    }
    void TearDown() override
    {
        backend.reset();
        if (savedRuntime)
            ::setenv("XDG_RUNTIME_DIR", savedRuntime->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

    // Waits for the answer, which must come on this thread.
    template <typename T>
    void awaitAnswer(const std::optional<T>& answer)
    {
        ASSERT_TRUE(testing::waitFor([&] { return answer.has_value(); }, 20000));
        EXPECT_EQ(answerThread, std::this_thread::get_id());
    }
    template <typename T>
    ScriptCompletion<T> into(std::optional<ScriptResult<T>>& answer)
    {
        return [this, &answer](ScriptResult<T> result) {
            answer = std::move(result);
            answerThread = std::this_thread::get_id();
        };
    }
    SettingsObject& lookObject() { return store.settings().front()->settingsObject(); }

    QTemporaryDir runtime;
    QTemporaryDir presetsFolder;
    QTemporaryDir pictures;
    std::optional<std::string> savedRuntime;
    SnapshotSettingsManager presets{std::filesystem::path(presetsFolder.path().toStdString())};
    ScriptManager store;
    ScriptingServices services;
    std::optional<ModelScriptingBackend> backend;
    QUuid look;
    std::thread::id answerThread;
};

// Set to a string that names a picture file, the string value reads the file elsewhere and is
// applied later; read, it writes the picture's file elsewhere first and then gives the text the
// look itself gives. Without pictures both answer at once.
TEST_F(ScriptedPicturesTest, AStringValueWithAPictureIsReadAndWrittenElsewhere)
{
    std::optional<ScriptResult<QString>> read;
    backend->readSettingsStringValue(look, into(read));
    ASSERT_TRUE(read) << "a look without pictures answers at once";
    std::optional<ScriptResult<void>> set;
    backend->writeSettingsStringValue(look, "drawLogo=true", into(set));
    ASSERT_TRUE(set) << "a string without pictures is applied at once";
    EXPECT_TRUE(lookObject().drawLogo());

    QImage red(6, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString file = pictures.filePath("red.png");
    ASSERT_TRUE(red.save(file, "PNG"));
    set.reset();
    backend->writeSettingsStringValue(look, "drawLogo=false;logoImage.relative=" + QUrl::fromLocalFile(file).toString(),
                                      into(set));
    EXPECT_FALSE(set) << "answered before the picture was read";
    awaitAnswer(set);
    EXPECT_FALSE(lookObject().drawLogo());
    EXPECT_EQ(lookObject().logoImage().pixelColor(0, 0), QColor(Qt::red));

    read.reset();
    backend->readSettingsStringValue(look, into(read));
    EXPECT_FALSE(read) << "answered before the picture's file was written";
    awaitAnswer(read);
    ASSERT_TRUE(*read);
    EXPECT_TRUE(read->value().contains("logoImage.relative=file://")) << read->value().toStdString();
    EXPECT_EQ(read->value(), store.settings().front()->toString()) << "the file written elsewhere is the look's";
}

// A string value that would make the look too large for the settings string is refused with why,
// whether it names a picture file, read elsewhere first, or not; nothing of it is applied.
TEST_F(ScriptedPicturesTest, AStringValueTheLookCouldNotGiveAgainIsRefusedWithWhy)
{
    const AppleScriptError tooLarge{AppleScriptError::Error::unableToProcess,
                                    "The look would not fit a settings string of 262,144 characters."};
    QImage red(6, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString file = pictures.filePath("red.png");
    ASSERT_TRUE(red.save(file, "PNG"));
    const QString font = QStringLiteral("textFontName=") + QString(scriptTextLimits::settingsString - 200, u'f');
    const QString before = store.settings().front()->toString();
    const QString withPicture = font + ";drawLogo=true;logoImage.relative=" + QUrl::fromLocalFile(file).toString();
    for (const QString& value : {font, withPicture}) {
        std::optional<ScriptResult<void>> set;
        backend->writeSettingsStringValue(look, value, into(set));
        awaitAnswer(set);
        EXPECT_EQ(*set, std::unexpected(tooLarge));
        EXPECT_EQ(store.settings().front()->toString(), before);
        EXPECT_TRUE(lookObject().logoImage().isNull());
    }
}

// The save command encodes and writes the preset elsewhere and answers later; the presets are
// relisted once it is written. A look too large for the listing is refused without a file.
TEST_F(ScriptedPicturesTest, APresetIsEncodedAndWrittenElsewhere)
{
    std::optional<ScriptResult<void>> saved;
    backend->storeSettings(look, {{"Name", "Evening"}}, into(saved));
    EXPECT_FALSE(saved) << "answered before the preset was written";
    awaitAnswer(saved);
    ASSERT_TRUE(*saved) << saved->error().text();
    EXPECT_EQ(QDir(presetsFolder.path()).entryList(QDir::Files), QStringList{"Evening.snapshotsettings"});
    ASSERT_TRUE(testing::waitFor([&] { return presets.userSnapshotSettings().size() == 1; }, 20000));

    QImage noise(1200, 1200, QImage::Format_RGB32);
    std::uint32_t state = 3;
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) line[x] = 0xff000000u | ((state = state * 1664525u + 1013904223u) >> 8);
    }
    lookObject().setBackgroundImage(noise);
    saved.reset();
    backend->storeSettings(look, {{"Name", "Noise"}}, into(saved));
    awaitAnswer(saved);
    ASSERT_FALSE(*saved);
    EXPECT_EQ(saved->error().number(), 5);
    EXPECT_EQ(QDir(presetsFolder.path()).entryList(QDir::Files), QStringList{"Evening.snapshotsettings"});

    std::optional<ScriptResult<void>> nameless;
    backend->storeSettings(look, {}, into(nameless));
    ASSERT_TRUE(nameless) << "a command without a name is refused at once";
    EXPECT_EQ(nameless->error(), AppleScriptError{AppleScriptError::Error::invalid});
}

} // namespace
} // namespace corvane
