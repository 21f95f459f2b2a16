/*
 * Calls the scripting service over a private session bus, as another program would, with a fake
 * backend in place of the real store. A call goes from the client's connection through the bus to
 * the published objects and on to the fake, which records what reached it; the answer or the error
 * comes back the same way. Refusals are checked on both sides: the error name and text that the
 * caller gets, and the fake's records, which must show that nothing arrived or changed. A test
 * that waits for the store must keep its own thread's events running, because the answer is made
 * there.
 */
#include "Corvane/app/SingleInstance.h"
#include "Corvane/scripting/ScriptingBusService.h"
#include "Corvane/scripting/ScriptTextLimits.h"
#include "Corvane/scripting/ScriptingDefinition.h"
#include "tests/scripting/FakeScriptingBackend.h"
#include "tests/scripting/RawBusClient.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PrivateSessionBus.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace corvane::scriptingBusTests {
namespace {

// The names are spelled out here and not taken from the service's headers, so renaming the bus
// name, a path or an interface in the service makes these tests fail. Scripts rely on them in just
// this form.
constexpr const char* busName = "com.wrenfold.Corvane";
constexpr const char* root = "/com/wrenfold/Corvane";
constexpr const char* applicationInterface = "com.wrenfold.Corvane.Scripting";
constexpr const char* snapshotInterface = "com.wrenfold.Corvane.Scripting.Snapshot";
constexpr const char* settingsInterface = "com.wrenfold.Corvane.Scripting.Settings";
constexpr const char* propertiesInterface = "org.freedesktop.DBus.Properties";
// Generous: a message of tens of megabytes takes the bus and the service many seconds to pass and
// refuse on a loaded machine. An answer that never comes still fails the test.
constexpr int callTimeoutMs = 90000;

// The elements and attributes of the interface of that name, without comments or layout.
QStringList interfaceTokens(const QString& xml, const QString& name)
{
    QXmlStreamReader reader(xml);
    QStringList tokens;
    // 0 while outside the wanted interface; the interface's own element makes it 1, and its
    // children count up from there.
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // Elements outside the wanted interface are skipped without being counted. Their end
            // tags must not be counted either, which is why the branch below asks for a depth
            // above 0.
            if (depth == 0 && !(reader.name() == u"interface" && reader.attributes().value("name") == name)) continue;
            ++depth;
            QStringList attributes;
            for (const auto& attribute : reader.attributes())
                attributes << attribute.name().toString() + "=" + attribute.value().toString();
            // The order of attributes means nothing in XML, so two documents that differ only in
            // that order must give the same tokens.
            attributes.sort();
            tokens << "<" + reader.name().toString() + " " + attributes.join(' ');
        } else if (reader.isEndElement() && depth > 0) {
            // The end marks keep the nesting in a flat list. An interface A with one empty method
            // B gives "<interface name=A", "<method name=B", "/", "/", which differs from a list
            // where B follows A.
            tokens << "/";
            if (--depth == 0) break;
        }
    }
    // Only a syntax error fails here. An interface that is not found gives an empty list, so
    // callers must check for that themselves: two empty lists compare equal.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return tokens;
}

// The service as the program runs it: the single-instance object at the root path with
// org.freedesktop.Application, scripting joined to it, the fake store behind. The service lives on
// the test's thread, so the client's calls run this thread's events while they wait.
class ScriptingBusTest : public ::testing::Test {
protected:
    // The order matters: the instance claims the bus name first, then the scripting service joins
    // the object of that instance, and only then does the client connect. The client has a
    // connection of its own, so its calls pass through the bus.
    void SetUp() override
    {
        ASSERT_TRUE(bus.ready());
        const QDBusConnection connection = bus.connect();
        instance = std::make_unique<SingleInstance>(
            connection, SingleInstance::Handlers{.activate = [this] { ++activations; }, .open = {}});
        ASSERT_EQ(instance->claim(), SingleInstance::Role::first);
        scripting = std::make_unique<ScriptingBusService>(backend, connection);
        ASSERT_TRUE(scripting->publish(*instance));
        client = bus.connect();
    }

    QDBusMessage call(const QString& path, const QString& interface, const QString& member,
                      const QVariantList& arguments = {}, std::optional<QDBusConnection> from = {})
    {
        auto message = QDBusMessage::createMethodCall(busName, path, interface, member);
        message.setArguments(arguments);
        // BlockWithGui runs this thread's event loop during the wait. A plain blocking call would
        // stop the very thread that has to answer, and would end in the timeout.
        return from.value_or(client).call(message, QDBus::BlockWithGui, callTimeoutMs);
    }
    QDBusMessage command(const QString& member, const QVariantList& arguments = {})
    {
        return call(root, applicationInterface, member, arguments);
    }
    QDBusMessage get(const QString& path, const QString& interface, const QString& name)
    {
        return call(path, propertiesInterface, "Get", {interface, name});
    }
    QDBusMessage set(const QString& path, const QString& interface, const QString& name, const QVariant& value)
    {
        // Set takes its value as a variant, so it is wrapped in a QDBusVariant. Passed bare, the
        // value would give the call a different signature, which the service answers with
        // UnknownMethod.
        return call(path, propertiesInterface, "Set", {interface, name, QVariant::fromValue(QDBusVariant(value))});
    }
    // The value of a property that must be readable.
    QVariant value(const QString& path, const QString& interface, const QString& name)
    {
        // Get answers with a variant inside the reply, so the value is unwrapped twice. A failed
        // read is reported by the expectation and then gives an invalid QVariant; an ASSERT cannot
        // be used in a function that returns a value.
        const QDBusMessage reply = get(path, interface, name);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    QList<QDBusObjectPath> paths(const QString& property)
    {
        // An array of object paths arrives in Qt's still packed form, so qdbus_cast is needed to
        // turn it into a list.
        return qdbus_cast<QList<QDBusObjectPath>>(value(root, applicationInterface, property));
    }
    QString made(const char* member)
    {
        const QDBusMessage reply = command(member);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).value<QDBusObjectPath>().path();
    }
    // Puts the hyphens back that object paths leave out, in the groups of 8, 4, 4, 4 and 12 digits
    // that QUuid reads. So 6f1c2d3e4a5b4c6d8e7f90a1b2c3d4e5 becomes
    // 6f1c2d3e-4a5b-4c6d-8e7f-90a1b2c3d4e5. Used to look up in the fake what a path names.
    static QUuid idOf(const QString& path)
    {
        const QString hex = path.section('/', -1);
        return QUuid::fromString(hex.left(8) + "-" + hex.mid(8, 4) + "-" + hex.mid(12, 4) + "-" + hex.mid(16, 4) + "-" +
                                 hex.mid(20));
    }
    // The number is the script error's number and forms the end of the D-Bus error name: 4 gives
    // com.wrenfold.Corvane.ScriptError.E4. The text must match in full, as it is what a script's
    // user reads.
    static void expectFailure(const QDBusMessage& reply, int number, const QString& text)
    {
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), QString("com.wrenfold.Corvane.ScriptError.E%1").arg(number));
        EXPECT_EQ(reply.errorMessage(), text);
    }

    // Members are destroyed from the last to the first, so keep this order: the service goes
    // before the instance whose object it joined and before the backend it calls, and the bus goes
    // last.
    testing::PrivateSessionBus bus;
    testing::FakeScriptingBackend backend;
    int activations = 0;
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<ScriptingBusService> scripting;
    // QDBusConnection has no default constructor, so this starts as an unconnected one that SetUp
    // replaces.
    QDBusConnection client{QString()};
};

