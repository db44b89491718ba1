// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/textcache.h"

#include <QHash>

#include <vector>

namespace jourmois {

namespace {

struct Rendering
{
    TextRendering rendering;
    bool used = true; // drawn since the cache was last trimmed
};

struct TextHash
{
    size_t operator()(const QString &text) const noexcept { return qHash(text); }
};

} // namespace

class TextCache::Text
{
public:
    explicit Text(int width) : m_width(width) {}

private:
    friend class TextCache;
    int m_width;
    std::vector<Rendering> m_renderings;
    bool m_used = true; // drawn or measured since the cache was last trimmed
};

class TextCache::Font
{
public:
    Font(const QString &name, int height, bool bold) : m_fitted(name, height, bold) {}

private:
    friend class TextCache;
    FittedFont m_fitted;
    std::unordered_map<QString, Text, TextHash> m_texts; // entries stay where they are
};

size_t TextCache::KeyHash::operator()(const Key &key) const noexcept
{
    // Knuth's multiplicative hashing: 2^32 divided by the golden ratio
    // spreads neighbouring heights over the whole word.
    constexpr size_t goldenRatioMultiplier = 2654435761u;
    return qHash(key.name) ^ (size_t(key.height) * goldenRatioMultiplier) ^ size_t(key.bold);
}

TextCache::TextCache() = default;
TextCache::~TextCache() = default;

TextCache::Font &TextCache::font(const QString &name, int height, bool bold)
{
    auto &slot = m_fonts[Key{name, height, bold}];
    if (!slot)
        slot = std::make_unique<Font>(name, height, bold);
    return *slot;
}

const FittedFont &TextCache::fitted(const Font &font) { return font.m_fitted; }

TextCache::Text &TextCache::text(Font &font, const QString &string)
{
    auto found = font.m_texts.find(string);
    if (found == font.m_texts.end())
        found = font.m_texts.emplace(string, Text(font.m_fitted.metrics().horizontalAdvance(string))).first;
    found->second.m_used = true;
    return found->second;
}

int TextCache::width(const Text &text) { return text.m_width; }

const TextRendering &TextCache::rendering(const Font &font, Text &text, const QString &string, QSize box,
                                          QRgb color, QRgb background, qreal scale)
{
    for (Rendering &rendering : text.m_renderings)
        if (rendering.rendering.matches(color, background, box)) {
            rendering.used = true;
            return rendering.rendering;
        }
    text.m_renderings.push_back({TextRendering(font.m_fitted, string, box, color, background, scale)});
    m_renderedBytes += text.m_renderings.back().rendering.sizeInBytes();
    return text.m_renderings.back().rendering;
}

void TextCache::makeRoom()
{
    // A guard only: the texts no drawing used go after each drawing, so the
    // cache holds little more than one page's texts.
    constexpr qsizetype renderedLimit = 32 * 1024 * 1024;
    if (m_renderedBytes <= renderedLimit)
        return;
    for (auto &[key, font] : m_fonts)
        font->m_texts.clear();
    m_renderedBytes = 0;
}

void TextCache::forgetUnused(const Font *current)
{
    m_renderedBytes = 0;
    for (auto font = m_fonts.begin(); font != m_fonts.end();) {
        auto &texts = font->second->m_texts;
        for (auto text = texts.begin(); text != texts.end();) {
            Text &entry = text->second;
            if (!entry.m_used) {
                text = texts.erase(text);
                continue;
            }
            std::erase_if(entry.m_renderings, [](const Rendering &rendering) { return !rendering.used; });
            for (Rendering &rendering : entry.m_renderings) {
                rendering.used = false;
                m_renderedBytes += rendering.rendering.sizeInBytes();
            }
            entry.m_used = false;
            ++text;
        }
        if (texts.empty() && font->second.get() != current)
            font = m_fonts.erase(font);
        else
            ++font;
    }
}

} // namespace jourmois
