// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/textcache.h"

#include <utility>

namespace jourmois {

namespace {

// Keeps the width and the finished image of each text per font, making either on the first request
// and answering later ones from hash tables. Each lookup marks its entry as used. forgetUnused()
// removes the entries not marked since its previous call, clears the marks of the others, then
// drops the fonts left with two empty tables, except the current one.
struct Measured
{
    int width;
    bool used = true; // since the cache was last trimmed
};

// The scale is not in the key: rendering() reads it only when it makes an entry, so one cache must
// be asked with one scale throughout.
struct RenderingKey
{
    QString text;
    QRgb color;
    QRgb background;
    QSize box;
    bool operator==(const RenderingKey &) const = default;
    friend size_t qHash(const RenderingKey &key, size_t seed)
    {
        return qHashMulti(seed, key.text, key.color, key.background, key.box.width(), key.box.height());
    }
};

struct Rendered
{
    TextRendering rendering;
    bool used = true;
};

} // namespace

class TextCache::Font
{
public:
    Font(const QString &name, int height, bool bold)
        : m_fitted(name, height, bold)
    {
    }

private:
    friend class TextCache;
    FittedFont m_fitted;
    QHash<QString, Measured> m_widths;
    QHash<RenderingKey, Rendered> m_renderings;
};

TextCache::TextCache() = default;
TextCache::~TextCache() = default;

TextCache::Font &TextCache::font(const QString &name, int height, bool bold)
{
    std::shared_ptr<Font> &slot = m_fonts[Key{name, height, bold}];
    if (!slot)
        slot = std::make_shared<Font>(name, height, bold);
    return *slot;
}

const FittedFont &TextCache::fitted(const Font &font)
{
    return font.m_fitted;
}

int TextCache::width(Font &font, const QString &text)
{
    auto found = font.m_widths.find(text);
    if (found == font.m_widths.end())
        found = font.m_widths.insert(text, {font.m_fitted.metrics().horizontalAdvance(text)});
    found->used = true;
    return found->width;
}

const TextRendering &TextCache::rendering(Font &font, const QString &text, QSize box, QRgb color, QRgb background,
                                          qreal scale)
{
    const RenderingKey key{text, color, background, box};
    auto found = font.m_renderings.find(key);
    if (found == font.m_renderings.end())
        found = font.m_renderings.insert(key, {TextRendering(font.m_fitted, text, box, color, background, scale)});
    found->used = true;
    // A later insertion or removal in m_renderings may move the entry, so the reference must not
    // be kept beyond that.
    return found->rendering;
}

void TextCache::forgetUnused(const Font *current)
{
    m_fonts.removeIf([current](QHash<Key, std::shared_ptr<Font>>::iterator entry) {
        Font &font = *entry.value();
        // Reads and clears the mark in one step: a text marked now survives this call, and goes at
        // the next one unless it is used in between.
        font.m_widths.removeIf(
            [](QHash<QString, Measured>::iterator text) { return !std::exchange(text->used, false); });
        font.m_renderings.removeIf(
            [](QHash<RenderingKey, Rendered>::iterator text) { return !std::exchange(text->used, false); });
        return font.m_widths.isEmpty() && font.m_renderings.isEmpty() && &font != current;
    });
}

} // namespace jourmois
