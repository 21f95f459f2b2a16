// A still made, exported and saved by script never opens the movie module: the module is only
// for movies, and loading it would make a script wait for the media libraries.
#include "Corvane/scripting/CRVDocument.h"
#include "Corvane/scripting/CRVSnapCommand.h"
#include "Corvane/scripting/ScriptManager.h"
#include "Corvane/scripting/ScriptingServices.h"
#include "CorvaneCore/movies/MovieModule.h"
#include "tests/scripting/ScriptingFixtures.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvane {
namespace {

constexpr const char* stillChildVariable = "CORVANE_SCRIPTED_STILL_CHILD";

TEST(ScriptedStillChild, SnapExportAndSaveLeaveTheMovieModuleClosed)
{
    if (qEnvironmentVariableIsEmpty(stillChildVariable)) GTEST_SKIP() << "run by ScriptedStillTest";
    ASSERT_EQ(movieModuleIfOpened(), nullptr);
    QTemporaryDir folder;
    testing::TemporaryDocuments documents;
    ScriptManager store;
    const auto snapshot = CRVSnapCommand::perform({{"Text", "let still = 1"}}, ScriptSnapSources{}, store);
    ASSERT_TRUE(snapshot);
    ASSERT_TRUE((*snapshot)->exportTo({{"File", folder.filePath("still.png")}}));
    ASSERT_TRUE((*snapshot)->exportTo({{"File", folder.filePath("still.jpg")}, {"FileType", "jpeg"}}));
    ASSERT_TRUE((*snapshot)->save(documents.manager));
    EXPECT_EQ(movieModuleIfOpened(), nullptr);
    // Not for want of a module: it was there to be opened.
    EXPECT_TRUE(movieModule());
}

TEST(ScriptedStillTest, SnapExportAndSaveLeaveTheMovieModuleClosed)
{
    QProcess child;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(stillChildVariable, "1");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ScriptedStillChild.SnapExportAndSaveLeaveTheMovieModuleClosed"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
} // namespace corvane
