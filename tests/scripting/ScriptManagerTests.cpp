/*
 * Puts the store of scripted snapshots and settings objects through inserts and removals, both
 * directly and through a ModelScriptingBackend that reaches the same lists by id. Refused calls
 * are followed by a look at the two ordered lists, which must be as they were before. Removing a
 * snapshot takes a documents manager, because a saved snapshot has a package there that goes with
 * its entry. A settings object can be held by the list and by a snapshot at once, so leaving one
 * does not take it from the other.
 */
#include "Corvane/scripting/ScriptManager.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/scripting/CRVDocument.h"
#include "Corvane/scripting/CRVSettings.h"
#include "Corvane/scripting/ModelScriptingBackend.h"
#include "tests/scripting/ScriptingFixtures.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Error = AppleScriptError::Error;

TEST(ScriptManagerTest, ElementsAreInsertedWhereAskedAndIndicesOutsideTheListsAreRefused)
{
    ScriptManager store;
    EXPECT_TRUE(store.documents().empty());
    EXPECT_TRUE(store.settings().empty());

    auto first = std::make_shared<CRVSettings>();
    auto second = std::make_shared<CRVSettings>();
    ASSERT_TRUE(store.insertSettings(first, 0));
    // Both go in at index 0, so the second insert pushes the first object to index 1 and the list
    // reads second, first.
    ASSERT_TRUE(store.insertSettings(second, 0));
    EXPECT_EQ(store.settings(), (std::vector{second, first}));
    // With 2 objects listed, index 2 still appends, so 3 is the first index refused.
    EXPECT_EQ(store.insertSettings(std::make_shared<CRVSettings>(), 3).error(),
              (AppleScriptError{Error::notFound, "The index 3 is past the end of the list, which holds 2 scripted "
                                                 "settings objects: an index goes from 0 to 2."}));

    auto snapshot = std::make_shared<CRVDocument>();
    EXPECT_EQ(store.insertDocument(snapshot, 1).error(),
              (AppleScriptError{Error::notFound, "The index 1 is past the end of the list, which holds 0 scripted "
                                                 "snapshots: an index goes from 0 to 0."}));
    ASSERT_TRUE(store.insertDocument(snapshot, 0));

    testing::TemporaryDocuments documents;
    // Removing needs an element that exists, so its bound is one lower than for inserting: index 1
    // is refused with 1 document listed, and index 2 with 2 settings objects.
    EXPECT_EQ(store.removeDocument(1, documents.manager).error().error, Error::notFound);
    EXPECT_EQ(store.removeSettings(2).error().error, Error::notFound);
    EXPECT_EQ(store.documents().size(), 1u);
    EXPECT_EQ(store.settings().size(), 2u);
}

// A script makes an object where it asks in the list, and lists a settings object that is no
// element (a snapshot's own, or one taken off the list that a snapshot still holds), once.
TEST(ScriptManagerTest, ScriptsMakeObjectsWhereTheyAskAndListExistingSettings)
{
    ScriptManager store;
    ModelScriptingBackend backend(store, ScriptingServices{}, nullptr);
    // The list grows as last, then first and last, and index 1 then puts the third one between
    // them.
    const QUuid last = *backend.makeSnapshot(0);
    const QUuid first = *backend.makeSnapshot(0);
    const QUuid middle = *backend.makeSnapshot(1);
    EXPECT_EQ(backend.orderedSnapshots(), (QList{first, middle, last}));
    EXPECT_EQ(backend.makeSnapshot(4).error().error, Error::notFound);
    EXPECT_EQ(store.documents().size(), 3u) << "nothing made past the end";

    const QUuid made = *backend.makeSettings(0);
    const QUuid before = *backend.makeSettings(0);
    EXPECT_EQ(backend.orderedSettings(), (QList{before, made}));
    EXPECT_EQ(backend.makeSettings(3).error().error, Error::notFound);

    // This id belongs to an object that is in no list yet, but the backend can still find it
    // through the snapshot that holds it.
    const QUuid own = *backend.snapshotSettings(middle);
    EXPECT_EQ(backend.insertSettings(own, 3).error(),
              (AppleScriptError{Error::notFound, "The index 3 is past the end of the list, which holds 2 scripted "
                                                 "settings objects: an index goes from 0 to 2."}));
    EXPECT_EQ(backend.makeSnapshot(5).error().errorString,
              "The index 5 is past the end of the list, which holds 3 scripted snapshots: an index goes from 0 to 3.");
    ASSERT_TRUE(backend.insertSettings(own, 1));
    EXPECT_EQ(backend.orderedSettings(), (QList{before, own, made}));
    EXPECT_EQ(backend.snapshotSettings(middle), own) << "still the snapshot's own";
    // A second listing is Error::invalid, while an id that names no settings object at all is
    // Error::notFound. A script can tell the two apart.
    EXPECT_EQ(backend.insertSettings(own, 0).error().error, Error::invalid);
    EXPECT_EQ(backend.insertSettings(QUuid::createUuid(), 0).error().error, Error::notFound);
    EXPECT_EQ(backend.insertSettings(first, 0).error().error, Error::notFound) << "a snapshot is no settings";

    // Taken off the list, a snapshot's settings are still its own, and can be listed again.
    ASSERT_TRUE(backend.setSnapshotSettings(first, made));
    ASSERT_TRUE(backend.deleteSettings(made));
    EXPECT_EQ(backend.orderedSettings(), (QList{before, own}));
    ASSERT_TRUE(backend.insertSettings(made, 2));
    EXPECT_EQ(backend.orderedSettings(), (QList{before, own, made}));
}

