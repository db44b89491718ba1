// SPDX-License-Identifier: GPL-3.0-or-later
// What a page image made anew costs, as a window being resized makes one at
// each size: the image is made, filled with white once (as a drawing clears
// it) and replaced by the next, a cell smaller or larger, as bench/busy.py's
// burst sizes go. With the C library's own heap rules, the images after the
// first one freed come from its heap, whose pages are already there; with a
// fixed mapping threshold every image is a fresh mapping, given back when
// freed, whose pages are faulted in as it is filled.
//
//   image_mapping [--threshold BYTES] [--size WIDTHxHEIGHT] [--images N]
//
//   --threshold  mallopt(M_MMAP_THRESHOLD, BYTES) first (default: not set)
//   --size       the largest image (default 3176x2390: the largest page's
//                view at a device pixel ratio of 2)
//   --images     images made (default 60; the first two are not counted)

#include <QElapsedTimer>
#include <QImage>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char *argv[])
{
    int width = 3176, height = 2390, images = 60;
    long threshold = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--threshold") == 0)
            threshold = std::atol(argv[i + 1]);
        else if (std::strcmp(argv[i], "--size") == 0)
            std::sscanf(argv[i + 1], "%dx%d", &width, &height);
        else if (std::strcmp(argv[i], "--images") == 0)
            images = std::max(3, std::atoi(argv[i + 1]));
    }
    if (threshold >= 0)
        mallopt(M_MMAP_THRESHOLD, static_cast<int>(threshold));

    // A cell of the largest page at scale 2 is about 110 × 100 device pixels;
    // the sizes bounce between the largest and three cells less.
    std::vector<double> times;
    QImage image;
    for (int i = 0; i < images; ++i) {
        const int cells = i % 6 < 3 ? i % 6 : 6 - i % 6;
        QElapsedTimer timer;
        timer.start();
        image = QImage(); // freed before its successor is made, as the view does
        image = QImage(width - 110 * cells, height - 100 * cells, QImage::Format_RGB32);
        std::memset(image.bits(), 0xff, static_cast<size_t>(image.sizeInBytes()));
        if (i >= 2)
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("%s: %dx%d images made and filled, median %.2f ms, worst %.2f ms\n",
                threshold >= 0 ? "fixed mapping threshold" : "the C library's heap rules", width, height,
                times[times.size() / 2], times.back());
    return 0;
}
