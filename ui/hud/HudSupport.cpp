/*
 * Helpers shared by the HUD objects. They look up an object's position and sprite chunks by code,
 * build item art paths and tool-tip keys, load art into animation players, and create flying
 * pictures, particle bursts and hint dialogues in a scene. StepToward gives the per-frame
 * interpolation that the HUD's movers and scalers call each step.
 */
#include "ui/hud/HudSupport.h"

#include "engine/Exception.h"
#include "engine/FourCC.h"
#include "engine/Log.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "media/AnimPlayer.h"
#include "media/ParticleEmitter.h"
#include "media/SpriteRenderSystem.h"
#include "ui/UserInterface.h"
#include "ui/hud/UIPartFx.h"
#include "world/GameModalDialog.h"
#include "world/Player.h"

namespace Hud {

PositionChunk* Position(Object& object) {
    // The cast yields null when the object has no chunk under that code or it is of another type;
    // callers check for that.
    return dynamic_cast<PositionChunk*>(object.GetChunk(FourCC("POSI"), 0));
}

SpriteRenderChunk* Sprite(Object& object) {
    return dynamic_cast<SpriteRenderChunk*>(object.GetChunk(FourCC("SPRT"), 0));
}

std::string ItemArtFile(const std::string& item) {
    // A name with "..", '/' or '\' could reach outside the objects folder, so it gets an empty
    // path, as does a name that IsFreeItem accepts.
    if (IsFreeItem(item) || item.find("..") != std::string::npos ||
        item.find_first_of("/\\") != std::string::npos) {
        return {};
    }
    return "gfx/objects/" + item + ".ani";
}

void BindArt(AnimPlayer& player, const std::string& file, const std::string& animation) {
    try {
        // Only Exception is caught; the player is then left as it was, and Play still runs on
        // whatever it holds.
        player.Load(file);
    } catch (const Exception& error) {
        Warn("%s\n", error.Told().c_str());
    }
    player.Play(animation, true, false, true, 0.0f);
}

Object* AddFlyingArt(ObjectsManager& scene, const std::string& file, const std::string& animation,
                     float depth, float x, float y) {
    std::unique_ptr<Object> created = scene.CreateObject("UIBitmapButton", true);
    created->ResolveDependencies();
    if (SpriteRenderChunk* sprite = Sprite(*created)) {
        BindArt(sprite->player, file, animation);
        sprite->postRender = true;
        sprite->zOrder = depth;
    }
    // The raw pointer must be taken before the move, which leaves created empty; the scene owns
    // the object from AddObject on.
    Object* added = created.get();
    scene.AddObject(std::move(created));
    // The position is set after the object joins the scene, through the kept pointer.
    if (PositionChunk* position = Position(*added)) {
        position->x = x;
        position->y = y;
    }
    return added;
}

std::string ItemToolTip(const std::string& item) {
    return "str." + std::string(ItemBaseName(item));
}

std::unique_ptr<ParticleEmitter> LoadEmitter(const std::string& file, float x, float y) {
    auto emitter = std::make_unique<ParticleEmitter>();
    // The parser is local, so the emitter is loaded from its root before the parser goes out of
    // scope.
    Parcon parser;
    parser.OpenFile(file, true);
    emitter->Load(*parser.Root(), 0);
    emitter->x = x;
    emitter->y = y;
    emitter->emitting = true;
    return emitter;
}

void Burst(float x, float y, const std::string& file, float seconds) {
    if (MainUI == nullptr) {
        return;
    }
    std::unique_ptr<Object> created = MainUI->CreateObject(std::string(UIPartFx::kClassName), true);
    auto* burst = dynamic_cast<UIPartFx*>(created.get());
    if (burst == nullptr) {
        // The created object is dropped here, so nothing joins MainUI.
        DebugLog("%s\n", "UIPartFx is not a particle burst: none shown");
        return;
    }
    created->ResolveDependencies();
    burst->Start(x, y, file, seconds);
    // Start runs before the burst joins MainUI, so it is placed and loaded when first updated.
    MainUI->AddObject(std::move(created));
}

void OpenHint(ObjectsManager& scene, const std::string& file, const std::string& name,
              float delay) {
    std::unique_ptr<Object> created = scene.CreateObject("GameModalDialog", true);
    auto* dialog = dynamic_cast<GameModalDialog*>(created.get());
    if (dialog == nullptr) {
        DebugLog("Hint %s not shown: GameModalDialog is not a dialogue\n", file.c_str());
        return;
    }
    // The name is set before the dialogue joins the scene; the file and delay are set after.
    dialog->name = name;
    scene.AddObject(std::move(created));
    dialog->SetFileName(file, false);
    dialog->SetDelay(delay);
}

namespace {

constexpr float kStepSlack = 1e-4f;

} // namespace

float StepToward(float current, float end, float timeLeft, float dt) {
    // The steps' sum drifts from the time by rounding: a hair more than a step is the last one.
    if (timeLeft <= dt + kStepSlack) {
        return end;
    }
    // Moves the share of the gap that dt is of the time left: current 0, end 10, timeLeft 1 and dt
    // 0.25 give 2.5.
    return current + (end - current) / timeLeft * dt;
}

} // namespace Hud
