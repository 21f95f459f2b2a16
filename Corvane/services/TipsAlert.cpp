/*
 * Shows tips modally and remembers which ones the user silenced. runModal() asks shouldPresent()
 * first, and after the answer calls doNotPresentAgain() if the box was ticked. Both go through
 * tipsMemory(), so they agree on what counts as a usable memory.
 */
#include "Corvane/services/TipsAlert.h"

#include "commons/logging/AppLogger.h"
#include "platform/system/DefaultsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>

#include <optional>

namespace corvane {
namespace {

// The memory, when it is a map whose every value is a bool.
std::optional<QVariantMap> tipsMemory()
{
    const auto memory = DefaultsStore::standard().dictionary(TipsAlert::defaultsKey);
    if (!memory) return std::nullopt;
    // A single value of another type makes the whole map unusable, not just its own entry.
    for (const QVariant& value : *memory)
        if (value.metaType() != QMetaType::fromType<bool>()) return std::nullopt;
    return memory;
}

QString translated(const QString& text)
{
    return QCoreApplication::translate("Corvane", text.toUtf8().constData());
}

} // namespace

bool TipsAlert::shouldPresent(const QString& identifier)
{
    const auto memory = tipsMemory();
    // An identifier without an entry reads true: with {"a": false} stored, "a" is silenced and "b"
    // is shown.
    return !memory || memory->value(identifier, true).toBool();
}

void TipsAlert::doNotPresentAgain(const QString& identifier)
{
    QVariantMap memory = tipsMemory().value_or(QVariantMap());
    // The whole map is written back, so tips silenced earlier stay silenced.
    memory.insert(identifier, false);
    if (const auto stored = DefaultsStore::standard().setObject(defaultsKey, memory); !stored)
        wren::AppLogger::error(stored.error(), "doNotPresentAgain(_:)", __LINE__);
}

int TipsAlert::runModal(const Tip& tip)
{
    if (!shouldPresent(tip.identifier)) return tip.defaultResponse;
    QMessageBox box(QMessageBox::Information, QString(), tip.messageText, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setInformativeText(tip.informativeText);
    auto* doNotPresent = new QCheckBox(QCoreApplication::translate("Corvane", "Do not present again"));
    // The message box takes ownership of the check box.
    box.setCheckBox(doNotPresent);
    QStringList titles;
    for (const QString& button : tip.buttons) titles << translated(button);
    if (titles.isEmpty()) titles << QCoreApplication::translate("Corvane", "OK");
    const int response = runModalAlert(box, titles);
    // Counts whichever button was chosen, and must be read while the box still lives.
    if (doNotPresent->isChecked()) doNotPresentAgain(tip.identifier);
    return response;
}

} // namespace corvane