TEST(ScriptManagerTest, RemovingASnapshotDeletesItsSavedDocumentAndLeavesOthersAlone)
{
    testing::TemporaryDocuments documents;
    ScriptManager store;
    auto unsaved = std::make_shared<CRVDocument>();
    auto saved = std::make_shared<CRVDocument>();
    ASSERT_TRUE(store.insertDocument(unsaved, 0));
    ASSERT_TRUE(store.insertDocument(saved, 1));
    // Only the second snapshot is saved, so the two removals below take different routes: one has
    // nothing on disk to delete, the other has a package.
    ASSERT_TRUE(saved->save(documents.manager));
    ASSERT_EQ(documents.packages().size(), 1u);

    // Never saved: only the entry goes.
    ASSERT_TRUE(store.removeDocument(0, documents.manager));
    EXPECT_EQ(store.documents(), std::vector{saved});
    EXPECT_EQ(documents.manager.documents().size(), 1u);
    EXPECT_EQ(documents.packages().size(), 1u);

    // The saved snapshot has moved from index 1 to index 0, so the same call now removes it. The
    // manager's entry and the package on disk must both go.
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
    // This compares pointers: the snapshot must hold the very same object, not an equal copy.
    EXPECT_EQ(snapshot->settings(), settings);
    EXPECT_EQ(store.documents(), std::vector{snapshot});
}

// The store keeps a bounded number of objects of each kind: past it, each way a script makes or
// lists one is refused with the reason and adds nothing, and a delete makes room again. Empty
// snapshots, which have no content to reload, log nothing.
TEST(ScriptManagerTest, ObjectsPastTheBoundAreRefusedWithTheReason)
{
    testing::CapturedLog log;
    testing::TemporaryDocuments documents;
    // The bound counts each kind by itself, so 2 snapshots and 2 settings objects fit side by side
    // in this store.
    ScriptManager store(2);
    ScriptingServices services;
    services.documents = [&]() -> DocumentsManager& { return documents.manager; };
    ModelScriptingBackend backend(store, services, nullptr);
    const AppleScriptError snapshotsFull{
        Error::unableToProcess, "Scripts hold 2 scripted snapshots, the most that Corvane keeps. Delete some first."};
    const AppleScriptError settingsFull{
        Error::unableToProcess,
        "Scripts hold 2 scripted settings objects, the most that Corvane keeps. Delete some first."};

    const QUuid first = *backend.makeSnapshot(0);
    ASSERT_TRUE(backend.makeSnapshot(1));
    EXPECT_EQ(backend.makeSnapshot(0).error(), snapshotsFull);
    std::optional<ScriptResult<QUuid>> snapped;
    // No event loop runs before the assertion below, so a refused snap must call its completion
    // before it returns.
    backend.snap({{"Text", "print(1)"}}, [&](ScriptResult<QUuid> made) { snapped = made; });
    ASSERT_TRUE(snapped);
    EXPECT_EQ(snapped->error(), snapshotsFull);
    EXPECT_EQ(store.documents().size(), 2u);
    ASSERT_TRUE(backend.deleteSnapshot(first));
    EXPECT_TRUE(backend.makeSnapshot(0));

    const QUuid look = *backend.makeSettings(0);
    // A snapshot's own settings object does not count against the bound until it is listed. The
    // list holds only one object here, and the next makeSettings fills it.
    const QUuid own = *backend.snapshotSettings(backend.orderedSnapshots().front());
    ASSERT_TRUE(backend.makeSettings(0));
    // Index 2 would be valid for a list of 2, so this refusal can only come from the bound.
    EXPECT_EQ(backend.makeSettings(2).error(), settingsFull);
    EXPECT_EQ(backend.insertSettings(own, 0).error(), settingsFull);
    EXPECT_EQ(store.settings().size(), 2u);
    ASSERT_TRUE(backend.deleteSettings(look));
    EXPECT_TRUE(backend.insertSettings(own, 0));

    EXPECT_EQ(log.errors(), std::vector<std::string>{});
}

} // namespace
} // namespace corvane
