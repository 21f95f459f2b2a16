/*
 * Prints one-line messages on standard error and makes user text fit to be quoted in them.
 */
#include "command-line/StandardError.h"

#include "command-line/DescriptorWriting.h"

#include <QString>

#include <unistd.h>

namespace corvane {

void printMessage(std::string_view message)
{
    std::string line(message);
    line += '\n';
    writeAll(STDERR_FILENO, line); // with standard error gone there is nowhere left to say it
}

std::string printableText(std::string_view text, long length)
{
    QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (auto& character : line) {
        if (character.category() == QChar::Other_Control) character = u' ';
    }
    // With a length of 60, a text of 75 UTF-16 units keeps 57 plus the dots. Lengths below 3 leave
    // no room for the dots, so nothing is cut.
    if (length >= 3 && line.size() > length) {
        qsizetype cut = length - 3;
        if (cut > 0 && line.at(cut - 1).isHighSurrogate()) --cut;
        line = line.left(cut) + QStringLiteral("...");
    }
    return line.toStdString();
}

CommandExit stopAfterMessage(std::string_view message, int status)
{
    printMessage(message);
    return CommandExit::withStatus(status);
}

} // namespace corvane
