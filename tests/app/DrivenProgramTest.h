#pragma once

// The built program driven as a user drives it: found through the AT-SPI tree, operated with the
// pointer and keys through XTest, its effect read from the screen.
#include "Corvane/documents/CorvaneDocument.h"
#include "tests/app/ProgramTest.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/SanitizerScaled.h"
#include "tests/support/X11TestInput.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QPainter>
#include <QRect>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>

namespace corvane::testing {

// A screenshot-like picture to paste: a title bar and two coloured areas.
inline QByteArray screenshotPng()
{
    QImage picture(480, 300, QImage::Format_RGB32);
    picture.fill(QColor(0xf4, 0xf4, 0xf0));
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 0, 480, 28), QColor(0x3a, 0x3f, 0x4b));
    painter.fillRect(QRect(30, 60, 200, 180), QColor(0x2a, 0x82, 0xda));
    painter.fillRect(QRect(260, 60, 190, 80), QColor(0xe0, 0x6c, 0x3c));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

class DrivenProgramTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(startAccessibility().ready()) << accessibility->log().toStdString();
        ASSERT_TRUE(user.ready());
    }

    // A document of the movie file, written as the only one of the user's documents, so the one
    // the program shows at launch; the path of its package.
    std::filesystem::path writeOnlyMovieDocument(const QString& movieFile)
    {
        const QString documents = home.filePath("data/com.wrenfold.Corvane/Corvane Documents");
        EXPECT_TRUE(QDir().mkpath(documents));
        CorvaneDocument document;
        const std::filesystem::path package = QDir(documents).filePath("Recording.corvaneSnapshot").toStdString();
        document.setDocumentUrl(package);
        EXPECT_TRUE(document.setContent(
            MovieContent(QUrl::fromLocalFile(movieFile), std::nullopt, std::nullopt, std::nullopt)));
        EXPECT_TRUE(document.save(package));
        return package;
    }

    // The program, up with its window and its accessible tree.
    QProcess& launch(const QStringList& arguments = {})
    {
        QProcess& process = start(program, arguments);
        EXPECT_TRUE(waitForTitle(process, "Corvane")) << errors(process);
        tree.emplace(*accessibility);
        application = tree->waitForApplication(process.processId());
        EXPECT_TRUE(application) << errors(process);
        return process;
    }

    // Walking the tree takes long on a loaded machine, and the sanitized program is slower still: a
    // control is waited for generously.
    std::optional<AccessibleNode> control(const AccessibleQuery& query)
    {
        return tree->waitFor(*application, query, sanitizerScaled(std::chrono::seconds(30)));
    }
    // A control is in the tree before its window has laid it out: its place is waited for too.
    std::optional<QRect> placeOf(const AccessibleQuery& query)
    {
        const auto node = control(query);
        if (!node) return std::nullopt;
        for (const QDeadlineTimer deadline(30000);; QThread::msleep(100)) {
            const auto extents = tree->extents(*node);
            if (extents && !extents->isEmpty()) return *extents;
            if (deadline.hasExpired()) return std::nullopt;
        }
    }
    // Runs an action of a control, where the pointer may not reach it.
    ::testing::AssertionResult act(const AccessibleQuery& query, const QString& actionName)
    {
        const auto node = control(query);
        if (!node) return ::testing::AssertionFailure() << "no " << query.name.toStdString();
        const auto actions = tree->actionNames(*node);
        if (!actions || !actions->contains(actionName))
            return ::testing::AssertionFailure() << "its actions: " << actions.value_or(QStringList()).join(", ").toStdString();
        if (tree->doAction(*node, int(actions->indexOf(actionName))) != true) return ::testing::AssertionFailure() << "refused";
        return ::testing::AssertionSuccess();
    }

    bool clickOn(const AccessibleQuery& query)
    {
        const auto place = placeOf(query);
        if (!place) return false;
        user.click(place->center().x(), place->center().y());
        return true;
    }

    // Presses a button that opens a modal window until that window shows. On a loaded machine a
    // press that comes while the window is still settling can be lost, so the button is pressed
    // again while nothing shows (a press while the modal window shows goes nowhere).
    bool pressUntilShown(const AccessibleQuery& button, const AccessibleQuery& shown)
    {
        for (int press = 0; press < 3; ++press) {
            if (!clickOn(button)) return false;
            if (tree->waitFor(*application, shown, std::chrono::seconds(15))) return true;
        }
        return false;
    }
    // The toolbar's export button opens the save panel.
    bool openSavePanel() { return pressUntilShown({"Export", "button menu", "main"}, {"Export snapshot", "dialog"}); }
    void chord(std::initializer_list<std::uint32_t> modifiers, std::uint32_t key)
    {
        for (std::uint32_t modifier : modifiers) user.pressKey(modifier);
        user.tapKey(key);
        for (std::uint32_t modifier : modifiers) user.releaseKey(modifier);
        user.sync();
    }

    QImage preview()
    {
        const auto place = placeOf({"Preview"});
        return place ? windows.screenshot().copy(*place) : QImage();
    }
    // The preview's pixels once they have held still (renders come from the thread pool), after
    // they have first moved away from `unlike` if they do within a few seconds.
    QImage settledPreview(const QImage& unlike = {})
    {
        // Generous: with several programs rendering at once, a preview may queue behind others.
        using namespace std::chrono_literals;
        for (const QDeadlineTimer deadline(sanitizerScaled(20s).count()); !unlike.isNull() && !deadline.hasExpired();
             QThread::msleep(100))
            if (preview() != unlike) break;
        QImage last;
        int same = 0;
        for (const QDeadlineTimer deadline(sanitizerScaled(15s).count()); !deadline.hasExpired() && same < 3;
             QThread::msleep(150)) {
            const QImage now = preview();
            same = now == last ? same + 1 : 0;
            last = now;
        }
        return same >= 3 ? last : QImage();
    }
    // Whether the preview comes to show exactly these pixels.
    bool previewBecomes(const QImage& expected)
    {
        for (const QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(100))
            if (preview() == expected) return true;
        return false;
    }

    // The look stored in the package of the picture document, as the program saved it.
    std::optional<SnapshotSettings> savedPictureSettings() const
    {
        std::optional<SnapshotSettings> saved;
        forEachSavedDocument([&](CorvaneDocument& document) {
            if (document.contentData().contentType == ContentType::image) saved = document.snapshotSettings();
        });
        return saved;
    }

    testing::X11TestInput user{display.name().toStdString()};
    std::optional<AccessibleTree> tree;
    std::optional<AccessibleNode> application;
};

} // namespace corvane::testing
