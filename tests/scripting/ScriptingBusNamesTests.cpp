/*
 * Checks the translations between the bus and the scripting model: object paths to and from a kind
 * and an id, and a call's argument map to the plain values the model takes. Paths are read
 * strictly, so that text which is nearly an id names no object. Arguments of the bus's own types
 * lose their value but keep their name.
 */
#include "Corvane/scripting/BusScriptArguments.h"
#include "Corvane/scripting/ScriptingBusNames.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane::scriptingBusNamesTests {
namespace {

TEST(ScriptingBusNames, ObjectPathsCarryTheIdsHexDigits)
{
    const QUuid id = QUuid::fromString(QStringLiteral("6f1c2d3e-4a5b-4c6d-8e7f-90a1b2c3d4e5"));
    const QString path = scriptObjectPath(ScriptObjectKind::settings, id);
    EXPECT_EQ(path, "/com/wrenfold/Corvane/Settings/6f1c2d3e4a5b4c6d8e7f90a1b2c3d4e5");
    const auto back = scriptObjectAt(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, ScriptObjectKind::settings);
    EXPECT_EQ(back->id, id);
    // Paths are written with lower-case digits, but upper-case ones are read as the same id.
    EXPECT_EQ(scriptObjectAt("/com/wrenfold/Corvane/Snapshot/6F1C2D3E4A5B4C6D8E7F90A1B2C3D4E5")->id, id);
    EXPECT_EQ(scriptObjectIdText(id), "6F1C2D3E-4A5B-4C6D-8E7F-90A1B2C3D4E5");
    EXPECT_EQ(scriptErrorName(4), "com.wrenfold.Corvane.ScriptError.E4");

    // In turn: no id, an empty one, 31 digits, 33 digits, a digit that is not hexadecimal,
    // hyphens, a further path element, a kind that does not exist, and 32 zeros.
    for (const QString bad : {"/com/wrenfold/Corvane/Snapshot", "/com/wrenfold/Corvane/Snapshot/",
                              "/com/wrenfold/Corvane/Snapshot/6f1c2d3e4a5b4c6d8e7f90a1b2c3d4e",
                              "/com/wrenfold/Corvane/Snapshot/6f1c2d3e4a5b4c6d8e7f90a1b2c3d4e5f",
                              "/com/wrenfold/Corvane/Snapshot/6f1c2d3e4a5b4c6d8e7f90a1b2c3d4eg",
                              "/com/wrenfold/Corvane/Snapshot/6f1c2d3e-4a5b-4c6d-8e7f-90a1b2c3d4e5",
                              "/com/wrenfold/Corvane/Snapshot/6f1c2d3e4a5b4c6d8e7f90a1b2c3d4e5/x",
                              "/com/wrenfold/Corvane/Other/6f1c2d3e4a5b4c6d8e7f90a1b2c3d4e5",
                              "/com/wrenfold/Corvane/Snapshot/00000000000000000000000000000000"})
        EXPECT_FALSE(scriptObjectAt(bad)) << bad.toStdString();
}

// Plain values reach the model as they are, even odd numbers; the bus's own kinds stay present
// but empty.
TEST(BusScriptArguments, OnlyPlainValuesGoThrough)
{
    const QVariantMap fromBus{{"Text", "code"},
                              {"Number", std::numeric_limits<qint64>::min()},
                              {"NaN", std::nan("")},
                              {"Flag", true},
                              {"Bytes", QByteArray("\xff\xfe", 2)},
                              {"Names", QStringList{"a", "b"}},
                              {"Path", QVariant::fromValue(QDBusObjectPath("/com/wrenfold"))},
                              {"Variant", QVariant::fromValue(QDBusVariant(QString("inner")))},
                              {"Container", QVariant::fromValue(QDBusArgument())}};
    const ScriptArguments plain = busScriptArguments(fromBus);
    // No name is dropped, so the model can tell an argument it cannot use from one that was not
    // given.
    EXPECT_EQ(plain.keys(), fromBus.keys());
    for (const char* kept : {"Text", "Number", "Flag", "Bytes", "Names"})
        EXPECT_EQ(plain.value(kept), fromBus.value(kept)) << kept;
    // NaN is not equal to itself, so it cannot be checked with the others in the loop above.
    EXPECT_TRUE(std::isnan(plain.value("NaN").toDouble()));
    for (const char* emptied : {"Path", "Variant", "Container"}) {
        EXPECT_TRUE(plain.contains(emptied)) << emptied;
        // The key is there with an invalid QVariant, which differs from a missing key only through
        // contains().
        EXPECT_FALSE(plain.value(emptied).isValid()) << emptied;
    }
}

} // namespace
} // namespace corvane::scriptingBusNamesTests
