// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts a canvas has used and the texts measured and drawn in each,
// kept between drawings.
#pragma once

#include "page/fittedfont.h"
#include "page/textrendering.h"

#include <QHash>
#include <QRgb>
#include <QSize>
#include <QString>

#include <memory>

namespace jourmois {

// Rendering a text costs about 4 µs (shaping and rasterising it with Qt);
// copying its box, a fraction of that. The page draws the same few hundred
// texts each time, so each is rendered once per font, colour pair and box
// size and copied afterwards. Without it a redraw in bench_page (pinned to
// one core) takes 6.8 ms instead of 0.35 ms for the default page, 68 ms
// instead of 10.6 ms for the largest at scale 2, far past a 60 Hz frame; it
// holds about 130 kB for the default page.
//
// A cache serves one canvas, and so one scale. Its canvas calls
// forgetUnused() after each drawing: it then holds that drawing's texts
// only.
class TextCache
{
public:
    class Font; // a fitted font and its texts

    TextCache();
    ~TextCache();
    TextCache(const TextCache &) = delete;
    TextCache &operator=(const TextCache &) = delete;

    // Made when first asked for; stays until forgetUnused() finds it unused.
    Font &font(const QString &name, int height, bool bold);
    static const FittedFont &fitted(const Font &font);

    // The advance of `text` in `font`, measured when first asked for.
    int width(Font &font, const QString &text);

    // `text` rendered in `font` with these colours in a box of that size (on
    // the surface), rendered when first asked for.
    const TextRendering &rendering(Font &font, const QString &text, QSize box, QRgb color, QRgb background,
                                   qreal scale);

    // Drops the fonts, texts and renderings that nothing used since the last
    // call, but for the font `current`.
    void forgetUnused(const Font *current);

private:
    struct Key
    {
        QString name;
        int height = 0;
        bool bold = false;
        bool operator==(const Key &) const = default;
        friend size_t qHash(const Key &key, size_t seed) { return qHashMulti(seed, key.name, key.height, key.bold); }
    };

    // Held by pointer: a font stays where it is while the canvas uses it.
    QHash<Key, std::shared_ptr<Font>> m_fonts;
};

} // namespace jourmois
