#pragma once

#include "platform/graphics/GraphicsImage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace corvane {

// Compares an image, as premultiplied RGBA, with its reviewed PNG in tests/fixtures/golden/. Each
// component may differ by `tolerance`, and a small share of pixels (anti-aliased glyph edges
// differ between FreeType builds) by more. On a mismatch the actual image is written to
// golden-actual/ in the build folder, whichever folder the test runs in. With
// CORVANE_WRITE_GOLDEN=1 the golden is written instead, for review.
inline ::testing::AssertionResult matchesGolden(const QImage& image, const std::string& name,
                                                int tolerance = 16, double strayShare = 0.01)
{
    const QString goldenPath = QStringLiteral(CORVANE_FIXTURES_DIR "/golden/") + QString::fromStdString(name) + ".png";
    if (image.isNull()) return ::testing::AssertionFailure() << name << ": no image";
    const QImage actual = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (const char* write = std::getenv("CORVANE_WRITE_GOLDEN"); write && std::string(write) == "1") {
        QDir().mkpath(QStringLiteral(CORVANE_FIXTURES_DIR "/golden"));
        actual.save(goldenPath, "PNG");
        return ::testing::AssertionSuccess();
    }
    const auto writeActual = [&] {
        const QDir folder(QStringLiteral(CORVANE_GOLDEN_ACTUAL_DIR));
        folder.mkpath(".");
        const QString path = folder.absoluteFilePath(QString::fromStdString(name) + ".png");
        actual.save(path, "PNG");
        return path.toStdString();
    };
    QImage golden(goldenPath);
    if (golden.isNull()) return ::testing::AssertionFailure() << name << ": no golden; actual in " << writeActual();
    golden = golden.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (golden.size() != actual.size())
        return ::testing::AssertionFailure() << name << ": size " << actual.width() << "x" << actual.height()
                                           << ", golden " << golden.width() << "x" << golden.height()
                                           << "; actual in " << writeActual();
    long long strays = 0;
    int worst = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const uchar* a = actual.constScanLine(y);
        const uchar* g = golden.constScanLine(y);
        for (int x = 0; x < actual.width(); ++x) {
            int difference = 0;
            for (int c = 0; c < 4; ++c) difference = std::max(difference, std::abs(a[4 * x + c] - g[4 * x + c]));
            worst = std::max(worst, difference);
            if (difference > tolerance) ++strays;
        }
    }
    const double allowed = strayShare * actual.width() * actual.height();
    if (static_cast<double>(strays) > allowed)
        return ::testing::AssertionFailure() << name << ": " << strays << " pixels differ by more than " << tolerance
                                           << " (worst " << worst << "); actual in " << writeActual();
    return ::testing::AssertionSuccess();
}

// A rendered image against its golden.
inline ::testing::AssertionResult matchesGolden(const GraphicsImage& image, const std::string& name,
                                                int tolerance = 16, double strayShare = 0.01)
{
    const auto rendered = image.render();
    if (!rendered) return ::testing::AssertionFailure() << name << ": the image does not render";
    return matchesGolden(rendered->toQImage(), name, tolerance, strayShare);
}

} // namespace corvane
