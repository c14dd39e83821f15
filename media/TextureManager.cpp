/*
 * Keeps one shared pool of textures with reference counts. Load reuses an entry of the same image
 * name; otherwise it loads the image with an optional "_alpha" companion and appends a new entry.
 * CreateTexture appends unnamed blank textures that are never shared. Handles point straight at
 * entries: Release lowers the count and PurgeUnused frees entries at zero. On device loss the GPU
 * textures are dropped and kept entries hold their name, size and alpha name, so that
 * OnDeviceReset can rebuild them.
 */
#include "media/TextureManager.h"

#include "media/Renderer.h"

#include <algorithm>

namespace {

// Entries are held by pointer, so growing the vector never moves an entry that a handle points at.
std::vector<std::unique_ptr<TextureEntry>> textureEntries;

// The name without its extension (the last four characters, dot included).
std::string Stem(const std::string& name) {
    // For example, "rock.png" gives "rock", and a name shorter than four characters gives "".
    return name.substr(0, name.size() >= 4 ? name.size() - 4 : 0);
}

} // namespace

// An invalid handle returns false, so releasing twice lowers the count only once. The entry itself
// lasts until PurgeUnused.
bool TextureHandle::Release() {
    if (!valid) {
        return false;
    }
    --entry->referenceCount;
    valid = false;
    entry = nullptr;
    return true;
}

GfxTexture* TextureHandle::Texture() const {
    // This is null for an invalid handle and after OnDeviceLost until the reset reloads the
    // texture.
    return valid && entry != nullptr ? entry->texture.get() : nullptr;
}

// If the alpha image fails to load, the texture is left untouched. The loaded alpha texture is
// freed on return.
bool LoadAlphaImage(GfxTexture* texture, const std::string& alphaName) {
    const std::unique_ptr<GfxTexture> alpha = Renderer::LoadTexture(alphaName, false);
    if (!alpha) {
        return false;
    }
    Renderer::MergeAlphaImage(texture, alpha.get());
    return true;
}

namespace TextureManager {

bool Load(TextureHandle& handle, const std::string& name) {
    // A handle that already holds a texture is refused rather than replaced, so its count is never
    // lost.
    if (handle.valid) {
        return false;
    }
    const std::string pngCompanion = Stem(name) + "_alpha.png";
    const std::string jpgCompanion = Stem(name) + "_alpha.jpg";
    // Blank textures have no name and belong to whoever made them: never shared by name.
    for (const std::unique_ptr<TextureEntry>& entry : textureEntries) {
        if (!entry->imageName.empty() && entry->imageName == name &&
            (entry->alphaName.empty() || entry->alphaName == pngCompanion ||
             entry->alphaName == jpgCompanion)) {
            ++entry->referenceCount;
            handle.entry = entry.get();
            handle.valid = true;
            return true;
        }
    }

    // Without an alpha image the texture keeps the alpha it was loaded with.
    std::string alphaName;
    std::unique_ptr<GfxTexture> texture =
        Renderer::LoadTextureWithAlpha(name, {pngCompanion, jpgCompanion}, alphaName);
    if (!texture) {
        return false;
    }
    auto entry = std::make_unique<TextureEntry>();
    entry->referenceCount = 1;
    entry->imageName = name;
    entry->width = static_cast<int32_t>(texture->Width());
    entry->height = static_cast<int32_t>(texture->Height());
    entry->hasAlpha = true;
    entry->texture = std::move(texture);
    TextureEntry& added = *textureEntries.emplace_back(std::move(entry));
    handle.entry = &added;
    handle.valid = true;
    added.alphaName = alphaName;
    return true;
}

bool CreateTexture(TextureHandle& handle, int width, int height, bool hasAlpha) {
    // Sizes are checked before the unsigned casts, where a negative value would wrap to a huge
    // size.
    if (width <= 0 || height <= 0) {
        return false;
    }
    std::unique_ptr<GfxTexture> texture = Renderer::CreateBlankTexture(
        static_cast<uint32_t>(width), static_cast<uint32_t>(height), hasAlpha);
    if (!texture) {
        return false;
    }
    auto entry = std::make_unique<TextureEntry>();
    entry->referenceCount = 1;
    entry->width = static_cast<int32_t>(texture->Width());
    entry->height = static_cast<int32_t>(texture->Height());
    entry->hasAlpha = hasAlpha;
    entry->texture = std::move(texture);
    handle.entry = textureEntries.emplace_back(std::move(entry)).get();
    handle.valid = true;
    return true;
}

void PurgeUnused() {
    // This frees only entries whose count has dropped to zero or below.
    std::erase_if(textureEntries, [](const std::unique_ptr<TextureEntry>& entry) {
        return entry->referenceCount <= 0;
    });
}

void ReleaseAll() {
    textureEntries.clear();
}

void OnDeviceLost() {
    Renderer::ResetTexture();
    for (const std::unique_ptr<TextureEntry>& entry : textureEntries) {
        entry->texture.reset();
        // The entry itself stays, with its name, size and count, for OnDeviceReset.
        entry->spare.reset();
    }
}

void OnDeviceReset() {
    for (const std::unique_ptr<TextureEntry>& entry : textureEntries) {
        if (!entry->imageName.empty()) {
            // The alpha image it had, if it is still there.
            std::string alphaName;
            // Only the companion the entry had before is offered, so a texture without one stays
            // without.
            entry->texture = Renderer::LoadTextureWithAlpha(
                entry->imageName,
                entry->alphaName.empty() ? std::vector<std::string>{}
                                         : std::vector<std::string>{entry->alphaName},
                alphaName);
            entry->spare.reset();
        } else {
            // The content is lost; the owners draw it again.
            entry->texture =
                Renderer::CreateBlankTexture(static_cast<uint32_t>(entry->width),
                                             static_cast<uint32_t>(entry->height), entry->hasAlpha);
        }
    }
}

const std::vector<std::unique_ptr<TextureEntry>>& Entries() {
    return textureEntries;
}

} // namespace TextureManager
