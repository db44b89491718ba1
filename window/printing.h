// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the page: the window's client area on one page, at the same
// physical size as on screen.
#pragma once

class QImage;
class QPaintDevice;
class QSize;

namespace jourmois {

// Paints the top-left `area` of `picture`, shown 1:1 on `screen`, at the
// top-left of the device's printable area: each screen pixel scaled by the
// device's resolution over the screen's, in each direction, pixel for pixel
// without lossy compression. Throws ProgramError "Imprimante sélectionnée
// incorrecte" when painting cannot start on the device, "Erreur
// d'impression" when it does not end well.
void printPicture(QPaintDevice &device, const QImage &picture, QSize area, const QPaintDevice &screen);

} // namespace jourmois
