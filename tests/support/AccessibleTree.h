#pragma once

// The accessibility bus of a private desktop, and a small client of the AT-SPI tree on it, so that
// a test can find the controls of a running program as an assistive technology would, read where
// they are on screen, their values and states, and operate them.
//
// A desktop session starts the accessibility bus on demand; the test's private session bus starts
// nothing, so AccessibilityBus runs the bus launcher and the registry itself. A Qt program joins
// when its environment has what enableAccessibility() adds.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <chrono>
#include <deque>
#include <expected>
#include <optional>
#include <vector>

#include <signal.h>

namespace corvane::testing {

// Lets a Qt program started with this environment join the accessibility bus even though no
// screen reader is said to run.
inline void enableAccessibility(QProcessEnvironment& environment)
{
    environment.insert("QT_ACCESSIBILITY", "1");
    environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
}

// The accessibility bus of one session bus: at-spi-bus-launcher, which starts the bus's own
// daemon and registers org.a11y.Bus on the session bus, and the registry that programs embed
// themselves in. Both are stopped when the object goes away.
class AccessibilityBus {
public:
    // `display` (such as ":93") is where the launcher also announces the bus, as on a desktop.
    explicit AccessibilityBus(const QString& sessionBusAddress, const QString& display = {})
    {
        if (!folder_.isValid() || !QDir(folder_.path()).mkpath("run")) return;
        QFile::setPermissions(folder_.filePath("run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment environment;
        environment.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
        environment.insert("HOME", folder_.path());
        // The bus's socket goes into this folder, not into the user's runtime folder.
        environment.insert("XDG_RUNTIME_DIR", folder_.filePath("run"));
        environment.insert("DBUS_SESSION_BUS_ADDRESS", sessionBusAddress);
        // No dconf service can be reached on the private bus: settings stay in memory.
        environment.insert("GSETTINGS_BACKEND", "memory");
        if (!display.isEmpty()) environment.insert("DISPLAY", display);

        static std::atomic<int> counter = 0;
        const int instance = counter++;
        sessionName_ = QString("corvane-test-a11y-session-%1").arg(instance);
        busName_ = QString("corvane-test-a11y-%1").arg(instance);
        QDBusConnection session = QDBusConnection::connectToBus(sessionBusAddress, sessionName_);
        if (!session.isConnected()) return;

        launcher_.setProcessEnvironment(environment);
        launcher_.setStandardOutputFile(folder_.filePath("launcher.log"));
        launcher_.setStandardErrorFile(folder_.filePath("launcher.log"), QIODevice::Append);
        launcher_.start("/usr/libexec/at-spi-bus-launcher", {"--launch-immediately"});
        if (!launcher_.waitForStarted(10000)) return;
        address_ = waitForBusAddress(session);
        if (address_.isEmpty()) return;
        QDBusConnection bus = QDBusConnection::connectToBus(address_, busName_);
        if (!bus.isConnected()) return;
        daemonPid_ = ownerPid(bus, "org.freedesktop.DBus");

        // The bus daemon would start the registry on the first call, but detached from us: it
        // outlives its bus, so the test starts it and stops it itself.
        environment.insert("AT_SPI_BUS_ADDRESS", address_);
        environment.remove("DISPLAY");
        registry_.setProcessEnvironment(environment);
        registry_.setStandardOutputFile(folder_.filePath("registry.log"));
        registry_.setStandardErrorFile(folder_.filePath("registry.log"), QIODevice::Append);
        registry_.start("/usr/libexec/at-spi2-registryd", {});
        if (!registry_.waitForStarted(10000)) return;
        for (const QDeadlineTimer deadline(10000); !deadline.hasExpired() && registry_.state() == QProcess::Running;
             QThread::msleep(20)) {
            if (bus.interface()->isServiceRegistered("org.a11y.atspi.Registry")) {
                ready_ = true;
                return;
            }
        }
    }
    ~AccessibilityBus()
    {
        QDBusConnection::disconnectFromBus(busName_);
        QDBusConnection::disconnectFromBus(sessionName_);
        stop(registry_);
        // The launcher ends its bus daemon when told to end; killed, it could not.
        if (!stop(launcher_) && daemonPid_ > 0) ::kill(pid_t(daemonPid_), SIGTERM);
    }
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    bool ready() const { return ready_ && launcher_.state() == QProcess::Running; }
    // The accessibility bus's address, as org.a11y.Bus.GetAddress gives it to programs.
    const QString& address() const { return address_; }
    // The test's own connection to the accessibility bus.
    QDBusConnection connection() const { return QDBusConnection(busName_); }
    // What the launcher and the registry said, for a failure's message.
    QString log() const
    {
        QString text;
        for (const char* name : {"launcher.log", "registry.log"}) {
            QFile file(folder_.filePath(name));
            if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

private:
    // The launcher registers its name only once its bus runs.
    QString waitForBusAddress(QDBusConnection& session) const
    {
        for (const QDeadlineTimer deadline(10000); !deadline.hasExpired() && launcher_.state() == QProcess::Running;
             QThread::msleep(20)) {
            if (!session.interface()->isServiceRegistered("org.a11y.Bus")) continue;
            const QDBusMessage reply = session.call(
                QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"),
                QDBus::Block, 2000);
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                if (QString address = reply.arguments().constFirst().toString(); !address.isEmpty()) return address;
        }
        return {};
    }
    static qint64 ownerPid(QDBusConnection& bus, const QString& name)
    {
        const QDBusReply<uint> pid = bus.interface()->servicePid(name);
        return pid.isValid() ? qint64(pid.value()) : 0;
    }
    // Whether the process ended when asked to.
    static bool stop(QProcess& process)
    {
        if (process.state() == QProcess::NotRunning) return true;
        process.terminate();
        if (process.waitForFinished(5000)) return true;
        process.kill();
        process.waitForFinished(2000);
        return false;
    }

    QTemporaryDir folder_;
    QProcess launcher_;
    QProcess registry_;
    QString sessionName_;
    QString busName_;
    QString address_;
    qint64 daemonPid_ = 0;
    bool ready_ = false;
};

// One object of a program's accessibility tree: the program's name on the bus and the object's
// path there. Qt answers a path of its own for "no object".
struct AccessibleNode {
    QString service;
    QString path;

    bool isNull() const { return service.isEmpty() || path.isEmpty() || path == "/org/a11y/atspi/null"; }
    friend bool operator==(const AccessibleNode&, const AccessibleNode&) = default;
};

// The AT-SPI states that tests look at, by their number in the state bit set.
enum class AccessibleState : int {
    active = 1,
    checked = 4,
    collapsed = 5,
    editable = 7,
    enabled = 8,
    expanded = 10,
    focusable = 11,
    focused = 12,
    pressed = 20,
    selected = 23,
    sensitive = 24,
    // On screen: Qt sets it for a visible widget whose ancestors are visible. The items of a list
    // or table take it from their view alone, so they keep it inside a hidden pane.
    showing = 25,
    visible = 30,
    checkable = 41,
};

struct AccessibleStates {
    std::bitset<64> bits;
    bool has(AccessibleState state) const { return bits.test(std::size_t(state)); }
};

// What org.a11y.atspi.Value tells. Qt gives a slider's integer range: for a real-valued
// ValueSlider that is its steps, 0 to ValueSlider::stepCount, not the value they stand for.
struct AccessibleValue {
    double current = 0;
    double minimum = 0;
    double maximum = 0;
};

// What to look for: a node by its exact name, optionally of a role name (such as "push button",
// "slider") and optionally below the first node named `inside`.
struct AccessibleQuery {
    QString name;
    QString roleName = {};
    // The showing node of this name that the node lies in.
    QString inside = {};
    // Matches by role alone, whatever the name: a combo box is named by its current item.
    bool anyName = false;
};

enum class AccessibleError {
    noReply,         // the program did not answer in time, or has no such object or interface
    unexpectedReply, // the answer does not have the shape that the interface gives
    nullNode,        // asked of the null object
};

inline const char* describe(AccessibleError error)
{
    switch (error) {
    case AccessibleError::noReply: return "the program did not answer";
    case AccessibleError::unexpectedReply: return "the answer has an unexpected shape";
    case AccessibleError::nullNode: return "there is no such object";
    }
    return "unknown error";
}

// Reads and operates the accessibility tree of the programs on an accessibility bus. Each call
// goes to the program and waits for its answer (at most `callTimeoutMs`): nothing is cached, so a
// node's name, extents and states are always the current ones.
class AccessibleTree {
public:
    static constexpr int callTimeoutMs = 3000;
    static constexpr std::chrono::milliseconds defaultWait{10000};

    explicit AccessibleTree(const AccessibilityBus& bus) : connection_(bus.connection()) {}

    // The longest a single call waited for its answer since the last reset, answered or not: how
    // long a program's GUI thread was held up while a search walked its tree.
    std::chrono::milliseconds slowestCall() const { return slowestCall_; }
    void resetSlowestCall() { slowestCall_ = {}; }

    // The programs that embedded themselves in the registry: their root objects.
    std::vector<AccessibleNode> applications() const
    {
        const auto reply = call({"org.a11y.atspi.Registry", rootPath}, accessible, "GetChildren");
        return reply ? nodeList(reply->arguments().value(0)) : std::vector<AccessibleNode>();
    }
    // The root object of the program with that process id, or with that name (Qt gives the
    // application's name).
    std::optional<AccessibleNode> application(qint64 pid) const
    {
        for (const AccessibleNode& root : applications()) {
            const QDBusReply<uint> owner = connection_.interface()->servicePid(root.service);
            if (owner.isValid() && qint64(owner.value()) == pid) return root;
        }
        return std::nullopt;
    }
    std::optional<AccessibleNode> application(const QString& applicationName) const
    {
        for (const AccessibleNode& root : applications())
            if (name(root) == applicationName) return root;
        return std::nullopt;
    }
    // A program joins the bus some time after it starts.
    template <typename Key>
    std::optional<AccessibleNode> waitForApplication(const Key& key,
                                                     std::chrono::milliseconds timeout = defaultWait) const
    {
        return poll(timeout, [&] { return application(key); });
    }

    std::optional<QString> name(const AccessibleNode& node) const { return stringProperty(node, "Name"); }
    std::optional<QString> description(const AccessibleNode& node) const { return stringProperty(node, "Description"); }
    std::optional<QString> roleName(const AccessibleNode& node) const
    {
        const auto reply = call(node, accessible, "GetRoleName");
        return reply ? std::optional(reply->arguments().value(0).toString()) : std::nullopt;
    }
    std::optional<uint> role(const AccessibleNode& node) const
    {
        const auto reply = call(node, accessible, "GetRole");
        return reply ? std::optional(reply->arguments().value(0).toUInt()) : std::nullopt;
    }
    // Qt lists hidden widgets too; their states tell.
    std::vector<AccessibleNode> children(const AccessibleNode& node) const
    {
        const auto reply = call(node, accessible, "GetChildren");
        return reply ? nodeList(reply->arguments().value(0)) : std::vector<AccessibleNode>();
    }

    // The first node below `root`, breadth first, that the query describes.
    std::optional<AccessibleNode> find(const AccessibleNode& root, const AccessibleQuery& query) const
    {
        const auto top = query.inside.isEmpty() ? std::optional(root) : shownNamed(root, query.inside);
        std::optional<AccessibleNode> found;
        if (top) visitBelow(*top, [&](const AccessibleNode& node) {
            if (matches(node, query)) found = node;
            return found.has_value();
        });
        return found;
    }
    // Every such node below `root`, breadth first: for nodes without a name of their own, such as
    // a splitter's grips, to be told apart by their states or extents.
    std::vector<AccessibleNode> findAll(const AccessibleNode& root, const AccessibleQuery& query) const
    {
        std::vector<AccessibleNode> found;
        const auto top = query.inside.isEmpty() ? std::optional(root) : shownNamed(root, query.inside);
        if (top) visitBelow(*top, [&](const AccessibleNode& node) {
            if (matches(node, query)) found.push_back(node);
            return false;
        });
        return found;
    }
    // The first node of the name that is showing: a hidden panel may carry the same name.
    std::optional<AccessibleNode> shownNamed(const AccessibleNode& root, const QString& name) const
    {
        std::optional<AccessibleNode> found;
        visitBelow(root, [&](const AccessibleNode& node) {
            if (this->name(node) != name) return false;
            const auto nodeStates = states(node);
            if (nodeStates && nodeStates->has(AccessibleState::showing)) found = node;
            return found.has_value();
        });
        return found;
    }
    std::optional<AccessibleNode> waitFor(const AccessibleNode& root, const AccessibleQuery& query,
                                          std::chrono::milliseconds timeout = defaultWait) const
    {
        return poll(timeout, [&] { return find(root, query); });
    }

    // Where the node is, in screen coordinates.
    std::expected<QRect, AccessibleError> extents(const AccessibleNode& node) const
    {
        const auto reply = call(node, "org.a11y.atspi.Component", "GetExtents", {uint(0)});
        if (!reply) return std::unexpected(reply.error());
        const auto argument = reply->arguments().value(0);
        if (!argument.canConvert<QDBusArgument>()) return std::unexpected(AccessibleError::unexpectedReply);
        const QDBusArgument structure = argument.value<QDBusArgument>();
        int x = 0, y = 0, width = 0, height = 0;
        structure.beginStructure();
        structure >> x >> y >> width >> height;
        structure.endStructure();
        return QRect(x, y, width, height);
    }

    std::expected<AccessibleStates, AccessibleError> states(const AccessibleNode& node) const
    {
        const auto reply = call(node, accessible, "GetState");
        if (!reply) return std::unexpected(reply.error());
        const auto words = qdbus_cast<QList<uint>>(reply->arguments().value(0));
        if (words.size() != 2) return std::unexpected(AccessibleError::unexpectedReply);
        return AccessibleStates{std::bitset<64>((quint64(words[1]) << 32) | words[0])};
    }
    // Whether the node came to bear the name in time: read from the node itself, which is quick
    // however large the tree it lies in.
    bool waitForName(const AccessibleNode& node, const QString& expected, std::chrono::milliseconds timeout = defaultWait) const
    {
        return poll(timeout, [&] { return name(node) == expected; });
    }
    // Whether the node came to have the state (or to lack it, with `present` false) in time.
    bool waitForState(const AccessibleNode& node, AccessibleState state, bool present = true,
                      std::chrono::milliseconds timeout = defaultWait) const
    {
        return poll(timeout, [&] {
                   const auto now = states(node);
                   return now && now->has(state) == present ? std::optional(true) : std::nullopt;
               })
            .has_value();
    }

    std::expected<AccessibleValue, AccessibleError> value(const AccessibleNode& node) const
    {
        AccessibleValue value;
        for (auto [property, field] : {std::pair{"CurrentValue", &value.current},
                                       std::pair{"MinimumValue", &value.minimum},
                                       std::pair{"MaximumValue", &value.maximum}}) {
            const auto reply = call(node, properties, "Get", {QString("org.a11y.atspi.Value"), QString(property)});
            if (!reply) return std::unexpected(reply.error());
            bool isNumber = false;
            *field = unwrap(reply->arguments().value(0)).toDouble(&isNumber);
            if (!isNumber) return std::unexpected(AccessibleError::unexpectedReply);
        }
        return value;
    }

    // The names of the node's actions, in the order of their indexes.
    std::expected<QStringList, AccessibleError> actionNames(const AccessibleNode& node) const
    {
        const auto reply = call(node, action, "GetActions");
        if (!reply) return std::unexpected(reply.error());
        const auto argument = reply->arguments().value(0);
        if (!argument.canConvert<QDBusArgument>()) return std::unexpected(AccessibleError::unexpectedReply);
        const QDBusArgument list = argument.value<QDBusArgument>();
        QStringList names;
        list.beginArray();
        while (!list.atEnd()) {
            QString actionName, description, keyBinding;
            list.beginStructure();
            list >> actionName >> description >> keyBinding;
            list.endStructure();
            names << actionName;
        }
        list.endArray();
        return names;
    }
    // Runs the action; whether the program says it did. The program answers only once the action
    // returns: one that opens a menu or a modal dialog answers when that closes.
    std::expected<bool, AccessibleError> doAction(const AccessibleNode& node, int index) const
    {
        const auto reply = call(node, action, "DoAction", {index});
        if (!reply) return std::unexpected(reply.error());
        return reply->arguments().value(0).toBool();
    }

private:
    static constexpr const char* rootPath = "/org/a11y/atspi/accessible/root";
    static constexpr const char* accessible = "org.a11y.atspi.Accessible";
    static constexpr const char* action = "org.a11y.atspi.Action";
    static constexpr const char* properties = "org.freedesktop.DBus.Properties";
    // Enough for any window of the program; a guard against a tree that never ends.
    static constexpr int maximumNodes = 20000;

    std::expected<QDBusMessage, AccessibleError> call(const AccessibleNode& node, const char* interface,
                                                      const char* method, const QVariantList& arguments = {}) const
    {
        if (node.isNull()) return std::unexpected(AccessibleError::nullNode);
        QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
        message.setArguments(arguments);
        QElapsedTimer clock;
        clock.start();
        const QDBusMessage reply = connection_.call(message, QDBus::Block, callTimeoutMs);
        slowestCall_ = std::max(slowestCall_, std::chrono::milliseconds(clock.elapsed()));
        if (reply.type() != QDBusMessage::ReplyMessage) return std::unexpected(AccessibleError::noReply);
        if (reply.arguments().isEmpty()) return std::unexpected(AccessibleError::unexpectedReply);
        return reply;
    }

    std::optional<QString> stringProperty(const AccessibleNode& node, const char* property) const
    {
        const auto reply = call(node, properties, "Get", {QString(accessible), QString(property)});
        return reply ? std::optional(unwrap(reply->arguments().value(0)).toString()) : std::nullopt;
    }

    static QVariant unwrap(const QVariant& value)
    {
        return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
    }

    // An a(so) answer.
    static std::vector<AccessibleNode> nodeList(const QVariant& argument)
    {
        std::vector<AccessibleNode> nodes;
        if (!argument.canConvert<QDBusArgument>()) return nodes;
        const QDBusArgument list = argument.value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            AccessibleNode node;
            QDBusObjectPath path;
            list.beginStructure();
            list >> node.service >> path;
            list.endStructure();
            node.path = path.path();
            if (!node.isNull()) nodes.push_back(std::move(node));
        }
        list.endArray();
        return nodes;
    }

    bool matches(const AccessibleNode& node, const AccessibleQuery& query) const
    {
        return (query.anyName || name(node) == query.name) && (query.roleName.isEmpty() || roleName(node) == query.roleName);
    }

    // Shows `visit` each node below the root, breadth first, until it answers true.
    template <typename Visit>
    void visitBelow(const AccessibleNode& root, const Visit& visit) const
    {
        std::deque<AccessibleNode> waiting(1, root);
        QSet<QString> seen{root.service + root.path};
        for (int visited = 0; !waiting.empty() && visited < maximumNodes; ++visited) {
            const AccessibleNode node = std::move(waiting.front());
            waiting.pop_front();
            if (node != root && visit(node)) return;
            for (AccessibleNode& child : children(node))
                if (!seen.contains(child.service + child.path)) {
                    seen.insert(child.service + child.path);
                    waiting.push_back(std::move(child));
                }
        }
    }

    template <typename Attempt>
    static auto poll(std::chrono::milliseconds timeout, const Attempt& attempt) -> decltype(attempt())
    {
        for (const QDeadlineTimer deadline(timeout);; QThread::msleep(50))
            if (auto found = attempt(); found || deadline.hasExpired()) return found;
    }

    QDBusConnection connection_;
    mutable std::chrono::milliseconds slowestCall_{0};
};

} // namespace corvane::testing
