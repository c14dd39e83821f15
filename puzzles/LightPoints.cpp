/*
 * Lights the points of a location. Each LightPoint is a button that, pressed with its item (and,
 * where a magic activator is set, with that tool in the HUD slots), records itself lit in its
 * "_killed" flag and fades in the pictures that carry its light label. LightPointsMngr gathers the
 * still-unlit points of its scene once and is told of each one that goes. Every step it checks
 * whether all gathered points are lit. When they are, it kills them, marks the level system
 * solved, gives one energy guarded by its own flag, resets the tool slots and fades a black
 * overlay out over the location. A manager whose flag is already set before it has solved skips
 * the fade.
 */
#include "puzzles/LightPoints.h"

#include "engine/CollisionsSystem.h"
#include "engine/FileSystem.h"
#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/Log.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "media/SoundManager.h"
#include "puzzles/PuzzleSupport.h"
#include "ui/HudParts.h"
#include "world/FxBlend.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"

#include <memory>
#include <optional>

namespace {

constexpr const char* kOverlayFile = "gfx/black.ani";
constexpr float kLightDelay = 0.5f;
constexpr float kLightTime = 2.0f;

ToolSlotsPart* ToolSlots() {
    return FindHudPart<ToolSlotsPart>("UIPermanentSlotMngr");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// LightPoint

LightPoint::LightPoint(ObjectsManager* owner) : GameButtonX(owner) {
    Object::SetCreator(static_cast<OCreator<LightPoint>*>(this), 0, 0);
}

void LightPoint::SetProperty(const ParconCursor& cursor) {
    GameButtonX::SetProperty(cursor);
    ForEachParconKey(cursor, [&](const std::string& name, ParconCursor& key) {
        if (name == "lightAnim") {
            lightLabel = key.NextString(true, "");
        }
    });
    // Read from the flag, so a point lit on an earlier visit stays lit and ignores presses.
    lit = GetLevelFlag(visName + "_killed") != 0;
}

void LightPoint::OnMessage(const void*, uint32_t id, uint32_t param) {
    if (lit || id != FourCC("LMBD") || param != KeyboardSystem::kPressed) {
        return;
    }
    const CollisionChunk* collision = Collision();
    if (collision == nullptr || !collision->Contains(Mouse.x, Mouse.y)) {
        return;
    }
    // With no magic activator, or outside a level, any tool or none will do.
    if (!magicActivator.empty() && GameLevel != nullptr) {
        // A HUD without tool slots does not stand in the way.
        if (const ToolSlotsPart* tools = ToolSlots();
            tools != nullptr && tools->HeldTool() != magicActivator) {
            return;
        }
    }
    Sounds.PlayByName(clickSoundName, false, SoundManager::kFullVolume, 0);
    NormalLevelSystem* holder = GameSystem();
    const std::string held = holder != nullptr ? holder->heldItemName : std::string();
    // The activator need only be a prefix of the held name, so an empty activator matches any
    // hand, even an empty one.
    if (held.starts_with(activator)) {
        // The item is used up; a point that takes no item leaves the cursor as it is.
        if (!activator.empty() && holder != nullptr) {
            holder->DropHeldItem();
        }
        SetLevelFlag(visName + "_killed", 1);
        ShowLight();
        lit = true;
        return;
    }
    // A press without a matching item shows a hint only while a tool is in use; otherwise only the
    // click sound plays.
    if (holder != nullptr && holder->toolInUse) {
        OpenDialog(kWandHint, false, 0.0f, kWandHintName);
    }
}

void LightPoint::ShowLight() {
    if (owner == nullptr || GameLevel == nullptr || lightLabel.empty()) {
        return;
    }
    // The labelled pictures are gathered first, so the walk over the scene never meets the blends
    // added to it below.
    std::vector<Object*> lights;
    ForEachLabelled(*owner, lightLabel, [&lights](Object& light) { lights.push_back(&light); });
    for (Object* light : lights) {
        std::unique_ptr<Object> created = GameLevel->CreateObject("FxBlendIn", true);
        auto* blend = dynamic_cast<FxBlendIn*>(created.get());
        // A blend that cannot be made ends the showing: the lights after it stay unshown, yet the
        // caller still marks the point lit.
        if (blend == nullptr) {
            DebugLog("%s", "FxBlendIn is not a blend: the light is not shown\n");
            return;
        }
        owner->AddObject(std::move(created));
        blend->ResolveDependencies();
        blend->AddTarget(light);
        blend->Start(lightLabel, kLightDelay, kLightTime);
    }
}

// ---------------------------------------------------------------------------------------------
// LightPointsMngr

LightPointsMngr::LightPointsMngr(ObjectsManager* owner) : BaseGameObject(owner) {
    Object::SetCreator(static_cast<OCreator<LightPointsMngr>*>(this), 0, 0);
}

LightPointsMngr::~LightPointsMngr() = default;

void LightPointsMngr::SetProperty(const ParconCursor& cursor) {
    BaseGameObject::SetProperty(cursor);
    // Collecting runs only once, on the first property set, and needs a scene.
    if (collected || owner == nullptr) {
        return;
    }
    collected = true;
    UpdateState(100.0f);
    // The listener lets OnObjectGoing drop points that leave the scene, so AllLit and Solve do not
    // walk pointers to objects that went.
    owner->AddRemovalListener(this);
    for (const std::unique_ptr<Object>& slot : owner->Objects()) {
        Object* object = slot.get();
        // Points are picked by code, not by class; AllLit and Solve still skip any that is not a
        // LightPoint.
        if (object == nullptr || object == this || object->code != FourCC("LIGH")) {
            continue;
        }
        // Only points still unlit join the list. If none do, AllLit is true at once and the first
        // step solves.
        if (GetLevelFlag(object->visName + "_killed") == 0) {
            points.push_back(object);
        }
    }
    UpdateState(0.0f);
}

void LightPointsMngr::OnObjectGoing(Object* going) {
    std::erase(points, going);
    BaseGameObject::OnObjectGoing(going);
}

bool LightPointsMngr::AllLit() const {
    for (const Object* point : points) {
        if (point->dead || point->GetClassName() != LightPoint::kClassName) {
            continue;
        }
        const auto* light = dynamic_cast<const LightPoint*>(point);
        if (light != nullptr && !light->lit) {
            return false;
        }
    }
    return true;
}

void LightPointsMngr::Solve() {
    // The walk runs over a copy, so points may shrink through OnObjectGoing during the kills
    // without breaking it.
    for (Object* point : std::vector<Object*>(points)) {
        if (point->dead || point->GetClassName() != LightPoint::kClassName) {
            continue;
        }
        if (auto* light = dynamic_cast<LightPoint*>(point)) {
            light->Kill();
        }
    }
    if (NormalLevelSystem* system = GameSystem()) {
        system->lightsSolved = true;
    }
    solved = true;
    if (CurrentPlayer == nullptr) {
        DebugLog("%s", "No profile: the light points give no energy\n");
    } else if (GetLevelFlag(visName + "_killed") == 0) {
        // One write: a hard end between the two would light the points again for more energy.
        const Player::WriteGroup write(CurrentPlayer);
        CurrentPlayer->AddEnergy(1, true);
        SetLevelFlag(visName + "_killed", 1);
    }
    ToolCursorShown = false;
    if (ToolSlotsPart* tools = ToolSlots()) {
        tools->ResetToolSlots();
    }
    if (Files.Exists(kOverlayFile)) {
        overlay.Load(kOverlayFile);
    } else {
        Warn("%s is missing: the light points' overlay is not drawn\n", kOverlayFile);
    }
}

bool LightPointsMngr::Update(float dt) {
    UpdateState(dt);
    if (!solved && GetLevelFlag(visName + "_killed") != 0) {
        // Lit before this scene was made (an earlier visit, or a save game read back): the
        // location comes lit, and the darkness does not lift over it once more.
        if (NormalLevelSystem* system = GameSystem()) {
            system->lightsSolved = true;
        }
        solved = true;
        delay = 0.0f;
        return false;
    }
    if (!solved) {
        if (!AllLit()) {
            // True keeps the manager stepping until every point is lit.
            return true;
        }
        Solve();
    }
    if (delay > 0.0f) {
        delay -= dt;
        // The overlay fades with the delay: with 1.5 seconds left the alpha is 0.75, and it
        // reaches 0 as the delay runs out.
        overlayAlpha = delay * 0.5f;
        return true;
    }
    // False once solved and the fade is done.
    return false;
}

void LightPointsMngr::Draw() {
    // Under a mini-game opened before the fade ended the overlay would stand in front of the
    // mini-game's pictures; the location is not stepped meanwhile, so the fade waits for it.
    if (solved && delay != 0.0f && ModalLevel == nullptr) {
        overlay.Draw(0.0f, 0.0f, kOverlayDepth, 0.0f, overlayAlpha, 1.0f, 1.0f, 0.0f, kNoTint);
    }
}
