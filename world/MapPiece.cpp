/*
 * A map piece lying in a location: a left press inside its collision area, once all of
 * enableClickFlags are set, any permanent tool in use is magicActivator and no item is held, plays
 * its click sound, counts one piece for the current player, kills the object and hands its
 * position to the world, which sends it to the HUD. Update drives the sprite's alpha from the
 * piece's own clock, which runs only while it is enabled, and Draw shows only enabled pieces.
 */
#include "world/MapPiece.h"

#include "engine/CollisionsSystem.h"
#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/MouseState.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "media/RenderChunk.h"
#include "media/SoundManager.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"
#include "world/WorldServices.h"

#include <optional>

namespace {

bool ItemHeld() {
    return GameLevel != nullptr && GameLevel->levelSystem != nullptr &&
           !GameLevel->levelSystem->heldItemName.empty();
}

} // namespace

MapPiece::MapPiece(ObjectsManager* owner) : BaseGameObject(owner) {
    Object::SetCreator(static_cast<OCreator<MapPiece>*>(this), 0, 0);
    clickSoundName = kPickSound;
}

void MapPiece::SetProperty(const ParconCursor& cursor) {
    BaseGameObject::SetProperty(cursor);
    // A piece the base keys marked dead reads none of its own keys.
    if (dead) {
        return;
    }
    ForEachParconKey(cursor, [&](const std::string& k, ParconCursor& key) {
        if (k == "clickSoundName") {
            clickSoundName = key.NextString(true, "");
        } else if (k == "fadeInStart") {
            fadeInStart = key.NextFloat(true, 0.0f);
        } else if (k == "fadeInTime") {
            fadeInTime = key.NextFloat(true, 0.0f);
        } else if (k == "fadeOutStart") {
            fadeOutStart = key.NextFloat(true, 0.0f);
        } else if (k == "fadeOutTime") {
            fadeOutTime = key.NextFloat(true, 0.0f);
        } else if (k == "magicActivator") {
            magicActivator = key.NextString(true, "");
        }
    });
}

void MapPiece::OnMessage(const void*, uint32_t id, uint32_t param) {
    if (!enabled || dead || id != FourCC("LMBD") || param != KeyboardSystem::kPressed) {
        return;
    }
    CollisionChunk* collision = Collision();
    if (collision == nullptr || !collision->Contains(Mouse.x, Mouse.y)) {
        return;
    }
    // One unset flag refuses the click: the "cannot" sound, and the dialog when a message is
    // given.
    for (const std::string& flag : enableClickFlags) {
        if (GetLevelFlag(flag) == 0) {
            Sounds.PlayByName("cannot", false, SoundManager::kFullVolume, 0);
            if (!cantClickMessage.empty()) {
                OpenDialog(cantClickMessage, false, 0.0f);
            }
            return;
        }
    }
    // Only a different tool in use refuses the click; with no permanent tool in use the piece can
    // still be taken.
    if (!magicActivator.empty() && GameLevel != nullptr) {
        const std::optional<std::string> tool = World().PermanentToolInUse();
        if (tool && *tool != magicActivator) {
            return;
        }
    }
    if (ItemHeld()) {
        return;
    }
    Sounds.PlayByName(clickSoundName, false, SoundManager::kFullVolume, 0);
    const auto* position = dynamic_cast<PositionChunk*>(GetChunk(FourCC("POSI"), 0));
    // A piece without a position flies from 0,0.
    const float x = position != nullptr ? position->x : 0.0f;
    const float y = position != nullptr ? position->y : 0.0f;
    // Counted and marked taken in one write of the profile: a hard end between the two would
    // leave the piece gone from the wall and missing from the count.
    {
        Player::WriteGroup write(CurrentPlayer);
        if (CurrentPlayer != nullptr) {
            CurrentPlayer->AddMapPieces(1, false);
        }
        Kill();
    }
    // Called after the write group closes, so the count and the kill are already recorded.
    World().CollectMapPiece(x, y);
}

bool MapPiece::Update(float dt) {
    RenderChunk* sprite = Sprite();
    if (enabled && sprite != nullptr) {
        elapsed += dt;
        const float full = sprite->baseAlpha;
        float alpha = full;
        // A negative start turns that fade off; both fades start at -1. Example: fadeInStart 1,
        // fadeInTime 2, baseAlpha 1 gives alpha 0 up to 1 s, then 0.5 at 2 s, and full from 3 s.
        if (fadeInStart >= 0.0f) {
            if (elapsed <= fadeInStart) {
                alpha = 0.0f;
            } else if (elapsed <= fadeInStart + fadeInTime && fadeInTime > 0.0f) {
                alpha = (elapsed - fadeInStart) / fadeInTime * full;
            }
        }
        // Fade-out is checked second, so it overrides the fade-in where both apply; past its end,
        // or with no fade-out time, the piece stays invisible.
        if (fadeOutStart >= 0.0f && elapsed >= fadeOutStart) {
            if (elapsed <= fadeOutStart + fadeOutTime && fadeOutTime > 0.0f) {
                alpha = (1.0f - (elapsed - fadeOutStart) / fadeOutTime) * full;
            } else {
                alpha = 0.0f;
            }
        }
        sprite->alpha = alpha;
    }
    return BaseGameObject::Update(dt);
}

void MapPiece::Draw() {
    if (enabled) {
        BaseGameObject::Draw();
    }
}
