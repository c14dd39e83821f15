/*
 * Sprite rendering. Each chunk reads its setup from parsed lists, advances its animation player,
 * and wraps each draw in render-state changes that it undoes afterwards. The system updates all
 * chunks, sorts the kept chunks by zOrder in PreRender, then draws them in passes chosen by each
 * chunk's preRender, postRender and afterAllRender flags. LargestOpaqueCover finds the largest
 * pixel rectangle that a main-pass sprite covers opaquely, together with that sprite's zOrder.
 */
#include "media/SpriteRenderSystem.h"

#include "engine/FourCC.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "engine/Random.h"
#include "engine/profile.h"
#include "media/Renderer.h"

#include <cmath>
#include <memory>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Chunk

void SpriteRenderChunk::Init(const ParconCursor& cursor) {
    // The base class reads its keys first; keys not matched below are ignored.
    RenderChunk::Init(cursor);
    // All rfile names are gathered, and one is loaded after the loop, so it overrides any "file"
    // key wherever that key stands.
    std::vector<std::string> candidates;
    ParconCursor element = cursor;
    while (element.Next()) {
        const std::optional<ParconList> list = element.GetList();
        if (!list) {
            continue;
        }
        ParconCursor key(list, 0);
        const std::string name = key.GetListName();
        if (name == "visualName") {
            visualCode = FourCC(key.NextString(true, ""));
        } else if (name == "file") {
            player.Load(key.NextString(true, ""));
            player.ResetToFirst();
        } else if (name == "rfile") {
            candidates.push_back(key.NextString(true, ""));
        } else if (name == "animName") {
            player.Play(key.NextString(true, ""), true, false, true, 0.0f);
        } else if (name == "shift") {
            // Two floats, added to the position every time the sprite is drawn.
            shiftX = key.NextFloat(true, 0.0f);
            shiftY = key.NextFloat(true, 0.0f);
        } else if (name == "blending") {
            blending = key.NextInt(true, 0);
        } else if (name == "alphaTestingValue") {
            alphaTestingValue = key.NextInt(true, 0);
        } else if (name == "alphaBlend") {
            alphaBlend = key.NextInt(true, 0) != 0;
        }
    }
    if (!candidates.empty()) {
        // With three candidates and Random() returning 7, 7 % 3 = 1 picks the second file.
        const auto chosen = static_cast<std::size_t>(Random()) % candidates.size();
        player.Load(candidates[chosen]);
        player.ResetToFirst();
    }
}

void SpriteRenderChunk::Update(float dt) {
    RenderChunk::Update(dt);
    // The animation does not advance while the sprite is fully transparent, so it resumes from the
    // same frame.
    if (alpha > 0.0f) {
        player.Update(dt);
    }
}

std::optional<FrameRect> SpriteRenderChunk::FirstFrameRect(const std::string& animation) const {
    return player.GetFrameRect(animation);
}

void SpriteRenderChunk::SetStates() const {
    // Addressing values other than clamp or mirror leave the device's current addressing as it is.
    if (textureAddressing == kAddressingClamp) {
        Renderer::SetTextureStageState(TextureStageState::AddressU, kAddressClamp);
        Renderer::SetTextureStageState(TextureStageState::AddressV, kAddressClamp);
    } else if (textureAddressing == kAddressingMirror) {
        Renderer::SetTextureStageState(TextureStageState::AddressU, kAddressMirror);
        Renderer::SetTextureStageState(TextureStageState::AddressV, kAddressMirror);
    }
    switch (blending) {
    case kBlendAdditive:
        Renderer::SetBlendMode(Renderer::kBlendModeAdd);
        break;
    case kBlendSubtract:
        Renderer::SetRenderState(RenderState::BlendOp, kBlendOpRevSubtract);
        break;
    case kBlendAlphaTest:
        // Alpha testing replaces blending: blending is turned off and the test compares against
        // alphaTestingValue, in equal mode when alphaTestEqual is set.
        Renderer::SetAlphaBlendEnable(false);
        Renderer::SetAlphaTest(true, static_cast<uint32_t>(alphaTestingValue), alphaTestEqual);
        break;
    default:
        break;
    }
    // With alphaBlend false, blending is off whatever the blending mode says.
    if (!alphaBlend) {
        Renderer::SetAlphaBlendEnable(false);
    }
}

void SpriteRenderChunk::RestoreStates() const {
    // Each case resets the state that SetStates changed: additive mode back to alpha mode,
    // subtract back to the add operation, and alpha testing back to blending with the test off.
    switch (blending) {
    case kBlendAdditive:
        Renderer::SetBlendMode(Renderer::kBlendModeAlpha);
        break;
    case kBlendSubtract:
        Renderer::SetRenderState(RenderState::BlendOp, kBlendOpAdd);
        break;
    case kBlendAlphaTest:
        Renderer::SetAlphaBlendEnable(true);
        Renderer::SetAlphaTest(false, 0, false);
        break;
    default:
        break;
    }
    if (!alphaBlend) {
        Renderer::SetAlphaBlendEnable(true);
    }
    // Mirroring stays set: every sprite sets its own addressing.
    if (textureAddressing == kAddressingClamp) {
        Renderer::SetTextureStageState(TextureStageState::AddressU, kAddressWrap);
        Renderer::SetTextureStageState(TextureStageState::AddressV, kAddressWrap);
    }
}

