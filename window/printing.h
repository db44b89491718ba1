// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the page: the window's client area on one page, at the same
// physical size as on screen, drawn afresh at the printer's resolution.
#pragma once

#include <QtGlobal>

class QImage;
class QPaintDevice;
class QSize;

namespace jourmois {

// The largest picture a print is drawn as: about 100 MB of 32-bit pixels
// (the largest page at 357 dpi), which a PDF file or a print job then holds
// once more, compressed.
inline constexpr qint64 largestPrintPixels = qint64(100) * 1024 * 1024 / 4;

// The finest resolution a print is drawn at, in dots per inch: beyond it a
// printer's dots are finer than the eye tells apart on a wall calendar.
inline constexpr int finestPrintDpi = 600;

// Page pixels per pixel of the picture printed for `area` page pixels, shown
// 1:1 on `screen`: the device's resolution over the screen's, in the
// direction where it is the larger (the device's own driver scales the
// other), at least 1 (below, the page at its own resolution is the sharpest
// picture there is), at most finestPrintDpi over the screen's, and at most
// what keeps the picture within largestPrintPixels.
qreal printScale(QSize area, const QPaintDevice &device, const QPaintDevice &screen);

// The pixels of the picture printed for `area` page pixels at `scale`: the
// device pixels the area covers, whole ones (floor). At the device's own
// resolution over the screen's, it is the rectangle printPicture fills, pixel
// for pixel.
QSize printPictureSize(QSize area, qreal scale);

// Paints `picture`, the top-left `area` of the page drawn at any scale, at
// the top-left of the device's printable area, at the size `area` has on
// `screen`: each screen pixel is the device's resolution over the screen's
// device pixels, in each direction. The picture goes to the device pixel for
// pixel, without lossy compression. Throws ProgramError "Imprimante
// sélectionnée incorrecte" when painting cannot start on the device,
// "Erreur d'impression" when it does not end well.
void printPicture(QPaintDevice &device, const QImage &picture, QSize area, const QPaintDevice &screen);

} // namespace jourmois
