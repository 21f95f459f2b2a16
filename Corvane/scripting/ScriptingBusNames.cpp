/*
 * Translates between object ids and the bus paths that name them, and forms the id and error
 * texts. A path is the base path of its kind, a slash and 32 hex digits; scriptObjectPath() writes
 * that form and scriptObjectAt() reads it back, so they must change together.
 */
#include "Corvane/scripting/ScriptingBusNames.h"

#include <QStringView>

namespace corvane {
namespace {

constexpr qsizetype scriptIdHexDigits = 32;

QString scriptKindBasePath(ScriptObjectKind kind)
{
    return QString::fromLatin1(kind == ScriptObjectKind::snapshot ? scriptingBus::snapshotsPath
                                                                  : scriptingBus::settingsPath);
}

bool isScriptIdHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

std::optional<QUuid> scriptIdFromHexDigits(QStringView digits)
{
    if (digits.size() != scriptIdHexDigits) return std::nullopt;
    for (const QChar c : digits)
        if (!isScriptIdHexDigit(c)) return std::nullopt;
    QString text = digits.toString();
    // Inserted from the back, so that a dash does not shift the places still to come: the digits
    // end up grouped 8-4-4-4-12.
    for (const qsizetype dash : {20, 16, 12, 8}) text.insert(dash, u'-');
    const QUuid id = QUuid::fromString(text);
    // Null is refused whether the parse failed or the digits were all zeros.
    if (id.isNull()) return std::nullopt;
    return id;
}

} // namespace

QString scriptObjectPath(ScriptObjectKind kind, const QUuid& id)
{
    return scriptKindBasePath(kind) + u'/' + id.toString(QUuid::Id128);
}

std::optional<ScriptObjectRef> scriptObjectAt(const QString& path)
{
    for (const ScriptObjectKind kind : {ScriptObjectKind::snapshot, ScriptObjectKind::settings}) {
        const QString prefix = scriptKindBasePath(kind) + u'/';
        if (!path.startsWith(prefix)) continue;
        // The whole rest must be the id, so a trailing slash or a deeper path fails the length
        // test. A result does not mean that the object exists.
        const auto id = scriptIdFromHexDigits(QStringView(path).mid(prefix.size()));
        if (!id) return std::nullopt;
        return ScriptObjectRef{kind, *id};
    }
    return std::nullopt;
}

QString scriptObjectIdText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The number 4 gives the prefix followed by "E4".
QString scriptErrorName(int number)
{
    return QString::fromLatin1(scriptingBus::errorNamePrefix) + u'E' + QString::number(number);
}

} // namespace corvane
