#pragma once

#include "tests/corv/CorvRun.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace corvane::testing {

inline const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);

// The PNG image of the bytes; a null image unless they are a PNG file.
inline QImage decodedPng(const QByteArray& bytes)
{
    if (!bytes.startsWith(pngSignature)) return {};
    return QImage::fromData(bytes, "PNG");
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each component of two pixels may differ by `tolerance`.
inline ::testing::AssertionResult nearColour(QRgb actual, QColor expected, int tolerance = 3)
{
    const QColor colour = QColor::fromRgba(actual);
    const int difference = std::max({std::abs(colour.red() - expected.red()), std::abs(colour.green() - expected.green()),
                                     std::abs(colour.blue() - expected.blue()), std::abs(colour.alpha() - expected.alpha())});
    if (difference <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << colour.name(QColor::HexArgb).toStdString() << ", expected "
                                         << expected.name(QColor::HexArgb).toStdString();
}

// Two images of one size whose components differ by at most `tolerance`, but for a small share
// of pixels (anti-aliased glyph edges) that may differ by more.
inline ::testing::AssertionResult similarImages(const QImage& actual, const QImage& expected, int tolerance = 8,
                                                double strayShare = 0.002)
{
    if (actual.isNull() || expected.isNull()) return ::testing::AssertionFailure() << "an image is missing";
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height() << ", expected "
                                             << expected.width() << "x" << expected.height();
    const QImage a = actual.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage b = expected.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    long long strays = 0;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (int x = 0; x < 4 * a.width(); x += 4) {
            int difference = 0;
            for (int c = 0; c < 4; ++c) difference = std::max(difference, std::abs(p[x + c] - q[x + c]));
            worst = std::max(worst, difference);
            if (difference > tolerance) ++strays;
        }
    }
    if (static_cast<double>(strays) > strayShare * a.width() * a.height())
        return ::testing::AssertionFailure() << strays << " pixels differ by more than " << tolerance << " (worst "
                                             << worst << ")";
    return ::testing::AssertionSuccess();
}

// An image snapshot: the image in its middle, with decoration around it.
inline ::testing::AssertionResult isImageSnapshot(const QImage& snapshot, QSize imageSize, QColor imageColour)
{
    if (snapshot.isNull()) return ::testing::AssertionFailure() << "no snapshot";
    if (snapshot.width() <= imageSize.width() || snapshot.height() <= imageSize.height())
        return ::testing::AssertionFailure() << "size " << snapshot.width() << "x" << snapshot.height()
                                             << ", no larger than the image";
    return nearColour(snapshot.pixel(snapshot.width() / 2, snapshot.height() / 2), imageColour);
}

// A run that failed the way a user is told: the status, the message as the one line on standard
// error, and nothing on standard output.
inline ::testing::AssertionResult failedWith(const CorvResult& result, int status, const QString& message)
{
    if (!result.exited) return ::testing::AssertionFailure() << "corv did not finish; stderr: " << result.err();
    if (result.status != status || result.standardError != message + "\n" || !result.standardOutput.isEmpty())
        return ::testing::AssertionFailure() << "status " << result.status << ", stderr \"" << result.err()
                                             << "\", " << result.standardOutput.size()
                                             << " bytes on stdout; expected status " << status << " and \""
                                             << message.toStdString() << "\"";
    return ::testing::AssertionSuccess();
}

// A successful run: status 0, nothing on standard error.
inline ::testing::AssertionResult succeeded(const CorvResult& result)
{
    if (result.exited && result.status == 0 && result.standardError.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (result.exited ? "" : "did not finish; ") << "status " << result.status
                                         << ", stderr \"" << result.err() << "\"";
}

// A run that went on after saying what it dropped: status 0 and exactly these lines on standard
// error.
inline ::testing::AssertionResult succeededSaying(const CorvResult& result, const QStringList& lines)
{
    const QString expected = lines.isEmpty() ? QString() : lines.join('\n') + '\n';
    if (result.exited && result.status == 0 && result.standardError == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (result.exited ? "" : "did not finish; ") << "status " << result.status
                                         << ", stderr \"" << result.err() << "\"; expected \"" << expected.toStdString()
                                         << "\"";
}

// Every test runs the tool in a working folder of its own, with a home folder of its own.
class CorvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QDir(folder_.path()).mkpath("home") && QDir(folder_.path()).mkpath("work"));
        ASSERT_TRUE(QFileInfo(CorvRun::program()).isExecutable()) << CorvRun::program().toStdString() << " is not built";
    }

    QString home() const { return folder_.path() + "/home"; }
    QString work() const { return folder_.path() + "/work"; }
    // The absolute path of a name in the working folder.
    QString path(const QString& name) const { return work() + "/" + name; }

    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << name.toStdString();
        return file.fileName();
    }
    // A PNG of one colour.
    QString writeImage(const QString& name, QSize size, QColor colour) const
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(path(name), "PNG"));
        return path(name);
    }
    // The names in the working folder.
    QStringList entries() const { return QDir(work()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    virtual QProcessEnvironment environment() const { return CorvRun::userEnvironment(home()); }
    CorvRun run(const QStringList& arguments) const { return CorvRun(arguments).in(work()).with(environment()); }
    CorvResult corv(const QStringList& arguments) const { return run(arguments).run(); }

    // The snapshot that a run wrote to its standard output; a null image, after a failure, if it
    // did not succeed with a PNG there.
    QImage snapshot(const QStringList& arguments) const
    {
        const auto result = corv(QStringList(arguments) << "--to-standard-output");
        EXPECT_TRUE(succeeded(result));
        const QImage image = decodedPng(result.standardOutput);
        EXPECT_FALSE(image.isNull()) << "no PNG on stdout";
        return image;
    }

    // The snapshot of a run that printed these lines on standard error and still succeeded.
    QImage snapshotSaying(const QStringList& arguments, const QStringList& lines) const
    {
        const auto result = corv(QStringList(arguments) << "--to-standard-output");
        EXPECT_TRUE(succeededSaying(result, lines));
        const QImage image = decodedPng(result.standardOutput);
        EXPECT_FALSE(image.isNull()) << "no PNG on stdout";
        return image;
    }

private:
    QTemporaryDir folder_;
};

} // namespace corvane::testing
