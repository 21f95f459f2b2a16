#include "Corvane/app/QuitSaving.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/PresentedErrors.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The menu's quit writes what is not on disk; when that fails the person is told and chooses, and
// staying is what closing the box means.
TEST(QuitSavingTest, AChangeThatCannotBeWrittenIsToldAndThePersonChooses)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path root = folder.path().toStdString();
    std::ofstream(root / "in the way") << "a file where the package's folder goes";

    const struct {
        const char* name;
        fs::path package;
        std::optional<QString> pressed; // none: no box is expected
        bool quits;
    } cases[] = {
        {"written", root / "Written.corvaneSnapshot", std::nullopt, true},
        {"stay", root / "in the way" / "Stuck.corvaneSnapshot", QStringLiteral("Cancel"), false},
        {"quit anyway", root / "in the way" / "Stuck.corvaneSnapshot", QStringLiteral("Quit Anyway"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::PresentedErrors presented;
        testing::CapturedLog log(wren::LogLevel::error);
        MainViewController editor;
        auto document = std::make_shared<CorvaneDocument>();
        document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
        (void)document->setContent(QStringLiteral("unsaved"));
        document->setDocumentUrl(c.package);
        editor.showDocument(document, false);

        QString message, informative;
        int boxes = 0;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            ++boxes;
            message = box->text();
            informative = box->informativeText();
            for (QAbstractButton* button : box->buttons())
                if (c.pressed && button->text() == *c.pressed) button->click();
        });
        answer.start(10);
        EXPECT_EQ(saveBeforeQuitOrAsk(editor), c.quits);
        answer.stop();

        EXPECT_EQ(boxes, c.pressed ? 1 : 0);
        EXPECT_EQ(document->hasUnsavedChanges(), c.pressed.has_value());
        if (c.pressed) {
            EXPECT_EQ(message, "Your changes to a document could not be saved.");
            EXPECT_TRUE(informative.endsWith("If you quit now, they are lost.")) << informative.toStdString();
            EXPECT_TRUE(log.containsError("saveBeforeQuit(limit:)"));
        }
        EXPECT_TRUE(presented.empty());
        document->setDocumentUrl(std::nullopt); // nothing more to write as the editor goes
    }
}

} // namespace
} // namespace corvane
