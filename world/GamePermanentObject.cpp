/*
 * Lets a click pick up one of two tools, the chromatic lens or the scrying orb, chosen by the
 * prefix of visName. A left press inside the collision area passes the same magic-tool check as
 * GameHiddenObject. Unlike there, no cursor holder is needed; only an item already held blocks the
 * click. The HUD is offered the tool first, and the player's permanent items count it only when
 * the HUD declines, before the object kills itself.
 */
#include "world/GamePermanentObject.h"

#include "engine/CollisionsSystem.h"
#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/MouseState.h"
#include "media/SoundManager.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"
#include "world/WorldServices.h"

#include <optional>

namespace {

constexpr int kLens = 2;
constexpr int kOrb = 3;

} // namespace

GamePermanentObject::GamePermanentObject(ObjectsManager* owner) : BaseGameObject(owner) {
    Object::SetCreator(static_cast<OCreator<GamePermanentObject>*>(this), 0, 0);
    clickSoundName = "special_item_pick";
}

void GamePermanentObject::SetProperty(const ParconCursor& cursor) {
    BaseGameObject::SetProperty(cursor);
    // Whatever the base reading left in clickSoundName is overwritten, so every such object plays
    // this sound.
    clickSoundName = "special_item_pick";
}

// Matches by prefix, so "scrying_orb_2" gives kOrb; any other name gives -1.
int GamePermanentObject::Tool() const {
    if (visName.starts_with("chromatic_lens")) {
        return kLens;
    }
    if (visName.starts_with("scrying_orb")) {
        return kOrb;
    }
    return -1;
}

void GamePermanentObject::OnMessage(const void*, uint32_t id, uint32_t param) {
    if (!enabled || dead || id != FourCC("LMBD") || param != KeyboardSystem::kPressed) {
        return;
    }
    CollisionChunk* collision = Collision();
    if (collision == nullptr || !collision->Contains(Mouse.x, Mouse.y)) {
        return;
    }
    if (!magicActivator.empty() && GameLevel != nullptr) {
        const std::optional<std::string> tool = World().PermanentToolInUse();
        if (tool && *tool != magicActivator) {
            return;
        }
    }
    // A missing level or level system does not stop the pickup, unlike GameHiddenObject, which
    // needs a holder.
    NormalLevelSystem* holder = GameLevel != nullptr ? GameLevel->levelSystem : nullptr;
    if (holder != nullptr && !holder->heldItemName.empty()) {
        return;
    }
    const int tool = Tool();
    if (tool < 0) {
        // An object whose name names no tool takes clicks but does nothing and stays alive.
        return;
    }
    // Counted and marked taken in one write of the profile, so that it is never both lost and
    // still to be taken again.
    Player::WriteGroup write(CurrentPlayer);
    // A HUD without its tool slots would lose the tool: it is counted here instead.
    if (!World().LaunchTool(tool) && CurrentPlayer != nullptr) {
        CurrentPlayer->AddPermanentItem(1, tool);
    }
    Sounds.PlayByName(clickSoundName, false, 100, 0);
    Kill();
}

// Registers its own creator over the one that the GameHiddenObject constructor set, so the object
// is made as a MagicWand.
MagicWand::MagicWand(ObjectsManager* owner) : GameHiddenObject(owner) {
    Object::SetCreator(static_cast<OCreator<MagicWand>*>(this), 0, 0);
}