void SpriteRenderChunk::Draw() {
    // Written as !(alpha > 0) so that a NaN alpha also skips drawing.
    if (!(alpha > 0.0f) || !visible || player.GetFileName().empty() || position == nullptr) {
        return;
    }
    SetStates();
    float x = position->x + shiftX;
    float y = position->y + shiftY;
    // At scale 1 texels map one to one onto whole pixels.
    if (scale == 1.0f) {
        // Flooring both coordinates puts the sprite's corner on a whole pixel.
        x = std::floor(x);
        y = std::floor(y);
    }
    player.Draw(x, y, zOrder, position->rotation, alpha, scale, fill, leftCut,
                static_cast<uint32_t>(tint));
    RestoreStates();
}

// Uses the same visibility checks and position rounding as Draw, so the rectangle matches what
// Draw covers. Only normal blending with alpha blending on is considered, since other modes change
// how the colours combine.
PixelRect SpriteRenderChunk::OpaqueCover() const {
    if (!(alpha > 0.0f) || !visible || player.GetFileName().empty() || position == nullptr ||
        blending != kBlendNormal || !alphaBlend) {
        return {};
    }
    float x = position->x + shiftX;
    float y = position->y + shiftY;
    if (scale == 1.0f) {
        x = std::floor(x);
        y = std::floor(y);
    }
    return player.OpaqueCover(x, y, zOrder, position->rotation, alpha, scale, fill, leftCut,
                              static_cast<uint32_t>(tint));
}

// ---------------------------------------------------------------------------------------------
// System

namespace {

float SpriteDepth(const SpriteRenderChunk& chunk) {
    return chunk.zOrder;
}

} // namespace

SpriteRenderSystem::SpriteRenderSystem(ObjectsManager* owner) : System(owner, FourCC("SPRT")) {
    // Chunks read their position from the POSI system.
    dependencies.push_back(FourCC("POSI"));
}

void SpriteRenderSystem::Update(float dt) {
    const ProfileScope profile("SpriteRenderSystem::Update");
    // By index: a chunk's update may add objects to the scene, and so chunks to this list.
    for (std::size_t i = 0; i < Chunks().size(); ++i) {
        // The size is read again on each pass, so chunks added during an update are updated in the
        // same loop.
        static_cast<SpriteRenderChunk*>(Chunks()[i])->Update(dt);
    }
}

template <typename Selected>
void SpriteRenderSystem::DrawSelected(Selected selected) {
    // Chunks are walked by index for the same reason as in Update. visible and alpha are checked
    // before the pass selector.
    for (std::size_t i = 0; i < Chunks().size(); ++i) {
        auto* chunk = static_cast<SpriteRenderChunk*>(Chunks()[i]);
        if (chunk->visible && chunk->alpha > 0.0f && selected(*chunk)) {
            chunk->Draw();
        }
    }
}

void SpriteRenderSystem::PreRender() {
    const ProfileScope profile("SpriteRenderSystem::PreRender");
    // The sort happens only here, so the passes after it draw in the order PreRender left.
    SortByDepth<SpriteRenderChunk>(KeptChunks(), SpriteDepth);
    DrawSelected([](const SpriteRenderChunk& chunk) { return chunk.preRender; });
}

void SpriteRenderSystem::Render() {
    const ProfileScope profile("SpriteRenderSystem::Render");
    // afterAllRender is not checked here, so a chunk with only that flag set draws both in this
    // pass and in AfterRender.
    DrawSelected(
        [](const SpriteRenderChunk& chunk) { return !chunk.preRender && !chunk.postRender; });
}

PixelRect SpriteRenderSystem::LargestOpaqueCover(float* z) const {
    PixelRect largest;
    // Only main-pass chunks are considered, since pre- and post-render sprites draw outside the
    // pass the hole serves.
    for (const SystemChunk* each : Chunks()) {
        const auto* chunk = static_cast<const SpriteRenderChunk*>(each);
        if (chunk->preRender || chunk->postRender) {
            continue;
        }
        const PixelRect cover = chunk->OpaqueCover();
        // The areas are compared as 64-bit products, so large sizes do not overflow. A cover of
        // 100 x 50 = 5000 beats 60 x 80 = 4800, and on equal areas the earlier chunk stays. z is
        // written only when a cover is taken.
        if (static_cast<int64_t>(cover.width) * cover.height >
            static_cast<int64_t>(largest.width) * largest.height) {
            largest = cover;
            if (z != nullptr) {
                *z = chunk->zOrder;
            }
        }
    }
    return largest;
}

void SpriteRenderSystem::PostRender() {
    const ProfileScope profile("SpriteRenderSystem::PostRender");
    DrawSelected([](const SpriteRenderChunk& chunk) { return chunk.postRender; });
}

void SpriteRenderSystem::AfterRender() {
    DrawSelected([](const SpriteRenderChunk& chunk) { return chunk.afterAllRender; });
}

SystemChunk* SpriteRenderSystem::CreateChunk(uint32_t index) {
    // KeepChunk takes ownership of the chunk; the index is set on the pointer it returns.
    SystemChunk* chunk = KeepChunk(std::make_unique<SpriteRenderChunk>());
    chunk->index = index;
    return chunk;
}
