// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/printing.h"

#include "files/errors.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace jourmois {

qreal printScale(QSize area, const QPaintDevice &device, const QPaintDevice &screen)
{
    const qreal wanted = std::max(qreal(device.logicalDpiX()) / screen.logicalDpiX(),
                                  qreal(device.logicalDpiY()) / screen.logicalDpiY());
    const qreal finest = qreal(finestPrintDpi) / std::max(screen.logicalDpiX(), screen.logicalDpiY());
    // The picture is floor(width × scale) × floor(height × scale) pixels,
    // within (width + 1) × (height + 1) × scale².
    const qreal largest = std::sqrt(largestPrintPixels / (qreal(area.width() + 1) * (area.height() + 1)));
    return std::max(1.0, std::min({wanted, finest, largest}));
}

QSize printPictureSize(QSize area, qreal scale)
{
    // Room for the rounding of a scale such as 300 / 144, a ratio of whole
    // numbers whose products with the area are whole or a good way off.
    constexpr qreal tolerance = 1e-6;
    return {int(std::floor(area.width() * scale + tolerance)), int(std::floor(area.height() * scale + tolerance))};
}

void printPicture(QPaintDevice &device, const QImage &picture, QSize area, const QPaintDevice &screen)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw ProgramError(QStringLiteral("Imprimante sélectionnée incorrecte"));
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const auto scaled = [](int pixels, int deviceDpi, int screenDpi) {
        return static_cast<int>(static_cast<long long>(pixels) * deviceDpi / screenDpi);
    };
    const QRect target(0, 0, scaled(area.width(), device.logicalDpiX(), screen.logicalDpiX()),
                       scaled(area.height(), device.logicalDpiY(), screen.logicalDpiY()));
    painter.drawImage(target, picture);
    if (!painter.end())
        throw ProgramError(QStringLiteral("Erreur d'impression"));
}

} // namespace jourmois
