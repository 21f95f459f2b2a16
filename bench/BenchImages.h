#pragma once

// Pictures that the benchmarks render and encode.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QString>

namespace corvane::bench {

// A desktop-like picture: a gradient with windows, discs and lines of "text" over it.
inline QImage makeScreenshot()
{
    QImage image(2880, 1800, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 2880, 1800);
    sky.setColorAt(0, QColor(30, 60, 120));
    sky.setColorAt(0.5, QColor(140, 80, 160));
    sky.setColorAt(1, QColor(240, 170, 90));
    painter.fillRect(image.rect(), sky);
    for (int i = 0; i < 12; ++i) {
        QRadialGradient glow(200 + i * 230, 300 + (i % 4) * 350, 180);
        glow.setColorAt(0, QColor::fromHsv((i * 30) % 360, 200, 255, 200));
        glow.setColorAt(1, QColor(0, 0, 0, 0));
        painter.setBrush(glow);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(200 + i * 230, 300 + (i % 4) * 350), 180, 180);
    }
    for (int w = 0; w < 4; ++w) {
        const QRectF window(160 + w * 620, 220 + w * 260, 1100, 700);
        painter.setBrush(QColor(245, 245, 248));
        painter.setPen(QPen(QColor(60, 60, 60), 2));
        painter.drawRoundedRect(window, 14, 14);
        painter.setPen(QColor(40, 40, 40));
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 18));
        for (int line = 0; line < 18; ++line)
            painter.drawText(QPointF(window.left() + 30, window.top() + 70 + line * 34),
                             QStringLiteral("%1: the quick brown fox jumps over the lazy dog %2").arg(line).arg(w));
    }
    return image;
}

} // namespace corvane::bench
