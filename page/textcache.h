// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts the canvas has used and the texts measured and drawn in each,
// kept between drawings.
#pragma once

#include "page/fittedfont.h"
#include "page/textrendering.h"

#include <QRgb>
#include <QSize>
#include <QString>

#include <memory>
#include <unordered_map>

namespace jourmois {

// Rendering a text costs about 4 µs (shaping and rasterising it with Qt);
// copying its box, a fraction of that. The page draws the same few hundred
// texts each time, so each is rendered once per font, colour pair and box
// size and copied afterwards. Without it a redraw in bench_page takes
// 1.83 ms instead of 0.13 ms for the default page, 27 ms instead of 2.1 ms
// for the largest at scale 2; the first drawing in a fresh process takes the
// same time with it or without it (10.5 ms, 11.3 ms), and it holds about
// 130 kB for the default page.
class TextCache
{
public:
    class Font; // a fitted font and its texts
    class Text; // a text measured in one font, and its renderings

    TextCache();
    ~TextCache();
    TextCache(const TextCache &) = delete;
    TextCache &operator=(const TextCache &) = delete;

    // Made when first asked for; stays until forgetUnused() finds it unused.
    Font &font(const QString &name, int height, bool bold);
    static const FittedFont &fitted(const Font &font);

    // Measured when first asked for; stays until forgetUnused() or
    // makeRoom() drops it.
    Text &text(Font &font, const QString &string);
    static int width(const Text &text);

    // string, which is text's, rendered in font with these colours in a box
    // of that size (on the surface).
    const TextRendering &rendering(const Font &font, Text &text, const QString &string, QSize box, QRgb color,
                                   QRgb background, qreal scale);

    // Bounded memory: past 32 MB of renderings, every text is forgotten and
    // made again when drawn next. Invalidates every Text.
    void makeRoom();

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
    };
    struct KeyHash
    {
        size_t operator()(const Key &key) const noexcept;
    };

    std::unordered_map<Key, std::unique_ptr<Font>, KeyHash> m_fonts;
    qsizetype m_renderedBytes = 0; // held by all the renderings
};

} // namespace jourmois