TEST_F(ScriptingBusTest, ApplicationCommandsReachTheStoreOrAreRefused)
{
    const QDBusMessage themes = command("List", {"themes list"});
    ASSERT_EQ(themes.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(themes.arguments().value(0).toStringList(), (QStringList{"dracula", "xcode"}));
    // The names of lists are matched exactly, capitals included. A list that is not known gives an
    // empty answer and no error.
    const QDBusMessage other = command("List", {"Themes List"});
    ASSERT_EQ(other.type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(other.arguments().value(0).toStringList().isEmpty());

    EXPECT_EQ(command("Quit").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(command("HideSidebar").type(), QDBusMessage::ReplyMessage);
    // The fake only notes the two commands, so the service is still there for the calls that
    // follow. Open and Print are refused below and must not be carried out.
    EXPECT_EQ(backend.commands, (std::vector<QString>{"quit", "hideSidebar"}));
    for (const char* refused : {"Open", "Print"}) expectFailure(command(refused), 6, "Operation not permitted");

    // org.freedesktop.Application is still served at the same object.
    EXPECT_EQ(call(root, "org.freedesktop.Application", "Activate", {QVariantMap()}).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(activations, 1);
}

// The application's two element lists are its only properties, named exactly.
TEST_F(ScriptingBusTest, OnlyTheTwoElementListsAreApplicationPropertiesNamedExactly)
{
    EXPECT_TRUE(paths("OrderedSnapshots").isEmpty());
    EXPECT_TRUE(paths("OrderedSettings").isEmpty());
    // Near misses: a small first letter, a name without "Ordered", a space at the end, and no
    // name. None of them may be mended into a name that exists.
    for (const char* name : {"orderedSnapshots", "orderedSettings", "Snapshots", "OrderedSettings ", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(get(root, applicationInterface, name).errorName(), "org.freedesktop.DBus.Error.UnknownProperty");
    }
    // All at once, in their turn like the commands; none can be set; the object's other interface
    // has none.
    const QString made = this->made("MakeSettings");
    const QDBusMessage all = call(root, propertiesInterface, "GetAll", {applicationInterface});
    ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage) << all.errorMessage().toStdString();
    const auto values = qdbus_cast<QVariantMap>(all.arguments().value(0));
    EXPECT_EQ(values.keys(), (QStringList{"OrderedSettings", "OrderedSnapshots"}));
    EXPECT_EQ(qdbus_cast<QList<QDBusObjectPath>>(values.value("OrderedSettings")), QList{QDBusObjectPath(made)});
    // The value has the right type for the property, so the error can only be about writing to it.
    EXPECT_EQ(set(root, applicationInterface, "OrderedSettings", QVariant::fromValue(QList<QDBusObjectPath>{}))
                  .errorName(),
              "org.freedesktop.DBus.Error.PropertyReadOnly");
    // Three answers are kept apart here: GetAll on a known interface without properties gives an
    // empty map, Get on it gives UnknownProperty, and an interface the object does not have gives
    // UnknownInterface.
    const QDBusMessage none = call(root, propertiesInterface, "GetAll", {"org.freedesktop.Application"});
    ASSERT_EQ(none.type(), QDBusMessage::ReplyMessage) << none.errorMessage().toStdString();
    EXPECT_TRUE(qdbus_cast<QVariantMap>(none.arguments().value(0)).isEmpty());
    EXPECT_EQ(get(root, "org.freedesktop.Application", "Name").errorName(),
              "org.freedesktop.DBus.Error.UnknownProperty");
    EXPECT_EQ(get(root, "org.example.None", "Name").errorName(), "org.freedesktop.DBus.Error.UnknownInterface");
}

TEST_F(ScriptingBusTest, MadeObjectsAreElementsInOrderUntilDeleted)
{
    const QString first = made("MakeSnapshot");
    const QString second = made("MakeSnapshot");
    const QString settings = made("MakeSettings");
    EXPECT_TRUE(first.startsWith("/com/wrenfold/Corvane/Snapshot/"));
    EXPECT_TRUE(settings.startsWith("/com/wrenfold/Corvane/Settings/"));
    EXPECT_EQ(paths("OrderedSnapshots"), (QList<QDBusObjectPath>{QDBusObjectPath(first), QDBusObjectPath(second)}));
    EXPECT_EQ(paths("OrderedSettings"), QList<QDBusObjectPath>{QDBusObjectPath(settings)});

    EXPECT_EQ(command("Delete", {QVariant::fromValue(QDBusObjectPath(first))}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(command("Delete", {QVariant::fromValue(QDBusObjectPath(settings))}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(paths("OrderedSnapshots"), QList<QDBusObjectPath>{QDBusObjectPath(second)});
    EXPECT_TRUE(paths("OrderedSettings").isEmpty());

    // Two deleted objects, the application itself and the folder of a kind. None of them names a
    // scripted object, so a second Delete is refused and does no harm to the remaining snapshot.
    for (const QString& gone : {first, settings, QString(root), QString("/com/wrenfold/Corvane/Snapshot")})
        expectFailure(command("Delete", {QVariant::fromValue(QDBusObjectPath(gone))}), 4, "Object not found");
    // The path of a deleted object still gets the scripting error E4, not the bus library's
    // UnknownObject, because the service answers for whatever path lies below its own.
    expectFailure(get(first, snapshotInterface, "Name"), 4, "Object not found");
    expectFailure(call(first, snapshotInterface, "Save"), 4, "Object not found");
}

TEST_F(ScriptingBusTest, ObjectsAreMadeAtAnIndexAndSettingsAreListedWhereAsked)
{
    const QString last = made("MakeSnapshot");
    // The index is unsigned on the bus, hence 0u; a plain int would be sent as another D-Bus type.
    const QDBusMessage first = command("MakeSnapshotAt", {0u});
    ASSERT_EQ(first.type(), QDBusMessage::ReplyMessage) << first.errorMessage().toStdString();
    const auto madeFirst = first.arguments().value(0).value<QDBusObjectPath>();
    EXPECT_EQ(paths("OrderedSnapshots"), (QList{madeFirst, QDBusObjectPath(last)}));
    // Two snapshots are listed, so index 2 would append and 3 is refused. The settings list is
    // still empty, so there even 1 is past the end. The sizes checked next show that a refused
    // call leaves no object behind.
    expectFailure(command("MakeSnapshotAt", {3u}), 4, "Object not found");
    expectFailure(command("MakeSettingsAt", {1u}), 4, "Object not found");
    EXPECT_EQ(backend.snapshotOrder.size(), 2);
    EXPECT_TRUE(backend.settingsOrder.isEmpty());

    const QString listed = made("MakeSettings");
    // Reading the property gives the path of the snapshot's own settings object, which is not in
    // the list until it is inserted below.
    const QString own = value(last, snapshotInterface, "Settings").value<QDBusObjectPath>().path();
    const auto insert = [&](const QString& settings, uint index) {
        return command("InsertSettings", {QVariant::fromValue(QDBusObjectPath(settings)), index});
    };
    EXPECT_EQ(insert(own, 0).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(paths("OrderedSettings"), (QList{QDBusObjectPath(own), QDBusObjectPath(listed)}));
    // Listed twice is an invalid command. A snapshot's path, and a well-formed path with an id
    // that nobody has, are objects not found.
    expectFailure(insert(own, 0), 1, "Invalid command");
    expectFailure(insert(last, 0), 4, "Object not found");
    expectFailure(insert("/com/wrenfold/Corvane/Settings/" + QUuid::createUuid().toString(QUuid::Id128), 0), 4,
                  "Object not found");
    EXPECT_EQ(backend.settingsOrder.size(), 2);
}

TEST_F(ScriptingBusTest, SnapAnswersTheNewSnapshotOrObjectNotFound)
{
    const QDBusMessage reply = command("Snap", {QVariantMap{{"Text", "int x;"}, {"Unknown", 5}}});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const QString snapshot = reply.arguments().value(0).value<QDBusObjectPath>().path();
    EXPECT_EQ(paths("OrderedSnapshots"), QList<QDBusObjectPath>{QDBusObjectPath(snapshot)});
    // The text of the Snap became the content of the new snapshot, and the argument named
    // "Unknown" did not stop the command.
    EXPECT_EQ(backend.snapshots.value(idOf(snapshot)).content, QVariant("int x;"));

    // The arguments reach the store as given; its failure reaches the caller.
    expectFailure(command("Snap", {QVariantMap{{"ScreenName", 7}, {"WindowId", "12"}}}), 4, "Object not found");
    // Both calls reached the fake, the failed one too: the service does not judge by itself
    // whether the arguments describe something to snap.
    ASSERT_EQ(backend.snaps.size(), 2u);
    // ScreenName was sent as a number and must stay one, with no conversion to text on the way.
    EXPECT_EQ(backend.snaps[1], (ScriptArguments{{"ScreenName", 7}, {"WindowId", "12"}}));
    expectFailure(command("Snap", {QVariantMap()}), 4, "Object not found");
}

TEST_F(ScriptingBusTest, SnapshotPropertiesReadAndWrite)
{
    const QString snapshot = made("MakeSnapshot");
    const QString other = made("MakeSettings");
    EXPECT_EQ(value(snapshot, snapshotInterface, "Id"), scriptObjectIdText(idOf(snapshot)));
    EXPECT_EQ(value(snapshot, snapshotInterface, "Name"), "Corvane Snapshot");
    EXPECT_EQ(set(snapshot, snapshotInterface, "Name", "Release notes").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(value(snapshot, snapshotInterface, "Name"), "Release notes");

    // Its own settings object answers at its path, though it is no element of the application.
    const QString own = value(snapshot, snapshotInterface, "Settings").value<QDBusObjectPath>().path();
    EXPECT_EQ(value(own, settingsInterface, "Name"), "Corvane Settings");
    // Only the object made with MakeSettings is listed. The snapshot's own one answers at its path
    // without being an element.
    EXPECT_EQ(paths("OrderedSettings"), QList<QDBusObjectPath>{QDBusObjectPath(other)});
    EXPECT_EQ(set(snapshot, snapshotInterface, "Settings", QVariant::fromValue(QDBusObjectPath(other))).type(),
              QDBusMessage::ReplyMessage);
    // After the assignment the snapshot refers to the listed object itself, by its id.
    EXPECT_EQ(backend.snapshots.value(idOf(snapshot)).settings, idOf(other));

    const QDBusMessage all = call(snapshot, propertiesInterface, "GetAll", {snapshotInterface});
    ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage);
    // QVariantMap sorts its keys, so this is alphabetical order and says nothing about the order
    // on the bus.
    EXPECT_EQ(qdbus_cast<QVariantMap>(all.arguments().value(0)).keys(), (QStringList{"Id", "Name", "Settings"}));

    struct Refusal {
        const char* what;
        QDBusMessage reply;
        QString errorName;
    };
    // The calls are sent while this list is being built, so all of the replies are in before the
    // first one is compared. Errors about the value of a property carry a scripting name; errors
    // about the property or interface itself carry the standard D-Bus names.
    const std::vector<Refusal> refusals{
        {"settings that are no object",
         set(snapshot, snapshotInterface, "Settings", QVariant::fromValue(QDBusObjectPath("/no/such"))),
         "com.wrenfold.Corvane.ScriptError.E4"},
        {"a snapshot given as settings",
         set(snapshot, snapshotInterface, "Settings", QVariant::fromValue(QDBusObjectPath(snapshot))),
         "com.wrenfold.Corvane.ScriptError.E4"},
        {"settings given as text", set(snapshot, snapshotInterface, "Settings", other),
         "com.wrenfold.Corvane.ScriptError.E1"},
        {"a name that is no text", set(snapshot, snapshotInterface, "Name", 12), "com.wrenfold.Corvane.ScriptError.E1"},
        {"the id", set(snapshot, snapshotInterface, "Id", "0"), "org.freedesktop.DBus.Error.PropertyReadOnly"},
        {"an unknown property", get(snapshot, snapshotInterface, "StringValue"),
         "org.freedesktop.DBus.Error.UnknownProperty"},
        {"another interface", get(snapshot, settingsInterface, "Name"), "org.freedesktop.DBus.Error.UnknownInterface"},
        {"an unknown method", call(snapshot, snapshotInterface, "Delete"), "org.freedesktop.DBus.Error.UnknownMethod"},
    };
    for (const Refusal& refusal : refusals) EXPECT_EQ(refusal.reply.errorName(), refusal.errorName) << refusal.what;
    // The text is the path of a real settings object and is refused all the same: the value must
    // have the D-Bus type of an object path.
    expectFailure(set(snapshot, snapshotInterface, "Settings", other), 1,
                  "Settings takes the object path of a settings object.");
    // The name and the settings object assigned before are still there, so none of the refused
    // calls changed anything.
    EXPECT_EQ(value(snapshot, snapshotInterface, "Name"), "Release notes");
    EXPECT_EQ(backend.snapshots.value(idOf(snapshot)).settings, idOf(other));
}

TEST_F(ScriptingBusTest, SnapshotCommandsAnswerWithTheStoresOutcome)
{
    const QString snapshot = made("MakeSnapshot");
    EXPECT_EQ(call(snapshot, snapshotInterface, "Save").type(), QDBusMessage::ReplyMessage);
    // D-Bus lets a caller leave out the interface, and the command is then found by its name
    // alone.
    EXPECT_EQ(call(snapshot, "", "Select").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(backend.commands, (std::vector<QString>{"save", "select"}));

    const QDBusMessage exported = call(snapshot, snapshotInterface, "Export",
                                       {QVariantMap{{"File", "file:///tmp/a%20b.jpg"}, {"FileType", "jpeg"}}});
    EXPECT_EQ(exported.type(), QDBusMessage::ReplyMessage);
    ASSERT_EQ(backend.exports.size(), 1u);
    EXPECT_EQ(backend.exports[0].first, idOf(snapshot));
    // The file arrives as it was sent, with %20 still in it. The service does not turn the URL
    // into a path.
    EXPECT_EQ(backend.exports[0].second, (ScriptArguments{{"File", "file:///tmp/a%20b.jpg"}, {"FileType", "jpeg"}}));

    // Calls without the named arguments are no commands of these.
    expectFailure(call(snapshot, snapshotInterface, "Export", {"/tmp/a.png"}), 1, "Invalid command");
    // Save on a snapshot takes no argument at all, so the extra text makes it another call. It is
    // answered with the scripting error E1 and never reaches the fake, as with the Export above.
    expectFailure(call(snapshot, snapshotInterface, "Save", {"now"}), 1, "Invalid command");
    EXPECT_EQ(backend.exports.size(), 1u);

    // An error without a text of its own is sent with the standard text for its number. One that
    // has a text, as in the next case, is sent with that text.
    backend.nextOutcome = std::unexpected(AppleScriptError::Error::unableToProcess);
    expectFailure(call(snapshot, snapshotInterface, "Select"), 5, "Unable to process");
    backend.nextOutcome =
        std::unexpected(AppleScriptError(AppleScriptError::Error::unableToProcess, "The folder is read-only."));
    expectFailure(call(snapshot, snapshotInterface, "Export", {QVariantMap{{"File", "/tmp/a.png"}}}), 5,
                  "The folder is read-only.");
}

TEST_F(ScriptingBusTest, SettingsPropertiesAndCommands)
{
    const QString settings = made("MakeSettings");
    EXPECT_EQ(value(settings, settingsInterface, "StringValue"), "drawBackground=true");
    EXPECT_EQ(set(settings, settingsInterface, "StringValue", "drawLogo=false").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(value(settings, settingsInterface, "StringValue"), "drawLogo=false");
    // A string value that is no text is refused, with the reason.
    expectFailure(set(settings, settingsInterface, "StringValue", 3.5), 1, "StringValue takes a text.");
    expectFailure(set(settings, settingsInterface, "Name", 12), 1, "Name takes a text.");
    // The two refused values, a number for each property, must leave the earlier string value in
    // place.
    EXPECT_EQ(value(settings, settingsInterface, "StringValue"), "drawLogo=false");
    // So is one the look refuses, with the look's reason.
    backend.stringValueOutcome = std::unexpected(AppleScriptError(
        AppleScriptError::Error::unableToProcess, "The look would not fit a settings string of 262,144 characters."));
    expectFailure(set(settings, settingsInterface, "StringValue", "textFontName=Menlo"), 5,
                  "The look would not fit a settings string of 262,144 characters.");
    // Clears the refusal so that later writes go through again. The read that follows shows that
    // the refused text was not stored.
    backend.stringValueOutcome = {};
    EXPECT_EQ(value(settings, settingsInterface, "StringValue"), "drawLogo=false");
    EXPECT_EQ(set(settings, settingsInterface, "Name", "Mine").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(value(settings, settingsInterface, "Name"), "Mine");

    EXPECT_EQ(call(settings, settingsInterface, "Update", {QVariantMap{{"ThemeName", "dracula"}, {"GradientName", 4}}})
                  .type(),
              QDBusMessage::ReplyMessage);
    ASSERT_EQ(backend.updates.size(), 1u);
    // GradientName is a number here and reaches the store as one. Judging the type of an argument
    // is left to the store.
    EXPECT_EQ(backend.updates[0].second, (ScriptArguments{{"ThemeName", "dracula"}, {"GradientName", 4}}));
    backend.nextOutcome = std::unexpected(
        AppleScriptError(AppleScriptError::Error::malformedGradientSettings, "The stops are not closed."));
    expectFailure(
        call(settings, settingsInterface, "Update", {QVariantMap{{"Settings", "backgroundGradientSettings=x"}}}), 3,
        "The stops are not closed.");

    backend.nextOutcome =
        std::unexpected(AppleScriptError(AppleScriptError::Error::unableToProcess, "No such folder."));
    expectFailure(call(settings, settingsInterface, "Save", {QVariantMap()}), 5, "No such folder.");
    backend.nextOutcome = {};
    EXPECT_EQ(call(settings, settingsInterface, "Save", {QVariantMap{{"Name", "Preset"}}}).type(),
              QDBusMessage::ReplyMessage);
    // Two saves are recorded although the first one failed: a Save without a name is a well-formed
    // call, so the service passes it on and the store decides.
    ASSERT_EQ(backend.savedSettings.size(), 2u);
    EXPECT_EQ(backend.savedSettings[1], std::make_pair(idOf(settings), ScriptArguments{{"Name", "Preset"}}));
    expectFailure(call(settings, settingsInterface, "Save", {"Preset"}), 1, "Invalid command");
    expectFailure(call(settings, settingsInterface, "Update", {"ThemeName"}), 1, "Invalid command");
    EXPECT_EQ(backend.savedSettings.size(), 2u);
}

// A command sent to an object of the other kind, whichever interface names it, is an invalid
// command: it reaches neither object.
TEST_F(ScriptingBusTest, CommandsOfTheOtherKindAreInvalidCommands)
{
    const QString snapshot = made("MakeSnapshot");
    const QString settings = made("MakeSettings");
    // Holds what Export needs and what saving settings needs, so no case can be refused for a
    // missing argument. Only the kind of object is left as a reason.
    const QVariantList named{QVariantMap{{"File", "/tmp/a.png"}, {"Name", "Preset"}}};
    struct Case {
        QString path;
        QString interface;
        QString member;
        QVariantList arguments;
    };
    // Save exists for both kinds, which makes it the delicate one: the settings interface's Save
    // sent to a snapshot must not run the snapshot's own Save, nor the other way round.
    const std::vector<Case> cases{
        {snapshot, snapshotInterface, "Update", named}, {snapshot, "", "Update", named},
        {snapshot, settingsInterface, "Update", named}, {snapshot, settingsInterface, "Save", named},
        {settings, settingsInterface, "Select", {}},    {settings, "", "Export", named},
        {settings, snapshotInterface, "Export", named}, {settings, snapshotInterface, "Save", {}},
    };
    for (const Case& sent : cases) {
        // The section is the last but one element of the path, "Snapshot" or "Settings", so a
        // failure names the kind and not a random id.
        SCOPED_TRACE((sent.path.section('/', -2, -2) + " " + sent.interface + "." + sent.member).toStdString());
        expectFailure(call(sent.path, sent.interface, sent.member, sent.arguments), 1, "Invalid command");
    }
    EXPECT_TRUE(backend.commands.empty());
    EXPECT_TRUE(backend.updates.empty());
    EXPECT_TRUE(backend.exports.empty());
    EXPECT_TRUE(backend.savedSettings.empty());
}

TEST_F(ScriptingBusTest, PathsThatNameNoScriptedObjectAreObjectNotFound)
{
    const QString snapshot = made("MakeSnapshot");
    const QString hex = snapshot.section('/', -1);
    const QString missing = QUuid::createUuid().toString(QUuid::Id128);
    // An id that nobody has, text that is no id, a snapshot's id under the other kind, a path
    // below a real object, and the folder of a kind. The snapshot made above exists throughout, so
    // a loose match would find it and fail the test.
    for (const QString& path :
         QStringList{"/com/wrenfold/Corvane/Snapshot/" + missing, "/com/wrenfold/Corvane/Snapshot/nothex",
                     "/com/wrenfold/Corvane/Settings/" + hex, snapshot + "/deeper", "/com/wrenfold/Corvane/Snapshot"}) {
        SCOPED_TRACE(path.toStdString());
        expectFailure(call(path, snapshotInterface, "Save"), 4, "Object not found");
        // The path is judged before the interface: even with an interface that would not fit the
        // path's kind, the answer is that there is no object.
        expectFailure(get(path, settingsInterface, "Name"), 4, "Object not found");
    }
}

TEST_F(ScriptingBusTest, IntrospectionIsThePublishedDefinition)
{
    QFile source(QStringLiteral(CORVANE_FIXTURES_DIR "/../../Corvane/Resources/com.wrenfold.Corvane.Scripting.xml"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString published = QString::fromUtf8(source.readAll());
    // The definition built into the program must be the same text as the XML file in the source
    // tree, so a change to that file has to reach the program too.
    EXPECT_EQ(ScriptingDefinition::document(), published);

    const QString snapshot = made("MakeSnapshot");
    const QString settings = made("MakeSettings");
    const auto introspection = [&](const QString& path) {
        const QDBusMessage reply = call(path, "org.freedesktop.DBus.Introspectable", "Introspect");
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << path.toStdString();
        return reply.arguments().value(0).toString();
    };
    const QString rootXml = introspection(root);
    const QList<std::pair<QString, QString>> served{{applicationInterface, rootXml},
                                                    {snapshotInterface, introspection(snapshot)},
                                                    {settingsInterface, introspection(settings)}};
    for (const auto& [interface, xml] : served) {
        const QStringList expected = interfaceTokens(published, interface);
        // An interface that is not found gives no tokens, and two empty lists would pass as equal,
        // so the published one must have some content first.
        ASSERT_GT(expected.size(), 4) << interface.toStdString();
        EXPECT_EQ(interfaceTokens(xml, interface), expected) << interface.toStdString();
    }
    // The application's object carries another interface besides scripting, and its description
    // must not push that one out.
    EXPECT_FALSE(interfaceTokens(rootXml, "org.freedesktop.Application").isEmpty());
    for (const char* child : {"<node name=\"Snapshot\"/>", "<node name=\"Settings\"/>"})
        EXPECT_TRUE(rootXml.contains(child)) << rootXml.toStdString();
    // The folder of each kind names its living objects as child nodes, which lets a bus browser
    // walk from the root to a scripted object.
    EXPECT_TRUE(
        introspection("/com/wrenfold/Corvane/Snapshot").contains("<node name=\"" + snapshot.section('/', -1) + "\"/>"));
    EXPECT_TRUE(
        introspection("/com/wrenfold/Corvane/Settings").contains("<node name=\"" + settings.section('/', -1) + "\"/>"));
}

// A long command answers later; meanwhile the service answers everyone else, and the held answer
// may come from any thread.
TEST_F(ScriptingBusTest, ASlowCommandHoldsUpOnlyItsOwnCaller)
{
    const QString snapshot = made("MakeSnapshot");
    // From here on the fake keeps the completions of the long commands and does not call them
    // until it is told to.
    backend.holdLongCommands = true;
    auto exportCall = QDBusMessage::createMethodCall(busName, snapshot, snapshotInterface, "Export");
    exportCall << QVariantMap{{"File", "/tmp/slow.png"}};
    QDBusPendingCallWatcher exporting(client.asyncCall(exportCall, callTimeoutMs));
    auto snapCall = QDBusMessage::createMethodCall(busName, root, applicationInterface, "Snap");
    snapCall << QVariantMap{{"Text", "slow"}};
    QDBusPendingCallWatcher snapping(client.asyncCall(snapCall, callTimeoutMs));
    // A settings object's string value, read, read with the other properties and set, and its save.
    const QString settings = made("MakeSettings");
    // Written straight into the fake, so the held reads can be told apart from the default
    // "drawBackground=true".
    backend.settings[idOf(settings)].stringValue = "drawLogo=false";
    const auto property = [&](const QString& member, const QVariantList& arguments) {
        auto message = QDBusMessage::createMethodCall(busName, settings, propertiesInterface, member);
        message.setArguments(arguments);
        return client.asyncCall(message, callTimeoutMs);
    };
    QDBusPendingCallWatcher reading(property("Get", {settingsInterface, "StringValue"}));
    QDBusPendingCallWatcher readingAll(property("GetAll", {settingsInterface}));
    QDBusPendingCallWatcher setting(
        property("Set", {settingsInterface, "StringValue", QVariant::fromValue(QDBusVariant("drawLogo=true"))}));
    auto saveCall = QDBusMessage::createMethodCall(busName, settings, settingsInterface, "Save");
    saveCall << QVariantMap{{"Name", "Preset"}};
    QDBusPendingCallWatcher saving(client.asyncCall(saveCall, callTimeoutMs));
    // Export, Snap, Get, GetAll, Set and Save make six. All of them must have reached the fake
    // before going on; otherwise the check below that none has finished could pass merely because
    // they were still on their way.
    ASSERT_TRUE(testing::waitFor([&] { return backend.heldCount() == 6; }, callTimeoutMs));

    const QDBusConnection other = bus.connect();
    const QDBusMessage listed = call(root, applicationInterface, "List", {"themes list"}, other);
    EXPECT_EQ(listed.type(), QDBusMessage::ReplyMessage);
    // Asked by the same client that has six calls open, and on the same objects: neither the
    // connection nor the object is blocked by a held command.
    EXPECT_EQ(value(snapshot, snapshotInterface, "Name"), "Corvane Snapshot");
    EXPECT_EQ(value(settings, settingsInterface, "Name"), "Corvane Settings");
    for (const auto* held : {&exporting, &snapping, &reading, &readingAll, &setting, &saving})
        EXPECT_FALSE(held->isFinished());

    // Holding is switched off before the release, so that the read of StringValue further down is
    // answered at once.
    backend.holdLongCommands = false;
    backend.releaseHeld(true);
    ASSERT_TRUE(testing::waitFor(
        [&] {
            return std::ranges::all_of(std::initializer_list<const QDBusPendingCallWatcher*>{
                                           &exporting, &snapping, &reading, &readingAll, &setting, &saving},
                                       [](const auto* held) { return held->isFinished(); });
        },
        callTimeoutMs));
    // The read was sent before the write, so it gives the old value. The new one is read back
    // after both have finished.
    EXPECT_EQ(reading.reply().arguments().value(0).value<QDBusVariant>().variant(), "drawLogo=false");
    const auto all = qdbus_cast<QVariantMap>(readingAll.reply().arguments().value(0));
    EXPECT_EQ(all.value("StringValue"), "drawLogo=false");
    // GetAll had to wait for the string value, and its one answer still holds the other
    // properties.
    EXPECT_EQ(all.value("Name"), "Corvane Settings");
    EXPECT_FALSE(setting.isError()) << setting.error().message().toStdString();
    EXPECT_EQ(value(settings, settingsInterface, "StringValue"), "drawLogo=true");
    EXPECT_FALSE(saving.isError()) << saving.error().message().toStdString();
    EXPECT_FALSE(exporting.isError()) << exporting.error().message().toStdString();
    ASSERT_FALSE(snapping.isError()) << snapping.error().message().toStdString();
    EXPECT_TRUE(snapping.reply().arguments().value(0).value<QDBusObjectPath>().path().startsWith(
        "/com/wrenfold/Corvane/Snapshot/"));
}

// The adaptor stays with the application's object when the service goes; it must not reach the
// store any more, and the scripted objects' paths are withdrawn.
TEST_F(ScriptingBusTest, AWithdrawnServiceNoLongerReachesTheStore)
{
    const QString snapshot = made("MakeSnapshot");
    scripting.reset();
    // The application's object still has the scripting interface, so the command is understood and
    // refused with E5 instead of failing as an unknown method.
    expectFailure(command("List", {"themes list"}), 5, "Unable to process");
    expectFailure(command("MakeSnapshot"), 5, "Unable to process");
    // The scripted objects' paths are gone altogether, so here the bus library answers, not the
    // service.
    EXPECT_EQ(get(snapshot, snapshotInterface, "Name").errorName(), "org.freedesktop.DBus.Error.UnknownObject");
    EXPECT_TRUE(backend.listed.empty());
    // The one snapshot is the one made before the service went. The refused MakeSnapshot added
    // nothing.
    EXPECT_EQ(backend.snapshotOrder.size(), 1);
    EXPECT_EQ(call(root, "org.freedesktop.Application", "Activate", {QVariantMap()}).type(),
              QDBusMessage::ReplyMessage);
}

// A command that never answers (its completion dropped) still ends its caller's wait.
TEST_F(ScriptingBusTest, ADroppedCommandAnswersUnableToProcess)
{
    const QString snapshot = made("MakeSnapshot");
    backend.holdLongCommands = true;
    QDBusPendingCallWatcher saving(
        client.asyncCall(QDBusMessage::createMethodCall(busName, snapshot, snapshotInterface, "Save"), callTimeoutMs));
    // The drop must come after the fake has the completion; earlier there would be nothing to drop
    // and the caller would get no answer from it.
    ASSERT_TRUE(testing::waitFor([&] { return backend.heldCount() == 1; }, callTimeoutMs));
    // Capturing starts only now, so the count of one below covers what the drop logs and nothing
    // from before it.
    testing::CapturedLog log(wren::LogLevel::error);
    backend.dropHeld();
    ASSERT_TRUE(testing::waitFor([&] { return saving.isFinished(); }, callTimeoutMs));
    expectFailure(saving.reply(), 5, "The command Save ended without an answer.");
    EXPECT_EQ(log.errors().size(), 1u) << "the log says so too";
}

TEST_F(ScriptingBusTest, HostileInputIsAnsweredAndTheServiceGoesOn)
{
    // Ten MiB on the bus, since each x takes one byte in UTF-8. This is far past the limit for a
    // command name but small enough for the bus to deliver, so the service itself has to refuse
    // it.
    const QString huge(10 * 1024 * 1024, u'x');
    expectFailure(command("List", {huge}), 5, "The command name is longer than 4,096 characters.");
    EXPECT_TRUE(backend.listed.empty());

    const QString settings = made("MakeSettings");
    expectFailure(set(settings, settingsInterface, "StringValue", huge), 5,
                  "StringValue is longer than 262,144 characters.");
    EXPECT_EQ(value(settings, settingsInterface, "StringValue"), "drawBackground=true");

    // Odd numbers go through as they are. The list of doubles and the nested map arrive as packed
    // containers, which the model is not given: their names stay and their values are invalid.
    const QVariantMap numbers{{"ScreenName", std::nan("")},
                              {"WindowId", std::numeric_limits<double>::infinity()},
                              {"WindowName", std::numeric_limits<qint64>::min()},
                              {"ProcessName", QVariant::fromValue(QList<double>{1e308, -0.0})},
                              {"Text", QVariantMap{{"nested", QVariantMap{{"deeper", std::nan("")}}}}}};
    const QDBusMessage snapped = command("Snap", {numbers});
    ASSERT_EQ(snapped.type(), QDBusMessage::ReplyMessage) << snapped.errorMessage().toStdString();
    // A reference into the fake's record; it holds only until the next Snap adds to that vector.
    const ScriptArguments& given = backend.snaps.back();
    EXPECT_TRUE(std::isnan(given.value("ScreenName").toDouble()));
    EXPECT_EQ(given.value("WindowName"), std::numeric_limits<qint64>::min());
    EXPECT_FALSE(given.value("ProcessName").isValid());
    EXPECT_FALSE(given.value("Text").isValid());

    const QString snapshot = snapped.arguments().value(0).value<QDBusObjectPath>().path();
    // One argument too few for Get, and a value that is no variant for Set. Neither matches a
    // method of the Properties interface, so the error is UnknownMethod and the property is not
    // touched.
    EXPECT_EQ(call(snapshot, propertiesInterface, "Get", {snapshotInterface}).errorName(),
              "org.freedesktop.DBus.Error.UnknownMethod");
    EXPECT_EQ(call(snapshot, propertiesInterface, "Set", {snapshotInterface, "Name", "not a variant"}).errorName(),
              "org.freedesktop.DBus.Error.UnknownMethod");
    EXPECT_EQ(command("List", {1}).type(), QDBusMessage::ErrorMessage);

    // A good answer after all this shows that the service is still running.
    EXPECT_EQ(command("List", {"gradients list"}).arguments().value(0).toStringList(),
              (QStringList{"Sunset", "Ocean"}));
}

// Every text a script passes has its limit, and a text past it is refused before the store sees
// it. A message larger than libdbus reads ahead (63 MiB), released on the GUI thread, once stopped
// the connection reading for good: the bus must go on answering after it.
TEST_F(ScriptingBusTest, TextsPastTheirLimitsAreRefusedAndTheBusGoesOn)
{
    const QString settings = made("MakeSettings");
    const QString snapshot = made("MakeSnapshot");
    // Both texts are one character past their limit. The sizes come from the constants, but the
    // expected messages below spell out the numbers, so changing a limit means changing those
    // messages too.
    const QString longName(scriptTextLimits::name + 1, u'n');
    const QString longString(scriptTextLimits::settingsString + 1, u's');
    struct Case {
        const char* what;
        // Each call is made only when its turn comes. That keeps its failures under its own trace
        // and lets the 70 MiB message be built no earlier than needed.
        std::function<QDBusMessage()> send;
        const char* text;
    };
    const auto settingsCommand = [&](const char* member, const QVariantMap& arguments) {
        return call(settings, settingsInterface, member, {arguments});
    };
    const auto snap = [&](const QVariantMap& arguments) { return command("Snap", {arguments}); };
    // Builds the given number of short arguments named "0", "1" and so on. The names mean nothing
    // to a command, but they count towards the limit.
    const auto names = [](qsizetype count) {
        QVariantMap arguments;
        for (qsizetype i = 0; i < count; ++i) arguments.insert(QString::number(i), "x");
        return arguments;
    };
    // The list of titles has two texts of 3,000 characters, each within the limit of 4,096.
    // Together they make 6,000, so a list is measured as a whole. The 70 MiB value is the one that
    // is larger than libdbus reads ahead.
    const std::vector<Case> cases{
        {"name", [&] { return set(snapshot, snapshotInterface, "Name", longName); },
         "Name is longer than 4,096 characters."},
        {"string value", [&] { return set(settings, settingsInterface, "StringValue", longString); },
         "StringValue is longer than 262,144 characters."},
        {"settings argument", [&] { return settingsCommand("Update", {{"Settings", longString}}); },
         "The argument \"Settings\" is longer than 262,144 characters."},
        {"theme name", [&] { return settingsCommand("Update", {{"ThemeName", longName}}); },
         "The argument \"ThemeName\" is longer than 4,096 characters."},
        {"preset name", [&] { return settingsCommand("Save", {{"Name", longName}}); },
         "The argument \"Name\" is longer than 4,096 characters."},
        {"export file",
         [&] { return call(snapshot, snapshotInterface, "Export", {QVariantMap{{"File", "/" + longName}}}); },
         "The argument \"File\" is longer than 4,096 characters."},
        {"text to snap", [&] { return snap({{"Text", QString(scriptTextLimits::snapText + 1, u't')}}); },
         "The argument \"Text\" is longer than 1,048,576 characters."},
        {"list of titles", [&] { return snap({{"WindowName", QStringList(2, QString(3000, u'w'))}}); },
         "The argument \"WindowName\" is longer than 4,096 characters."},
        {"argument name", [&] { return snap({{longName, "x"}}); },
         "An argument's name is longer than 4,096 characters."},
        {"70 MiB string value",
         [&] { return set(settings, settingsInterface, "StringValue", QString(qsizetype(70) << 20, u'x')); },
         "StringValue is longer than 262,144 characters."},
        {"names of an update", [&] { return settingsCommand("Update", names(scriptTextLimits::argumentNames + 1)); },
         "The arguments hold more than 64 names."},
        {"names of a snap", [&] { return snap(names(scriptTextLimits::argumentNames + 1)); },
         "The arguments hold more than 64 names."},
        {"property name", [&] { return get(settings, settingsInterface, longName); },
         "An argument is longer than 4,096 characters."},
        {"path of a settings object", [&] { return get(settings + "/" + longName, settingsInterface, "Name"); },
         "The object path is longer than 4,096 characters."},
        {"path to delete",
         [&] { return command("Delete", {QVariant::fromValue(QDBusObjectPath(settings + "/" + longName))}); },
         "The object path is longer than 4,096 characters."},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.what);
        expectFailure(refused.send(), 5, refused.text);
        // Asked after each refusal and not just at the end, so a connection that has stopped
        // reading is blamed on the case that stopped it.
        EXPECT_EQ(command("List", {"gradients list"}).arguments().value(0).toStringList(),
                  (QStringList{"Sunset", "Ocean"}));
    }
    // The refused commands must not have reached the fake, not even with a shortened text.
    EXPECT_TRUE(backend.updates.empty());
    EXPECT_TRUE(backend.savedSettings.empty());
    EXPECT_TRUE(backend.snaps.empty());
    EXPECT_TRUE(backend.exports.empty());
    EXPECT_EQ(value(snapshot, snapshotInterface, "Name"), "Corvane Snapshot");
    EXPECT_EQ(value(settings, settingsInterface, "StringValue"), "drawBackground=true");
    // At the limit is taken.
    const QString atTheLimit(scriptTextLimits::settingsString, u'k');
    // Exactly 262,144 characters: the limit itself is allowed, and only one more is refused.
    EXPECT_EQ(set(settings, settingsInterface, "StringValue", atTheLimit).type(), QDBusMessage::ReplyMessage);
    // 63 plain names and "Text" make the 64 that are allowed. Text is there because the fake needs
    // something to snap; without it the answer would be Object not found.
    QVariantMap allTheNames = names(scriptTextLimits::argumentNames - 1);
    allTheNames.insert("Text", "x");
    EXPECT_EQ(snap(allTheNames).type(), QDBusMessage::ReplyMessage);
    ASSERT_EQ(backend.snaps.size(), 1u);
    EXPECT_EQ(backend.snaps[0].size(), scriptTextLimits::argumentNames);
    EXPECT_EQ(call(root, "org.freedesktop.DBus.Introspectable", "Introspect").type(), QDBusMessage::ReplyMessage);
}

// A message to the scripted objects past a limit is refused before the thread that serves the store
// (this test's) holds it: the answer comes while that thread waits for it and runs nothing else.
TEST_F(ScriptingBusTest, MessagesToTheObjectsPastTheirLimitsAreRefusedWithoutTheStoresThread)
{
    const QString settings = made("MakeSettings");
    // Sixteen MiB of text, and below it a map with 100,000 names where 64 are allowed: both are
    // costly to unpack, which is why they must be turned away before the store's thread gets them.
    const QString huge(qsizetype(16) << 20, u'x');
    QVariantMap manyNames;
    for (int i = 0; i < 100000; ++i) manyNames.insert(QString::number(i), i);
    const auto message = [&](const QString& interface, const QString& member, const QVariantList& arguments) {
        auto made = QDBusMessage::createMethodCall(busName, settings, interface, member);
        made.setArguments(arguments);
        return made;
    };
    // The messages are built here beforehand, so the loop only sends each one and waits.
    const struct {
        const char* what;
        QDBusMessage message;
        const char* text;
    } cases[] = {
        {"a long settings string", message(settingsInterface, "Update", {QVariantMap{{"Settings", huge}}}),
         "The argument \"Settings\" is longer than 262,144 characters."},
        {"many names", message(settingsInterface, "Update", {manyNames}), "The arguments hold more than 64 names."},
        {"a long string value",
         message(propertiesInterface, "Set", {settingsInterface, "StringValue", QVariant::fromValue(QDBusVariant(huge))}),
         "StringValue is longer than 262,144 characters."},
        {"a long property name", message(propertiesInterface, "Get", {settingsInterface, huge}),
         "An argument is longer than 4,096 characters."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDBusPendingCall pending = client.asyncCall(c.message, callTimeoutMs);
        // Unlike call(), this wait runs none of this thread's events. If a refusal were moved to
        // the thread that serves the store, no answer could come and the test would fail after the
        // full timeout.
        pending.waitForFinished();
        expectFailure(pending.reply(), 5, c.text);
    }
    EXPECT_TRUE(backend.updates.empty());
    // An ordinary read goes through the store's thread again and shows that the refused Set
    // changed nothing.
    EXPECT_EQ(value(settings, settingsInterface, "StringValue"), "drawBackground=true");
}

// Text that is not UTF-8 never reaches the service: the bus drops the sender of such a message.
// The same call in UTF-8, from the same kind of client, does.
TEST_F(ScriptingBusTest, TextThatIsNotUtf8NeverReachesTheService)
{
    // Qt turns text into UTF-8 before sending it, so a raw client is needed to send other bytes.
    // Each text gets a new client, because the bus closes the connection that sends a bad one.
    const auto send = [&](const QByteArray& text) {
        testing::RawBusClient raw(bus.address());
        EXPECT_TRUE(raw.connected());
        EXPECT_TRUE(raw.call(busName, root, applicationInterface, "List", {text}));
        return raw.closedWithin(1000);
    };
    EXPECT_TRUE(send(QByteArray("themes \xff\xfe list")));
    // This client is still connected when the wait ends, so the closing above was due to the text
    // and not to the way the raw client calls.
    EXPECT_FALSE(send(QByteArray("themes list")));
    // The raw client did not wait for an answer, and the service runs on this thread, so the
    // events must run until the call arrives.
    ASSERT_TRUE(testing::waitFor([&] { return !backend.listed.empty(); }, callTimeoutMs));
    // One entry only: the text that was not UTF-8 left no trace in the store.
    EXPECT_EQ(backend.listed, std::vector<QString>{"themes list"});
    EXPECT_EQ(command("List", {"themes list"}).type(), QDBusMessage::ReplyMessage);
}

// The desktop's own tools reach the service as scripts would.
TEST_F(ScriptingBusTest, CommandLineToolsCallTheService)
{
    const QString snapshot = made("MakeSnapshot");
    // Runs a tool against the private bus, by giving its address in the environment variable that
    // names the session bus. Returns the exit code and all that the tool printed.
    const auto run = [&](const QString& program, const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForStarted(callTimeoutMs)) << program.toStdString();
        // The service answers on this thread: it runs while the tool waits.
        EXPECT_TRUE(testing::waitFor([&] { return process.state() == QProcess::NotRunning; }, callTimeoutMs));
        // Normal and error output are joined, so a check need not know on which of the two a tool
        // prints its errors.
        return std::make_pair(process.exitCode(),
                              QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()));
    };
    const QStringList gdbus{"call", "--session", "--dest", busName, "--object-path"};

    const auto listed =
        run("gdbus", gdbus + QStringList{root, "--method", "com.wrenfold.Corvane.Scripting.List", "themes list"});
    // gdbus prints the answer as a tuple, hence the outer brackets and the comma after the single
    // list.
    EXPECT_EQ(listed, std::make_pair(0, QString("(['dracula', 'xcode'],)\n")));
    const auto refused = run("gdbus", gdbus + QStringList{root, "--method", "com.wrenfold.Corvane.Scripting.Print"});
    EXPECT_NE(refused.first, 0);
    EXPECT_TRUE(refused.second.contains("com.wrenfold.Corvane.ScriptError.E6: Operation not permitted"))
        << refused.second.toStdString();
    // The argument map is written in GVariant text, where the angle brackets mark each value as a
    // variant. The space in the file name must survive both the tool and the bus.
    const auto exported =
        run("gdbus", gdbus + QStringList{snapshot, "--method", "com.wrenfold.Corvane.Scripting.Snapshot.Export",
                                         "{'File': <'/tmp/from gdbus.png'>, 'FileType': <'jpeg'>}"});
    EXPECT_EQ(exported.first, 0) << exported.second.toStdString();
    ASSERT_EQ(backend.exports.size(), 1u);
    EXPECT_EQ(backend.exports[0].second, (ScriptArguments{{"File", "/tmp/from gdbus.png"}, {"FileType", "jpeg"}}));

    const QString settings = made("MakeSettings");
    // Here the value has to be marked as an object path in the text. A quoted path alone would be
    // sent as a string, which the property refuses.
    const auto given =
        run("gdbus", gdbus + QStringList{snapshot, "--method", "org.freedesktop.DBus.Properties.Set", snapshotInterface,
                                         "Settings", "<objectpath '" + settings + "'>"});
    EXPECT_EQ(given.first, 0) << given.second.toStdString();
    EXPECT_EQ(backend.snapshots.value(idOf(snapshot)).settings, idOf(settings));
    const auto deleted =
        run("gdbus", gdbus + QStringList{root, "--method", "com.wrenfold.Corvane.Scripting.Delete", settings});
    EXPECT_EQ(deleted.first, 0) << deleted.second.toStdString();
    EXPECT_TRUE(backend.settingsOrder.isEmpty());

    const auto named = run("busctl", {"--user", "get-property", busName, snapshot, snapshotInterface, "Name"});
    // busctl prints the type before the value, so the s says that Name is sent as a string.
    EXPECT_EQ(named, std::make_pair(0, QString("s \"Corvane Snapshot\"\n")));
    // The added 0 makes 33 digits, which is no id, so the path names no object and the tool must
    // show the service's own text.
    const auto missing = run("busctl", {"--user", "call", busName, snapshot + "0", snapshotInterface, "Save"});
    EXPECT_NE(missing.first, 0);
    EXPECT_TRUE(missing.second.contains("Object not found")) << missing.second.toStdString();
}

} // namespace
} // namespace corvane::scriptingBusTests
