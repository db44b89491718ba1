// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/printing.h"

#include "files/errors.h"

#include <QImage>
#include <QPainter>

namespace jourmois {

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
    painter.drawImage(target, picture, QRect(QPoint(0, 0), area));
    if (!painter.end())
        throw ProgramError(QStringLiteral("Erreur d'impression"));
}

} // namespace jourmois
