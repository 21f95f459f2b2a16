/*
 * Paints the benchmarks' input pictures in code, with fixed sizes, colours and random seed, so
 * repeated runs work on the same picture; only the text depends on the fonts installed. The
 * screenshot is built back to front in three passes: a painter for the wallpaper and windows, raw
 * pixel writes for the photo, and a second painter for the dock. The raw writes rely on the
 * four-byte RGBA format the images are created with.
 */
#pragma once

// Pictures that the benchmarks render and encode.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace corvane::bench {

inline const QStringList kCodeLines = {
    QStringLiteral("#include <algorithm>"),
    QStringLiteral("#include <map>"),
    QStringLiteral(""),
    QStringLiteral("namespace inventory {"),
    QStringLiteral(""),
    QStringLiteral("// A stock line: what is kept, how many, and the price of one."),
    QStringLiteral("struct Item {"),
    QStringLiteral("    std::string name;"),
    QStringLiteral("    int quantity = 0;"),
    QStringLiteral("    double price = 0.0;"),
    QStringLiteral("};"),
    QStringLiteral(""),
    QStringLiteral("bool Store::take(const std::string& name, int count)"),
    QStringLiteral("{"),
    QStringLiteral("    auto found = items_.find(name);"),
    QStringLiteral("    if (found == items_.end() || found->second < count) return false;"),
    QStringLiteral("    found->second -= count;"),
    QStringLiteral("    return true;"),
    QStringLiteral("}"),
    QStringLiteral(""),
    QStringLiteral("double Store::value() const"),
    QStringLiteral("{"),
    QStringLiteral("    double total = 0.0;"),
    QStringLiteral("    for (const auto& [name, quantity] : items_) total += quantity * prices_.at(name);"),
    QStringLiteral("    return total;"),
    QStringLiteral("}"),
    QStringLiteral(""),
};

// A photograph stand-in: smooth shapes of colour with fine grain.
inline void paintPhoto(QImage& image, const QRect& area)
{
    // A fixed seed repeats the same grain on each call. The area must lie inside the image, since
    // the rows and pixels below are addressed without clipping.
    QRandomGenerator random(7);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<std::uint8_t*>(image.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const double u = (x - area.left()) / 180.0, v = (y - area.top()) / 140.0;
            // Stays between 0.05 and 0.95, so a tint of 1 gives 12 to 242 before the grain.
            const double base = 0.5 + 0.25 * std::sin(u) * std::cos(v) + 0.2 * std::sin(0.3 * u + 0.7 * v);
            // From -6 to 6, drawn once a pixel and shared by its three colours, so the grain
            // changes brightness more than hue.
            const int grain = static_cast<int>(random.bounded(13)) - 6;
            const auto channel = [&](double tint) {
                return static_cast<std::uint8_t>(std::clamp(static_cast<int>(255 * base * tint) + grain, 0, 255));
            };
            std::uint8_t* pixel = row + 4 * x;
            pixel[0] = channel(1.0);
            pixel[1] = channel(0.85);
            pixel[2] = channel(0.6);
            // Opaque, so the colours need no scaling for the premultiplied format.
            pixel[3] = 255;
        }
    }
}

// A 2880x1800 desktop: a gradient wallpaper, glowing discs, windows of text, a photo, a dock.
inline QImage makeScreenshot()
{
    QImage image(2880, 1800, QImage::Format_RGBA8888_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wallpaper(0, 0, 2880, 1800);
    wallpaper.setColorAt(0, QColor(30, 60, 120));
    wallpaper.setColorAt(0.5, QColor(140, 80, 160));
    wallpaper.setColorAt(1, QColor(240, 170, 90));
    painter.fillRect(image.rect(), wallpaper);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 10; ++i) {
        const QPointF centre(250 + i * 260, 260 + (i % 4) * 380);
        QRadialGradient glow(centre, 200);
        glow.setColorAt(0, QColor::fromHsv((i * 36) % 360, 180, 255, 190));
        // Clear at the same radius as the ellipse, so the disc fades out without a hard edge.
        glow.setColorAt(1, QColor(0, 0, 0, 0));
        painter.setBrush(glow);
        painter.drawEllipse(centre, 200, 200);
    }
    painter.fillRect(0, 0, 2880, 48, QColor(236, 236, 236));
    painter.setPen(QColor(30, 30, 30));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 16));
    painter.drawText(QPointF(40, 34), QStringLiteral("Files   Edit   View   Go   Window   Help"));
    for (int w = 0; w < 3; ++w) {
        // Each window overlaps the one before. The third spans 1520 to 2920 across and is cut off
        // by the image's edge at 2880.
        const QRectF window(120 + w * 700, 160 + w * 220, 1400, 900);
        painter.setPen(QPen(QColor(90, 90, 90), 2));
        painter.setBrush(w == 1 ? QColor(40, 44, 52) : QColor(250, 250, 252));
        painter.drawRoundedRect(window, 16, 16);
        painter.fillRect(QRectF(window.left() + 1, window.top() + 1, window.width() - 2, 52), QColor(225, 225, 230));
        const QColor ink = w == 1 ? QColor(200, 205, 215) : QColor(40, 40, 40);
        painter.setFont(QFont(w == 1 ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"), 15));
        for (int line = 0; line < 22; ++line) {
            painter.setPen(line % 5 == 0 ? QColor(200, 80, 60) : ink);
            painter.drawText(QPointF(window.left() + 32, window.top() + 100 + line * 36),
                             kCodeLines[(line + 3 * w) % kCodeLines.size()]);
        }
    }
    // Ended before the photo's bytes are written directly, and because an image takes only one
    // active painter at a time.
    painter.end();
    paintPhoto(image, QRect(1900, 900, 880, 720));
    QPainter dock(&image);
    dock.setRenderHint(QPainter::Antialiasing);
    dock.setPen(Qt::NoPen);
    dock.setBrush(QColor(255, 255, 255, 90));
    dock.drawRoundedRect(QRectF(840, 1660, 1200, 120), 28, 28);
    for (int icon = 0; icon < 12; ++icon) {
        dock.setBrush(QColor::fromHsv(icon * 30, 200, 230));
        dock.drawRoundedRect(QRectF(880 + icon * 96, 1680, 80, 80), 18, 18);
    }
    return image;
}

// A recorded arrow cursor: 16x16 points at 2 pixels a point, its hot spot at the tip.
inline QImage arrowCursorPicture()
{
    QImage arrow(32, 32, QImage::Format_RGBA8888_Premultiplied);
    // A new QImage holds uninitialised pixels, so whatever the arrow leaves uncovered must be
    // cleared.
    arrow.fill(Qt::transparent);
    QPainter painter(&arrow);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::black);
    painter.setPen(QPen(Qt::white, 2));
    // The tip is at pixel (2, 2), or point (1, 1), which leaves room for the half of the 2-pixel
    // outline that falls outside the shape.
    painter.drawPolygon(QPolygonF({QPointF(2, 2), QPointF(2, 26), QPointF(9, 19), QPointF(20, 19)}));
    return arrow;
}

} // namespace corvane::bench
