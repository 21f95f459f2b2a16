#include "Corvane/scripting/ScriptManager.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/scripting/CRVDocument.h"
#include "Corvane/scripting/CRVSettings.h"
#include "tests/scripting/ScriptingFixtures.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Error = AppleScriptError::Error;

TEST(ScriptManagerTest, OnlyTheTwoElementKeysAreHandledExactly)
{
    const struct {
        const char* key;
        bool handled;
    } cases[] = {{"orderedSnapshots", true}, {"orderedSettings", true}, {"OrderedSnapshots", false},
                 {"snapshots", false},       {"orderedSettings ", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(ScriptManager::handlesKey(QString::fromLatin1(c.key)), c.handled) << c.key;
}

TEST(ScriptManagerTest, ElementsAreInsertedWhereAskedAndIndicesOutsideTheListsAreRefused)
{
    ScriptManager store;
    EXPECT_TRUE(store.documents().empty());
    EXPECT_TRUE(store.settings().empty());

    auto first = std::make_shared<CRVSettings>();
    auto second = std::make_shared<CRVSettings>();
    ASSERT_TRUE(store.insertSettings(first, 0));
    ASSERT_TRUE(store.insertSettings(second, 0));
    EXPECT_EQ(store.settings(), (std::vector{second, first}));
    EXPECT_EQ(store.insertSettings(std::make_shared<CRVSettings>(), 3).error().error, Error::notFound);

    auto snapshot = std::make_shared<CRVDocument>();
    EXPECT_EQ(store.insertDocument(snapshot, 1).error().error, Error::notFound);
    ASSERT_TRUE(store.insertDocument(snapshot, 0));

    testing::TemporaryDocuments documents;
    EXPECT_EQ(store.removeDocument(1, documents.manager).error().error, Error::notFound);
    EXPECT_EQ(store.removeSettings(2).error().error, Error::notFound);
    EXPECT_EQ(store.documents().size(), 1u);
    EXPECT_EQ(store.settings().size(), 2u);
}

TEST(ScriptManagerTest, RemovingASnapshotDeletesItsSavedDocumentAndLeavesOthersAlone)
{
    testing::TemporaryDocuments documents;
    ScriptManager store;
    auto unsaved = std::make_shared<CRVDocument>();
    auto saved = std::make_shared<CRVDocument>();
    ASSERT_TRUE(store.insertDocument(unsaved, 0));
    ASSERT_TRUE(store.insertDocument(saved, 1));
    ASSERT_TRUE(saved->save(documents.manager));
    ASSERT_EQ(documents.packages().size(), 1u);

    // Never saved: only the entry goes.
    ASSERT_TRUE(store.removeDocument(0, documents.manager));
    EXPECT_EQ(store.documents(), std::vector{saved});
    EXPECT_EQ(documents.manager.documents().size(), 1u);
    EXPECT_EQ(documents.packages().size(), 1u);

    ASSERT_TRUE(store.removeDocument(0, documents.manager));
    EXPECT_TRUE(store.documents().empty());
    EXPECT_TRUE(documents.manager.documents().empty());
    EXPECT_TRUE(documents.packages().empty());
}

TEST(ScriptManagerTest, RemovingASettingsObjectLeavesTheSnapshotsThatHoldIt)
{
    ScriptManager store;
    auto settings = std::make_shared<CRVSettings>();
    auto snapshot = std::make_shared<CRVDocument>();
    snapshot->setSettings(settings);
    ASSERT_TRUE(store.insertSettings(settings, 0));
    ASSERT_TRUE(store.insertDocument(snapshot, 0));

    ASSERT_TRUE(store.removeSettings(0));
    EXPECT_TRUE(store.settings().empty());
    EXPECT_EQ(snapshot->settings(), settings);
    EXPECT_EQ(store.documents(), std::vector{snapshot});
}

} // namespace
} // namespace corvane
