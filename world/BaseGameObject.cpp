/*
 * Reads an interactive scene object's definition keys and answers its flags from the current
 * player, under the game level's name. It also drives the hover highlight particles and the
 * tool-tips, and creates state effects and dialogues. SetProperty may mark the object dead before
 * any key is read. Update runs UpdateState, then the hover step. Draw shows the highlight and
 * tips, then clears mouseOver, so the tips show only on frames where Update set mouseOver again.
 * Everything leans on the shared GameLevel, CurrentPlayer, ModalLevel, Mouse and TooltipFont.
 */
#include "world/BaseGameObject.h"

#include "engine/CollisionsSystem.h"
#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "engine/FourCC.h"
#include "engine/Log.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "media/AnimPlayer.h"
#include "media/BitmapFont.h"
#include "media/ParticleEmitter.h"
#include "media/ParticleRenderSystem.h"
#include "media/RenderChunk.h"
#include "media/SpriteRenderSystem.h"
#include "media/ToolTips.h"
#include "world/FxParticles.h"
#include "world/GameModalDialog.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"
#include "world/WorldServices.h"

#include <algorithm>

namespace {

// Flag lists take every following word of the key's list.
void ReadWords(ParconCursor key, std::vector<std::string>& words, const std::string& keyName) {
    // The cursor is taken by value, so the caller's cursor does not move. Every remaining element
    // of the key's list becomes one word. A nested list throws, naming the key.
    while (key.Next()) {
        if (key.GetList().has_value()) {
            throw Exception("Definition error: a list inside the flag list %s", keyName.c_str());
        }
        words.push_back(key.GetString(""));
    }
}

// True only when a modal level is open and it belongs to a different scene than the one given. The
// pieces of the open mini-game itself are therefore not blocked by it.
bool ModalLevelOpenOtherThan(const ObjectsManager* scene) {
    return ModalLevel != nullptr && ModalLevel != scene;
}

bool DialogueShown() {
    return World().DialogueShown();
}

} // namespace

BaseGameObject::BaseGameObject(ObjectsManager* owner) : Object(owner) {
    SetCreator(this, 0, 0);
}

BaseGameObject::BaseGameObject() {
    SetCreator(this, 0, 0);
}

BaseGameObject::~BaseGameObject() = default;

// The name is joined to the level's name with a colon: level "cave" and name "door_killed" read
// the flag "cave:door_killed". Without a level or a player the flag reads as 0, as if unset.
int32_t BaseGameObject::GetLevelFlag(const std::string& name) {
    if (GameLevel == nullptr || CurrentPlayer == nullptr) {
        return 0;
    }
    return CurrentPlayer->GetFlag(GameLevel->GetName() + ":" + name);
}

int32_t BaseGameObject::GetGlobalFlag(const std::string& key) {
    return CurrentPlayer == nullptr ? 0 : CurrentPlayer->GetFlag(key);
}

// The level name and the flag name are passed apart to the player's SetFlag. Without a level or a
// player nothing is written; the log line says which one is missing.
void BaseGameObject::SetLevelFlag(const std::string& name, int32_t value) {
    if (GameLevel == nullptr || CurrentPlayer == nullptr) {
        DebugLog("Flag %s not set: %s\n", name.c_str(),
                 GameLevel == nullptr ? "no game level" : "no current player");
        return;
    }
    CurrentPlayer->SetFlag(GameLevel->GetName(), name, value);
}

// The dynamic_cast yields null when there is no 'COLI' chunk or it is of another type, so callers
// must check.
CollisionChunk* BaseGameObject::Collision() {
    return dynamic_cast<CollisionChunk*>(GetChunk(FourCC("COLI"), 0));
}

RenderChunk* BaseGameObject::Sprite() {
    return dynamic_cast<RenderChunk*>(GetChunk(FourCC("SPRT"), 0));
}

void BaseGameObject::SetProperty(const ParconCursor& cursor) {
    stateTimer = -1.0f;
    // These classes are read whatever their killed flag (a wall's place shares its name with the
    // item it takes, whose pick-up kills that name): known by class, whatever definition made them.
    const std::string className = GetClassName();
    // An empty visName skips the killed check. A killed object returns before reading any key, so
    // every field keeps its default and dead is set for Update to report.
    if (!visName.empty() && className != "ScreenPuzzle" &&
        className != "SpotTheDifferenceGameChunk" && GetLevelFlag(visName + "_killed") != 0) {
        dead = true;
        return;
    }
    ParconCursor element = cursor;
    // Elements that are not lists are skipped. Each list's name picks a field, and unknown names
    // are ignored. A repeated key overwrites a single value but appends again to a flag list.
    while (element.Next()) {
        const std::optional<ParconList> list = element.GetList();
        if (!list) {
            continue;
        }
        ParconCursor key(list, 0);
        const std::string k = key.GetListName();
        // These read the next value of the list, with defaults "", 0 and 0.0. The flag lambda
        // treats any non-zero integer as true.
        const auto text = [&key] { return key.NextString(true, ""); };
        const auto flag = [&key] { return key.NextInt(true, 0) != 0; };
        const auto number = [&key] { return key.NextFloat(true, 0.0f); };
        if (k == "enabled") {
            enabled = flag();
        } else if (k == "disableFlag") {
            // The cursor still stands just after the list's name, so every following word of the
            // list joins the flags.
            ReadWords(key, disableFlags, k);
        } else if (k == "enableFlag") {
            ReadWords(key, enableFlags, k);
        } else if (k == "enableGlobalFlag") {
            ReadWords(key, enableGlobalFlags, k);
        } else if (k == "enableClickFlag") {
            ReadWords(key, enableClickFlags, k);
        } else if (k == "enableClickEnergy") {
            enableClickEnergy = key.NextInt(true, 0);
        } else if (k == "fadeOnEnable") {
            fadeOnEnable = flag();
        } else if (k == "fadeOnDisable") {
            fadeOnDisable = flag();
        } else if (k == "activator") {
            activator = text();
        } else if (k == "magicActivator") {
            magicActivator = text();
        } else if (k == "enableDelay") {
            enableDelay = number();
        } else if (k == "disableDelay") {
            disableDelay = number();
        } else if (k == "enableDialog" || k == "disableDialog") {
            // Opened when the state turns: checked now, while a refusal can still name the file
            // that gives it.
            std::string& dialog = k == "enableDialog" ? enableDialog : disableDialog;
            dialog = text();
            if (!dialog.empty()) {
                FileSystem::RequireDataName(dialog);
            }
        } else if (k == "toolTip") {
            toolTip = text();
        } else if (k == "toolTip2") {
            toolTip2 = text();
        } else if (k == "toolTip3") {
            toolTip3 = text();
        } else if (k == "toolTip4") {
            toolTip4 = text();
        } else if (k == "enableEnergyToolTip") {
            enableEnergyToolTip = text();
        } else if (k == "enableEnergyToolTip2") {
            enableEnergyToolTip2 = text();
        } else if (k == "disableGlobalFlag") {
            ReadWords(key, disableGlobalFlags, k);
        } else if (k == "updateDelay") {
            updateDelay = number();
        } else if (k == "enableFx") {
            ReadStateFx(key, enableFx);
        } else if (k == "disableFx") {
            ReadStateFx(key, disableFx);
        } else if (k == "showHighlightEffect") {
            // Each highlight key builds a new emitter and replaces the one before, so the last
            // such key decides the effect.
            LoadHighlight("gfx/fx/hiddenObject_hili.prt");
        } else if (k == "showHighlightEffect2") {
            LoadHighlight("gfx/fx/hiddenObject_hili2.prt");
        } else if (k == "killOnDisable") {
            killOnDisable = flag();
        } else if (k == "exitArrow") {
            exitArrow = text();
        } else if (k == "enableSound") {
            enableSound = text();
        } else if (k == "disableSound") {
            disableSound = text();
        } else if (k == "loopSound") {
            loopSound = text();
        } else if (k == "enableTime") {
            enableTime = number();
        } else if (k == "disableTime") {
            disableTime = number();
        } else if (k == "cantClickMessage") {
            cantClickMessage = text();
        } else if (k == "emptyClickMessage") {
            emptyClickMessage = text();
        } else if (k == "magicActivatorMessage") {
            magicActivatorMessage = text();
        }
    }
    // The presence of an enable list alone starts the object disabled, whatever the key order.
    if (!enableFlags.empty() || !enableGlobalFlags.empty()) {
        enabled = false;
    }
}

// Only the sub-lists named "fx" are read; each one gives a file and an optional x and y. A missing
// effect file throws here, at load time, rather than when the state changes.
void BaseGameObject::ReadStateFx(const ParconCursor& key, std::vector<StateFxEntry>& entries) {
    ParconCursor element = key;
    while (element.Next()) {
        const std::optional<ParconList> list = element.GetList();
        if (!list) {
            continue;
        }
        ParconCursor fx(list, 0);
        if (fx.GetListName() != "fx") {
            continue;
        }
        StateFxEntry entry;
        entry.file = fx.NextString(true, "");
        // Opened when the state comes: checked now, while a refusal can still name the file
        // that holds it.
        FileSystem::RequireDataName(entry.file);
        entry.x = fx.NextFloat(true, 0.0f);
        entry.y = fx.NextFloat(true, 0.0f);
        // Both coordinates at zero mean "not given", so an effect placed exactly at the origin is
        // moved like an unplaced one. Without a sprite the effect stays at (0, 0).
        if (entry.x == 0.0f && entry.y == 0.0f) {
            if (const RenderChunk* sprite = Sprite()) {
                const auto* position =
                    dynamic_cast<const PositionChunk*>(GetChunk(FourCC("POSI"), 0));
                if (position == nullptr) {
                    throw Exception("Definition error: %s has a sprite for its effects but no "
                                    "position",
                                    visName.c_str());
                }
                // The frame measured is that of the sprite's current animation, or "idle" when
                // none is playing or the sprite is not a SpriteRenderChunk.
                std::string animation = "idle";
                if (const auto* picture = dynamic_cast<const SpriteRenderChunk*>(sprite)) {
                    if (!picture->player.CurrentAnimName().empty()) {
                        animation = picture->player.CurrentAnimName();
                    }
                }
                // For example, a position of (100, 200) with a first frame whose right is 64 and
                // bottom is 48 gives (132, 224), the frame's centre. A missing frame falls back to
                // a default-constructed rect.
                const FrameRect rect = sprite->FirstFrameRect(animation).value_or(FrameRect{});
                entry.x = position->x + static_cast<float>(rect.right / 2);
                entry.y = position->y + static_cast<float>(rect.bottom / 2);
            }
        }
        entries.push_back(std::move(entry));
    }
}

// The emitter starts at the mouse with emitting off. UpdateHoverHighlight later turns emitting on
// only while the pointer is over the object.
void BaseGameObject::LoadHighlight(const std::string& file) {
    auto emitter = std::make_unique<ParticleEmitter>();
    Parcon parser;
    parser.OpenFile(file, true);
    emitter->Load(*parser.Root(), 0);
    emitter->x = Mouse.x;
    emitter->y = Mouse.y;
    emitter->emitting = false;
    highlightEmitter = std::move(emitter);
}

// UpdateState runs first, so a kill caused by this frame's flags is seen before any hover work is
// done.
bool BaseGameObject::Update(float dt) {
    UpdateState(dt);
    if (dead) {
        return true; // killed by its flags: the scene removes it
    }
    CollisionChunk* collision = Collision();
    const bool inside = collision != nullptr && collision->Contains(Mouse.x, Mouse.y);
    if (inside && !exitArrow.empty() && enabled) {
        CursorAnim.Play(exitArrow, true, false, true, 0.0f);
    }
    // A disabled object skips the hover step, so mouseOver stays as Draw last left it (false), and
    // its highlight emitter is neither moved nor updated.
    if (!enabled) {
        return true;
    }
    // This stays false while any modal level is open, including the object's own scene.
    mouseOver = inside && ModalLevel == nullptr;
    UpdateHoverHighlight(dt);
    return true;
}

bool BaseGameObject::HoverSparklePaused() const {
    return DialogueShown();
}

// highlightHover holds while the object is enabled and under the pointer, unless another scene's
// modal level is open; otherwise the hover text is cleared. The emitter is stricter: it emits only
// with no modal level at all and no pause. It follows the mouse and is updated on every call,
// whether emitting or not.
void BaseGameObject::UpdateHoverHighlight(float dt) {
    CollisionChunk* collision = Collision();
    const bool inside = collision != nullptr && enabled && collision->Contains(Mouse.x, Mouse.y);
    if (inside && !ModalLevelOpenOtherThan(owner)) {
        highlightHover = true;
    } else {
        hoverText.clear();
        highlightHover = false;
    }
    if (highlightEmitter == nullptr) {
        return;
    }
    highlightEmitter->emitting = highlightHover && ModalLevel == nullptr && !HoverSparklePaused();
    highlightEmitter->x = Mouse.x;
    highlightEmitter->y = Mouse.y;
    highlightEmitter->Update(dt);
}

void BaseGameObject::Draw() {
    if (!enabled) {
        return;
    }
    if (highlightEmitter != nullptr && !ModalLevelOpenOtherThan(owner)) {
        highlightEmitter->Draw();
    }
    // Both blocks can be queued in the same frame. The energy block is queued only when
    // enableClickEnergy is positive and the player has less energy than that.
    if (mouseOver && !ToolTipSilenced()) {
        if (!enableEnergyToolTip.empty() && enableClickEnergy > 0 && CurrentPlayer != nullptr &&
            CurrentPlayer->GetEnergy() < enableClickEnergy) {
            DrawToolTipBlock({&enableEnergyToolTip, &enableEnergyToolTip2});
        }
        if (!toolTip.empty()) {
            DrawToolTipBlock({&toolTip, &toolTip2, &toolTip3, &toolTip4});
        }
    }
    // Clearing this here means a tip needs a fresh Update each frame; an object Update skipped
    // draws no tip.
    mouseOver = false;
}

// The tip is silenced in two cases. The first is when this object belongs to the open modal level
// and that level's system has leaveArmed set. The second is when its killed flag is set.
bool BaseGameObject::ToolTipSilenced() const {
    const bool miniGameOver = ModalLevel != nullptr && owner == ModalLevel &&
                              ModalLevel->levelSystem != nullptr &&
                              ModalLevel->levelSystem->leaveArmed;
    return miniGameOver || (!visName.empty() && GetLevelFlag(visName + "_killed") != 0);
}

void BaseGameObject::DrawToolTipBlock(const std::vector<const std::string*>& lines) const {
    if (TooltipFont == nullptr) {
        return;
    }
    // Line k is drawn 10 + 20 k below the block's place. The block is kept on the screen whole:
    // as wide as its widest line, as high as from its first line to the bottom of its last.
    constexpr float kFirstLineDrop = 10.0f;
    constexpr float kLineStep = 20.0f;
    float width = 0.0f;
    float height = 0.0f;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k]->empty()) {
            continue;
        }
        const TextRectangle size = TooltipFont->TextRect(*lines[k], 0.0f, 0.0f, 1.0f);
        width = std::max(width, size.right - size.left);
        height = kLineStep * static_cast<float>(k) + (size.bottom - size.top);
    }
    // The block is wanted 20 to the right of the pointer and 40 below it. ToolTips then pulls it
    // inside kToolTipScreen.
    const ToolTipBlock wanted{Mouse.x + 20.0f, Mouse.y + 30.0f + kFirstLineDrop, width, height,
                              kToolTipScreen};
    // The lines are copied into the callback, so the drawing does not depend on the object's
    // strings once Add has been called.
    std::vector<std::string> shown;
    for (const std::string* line : lines) {
        shown.push_back(*line);
    }
    ToolTips::Add(wanted, [shown = std::move(shown)](ToolTipPlace place) {
        for (std::size_t k = 0; k < shown.size(); ++k) {
            if (!shown[k].empty() && TooltipFont != nullptr) {
                TooltipFont->DrawTextEx(shown[k], place.x,
                                        place.y + kLineStep * static_cast<float>(k), kToolTipDepth,
                                        kToolTipColour, kToolTipColour, 1.0f);
            }
        }
    });
}

// The killed flag is also pushed into disableFlags, so the object's state evaluation keeps it
// disabled for good, even before the flag is read back.
void BaseGameObject::Kill() {
    SetLevelFlag(visName + "_killed", 1);
    disableFlags.push_back(visName + "_killed");
    dead = true;
}

// Each entry parses its file again and becomes its own FxParticles object in the game level. The
// particles live 3 seconds and the object 4.5. A factory result of another type throws.
void BaseGameObject::SpawnStateFx(bool disable) {
    const std::vector<StateFxEntry>& entries = disable ? disableFx : enableFx;
    if (entries.empty()) {
        return;
    }
    if (GameLevel == nullptr) {
        DebugLog("Effects of %s not shown: no game level\n", visName.c_str());
        return;
    }
    for (const StateFxEntry& entry : entries) {
        std::unique_ptr<Object> created = GameLevel->CreateObject("FxParticles", true);
        auto* fx = dynamic_cast<FxParticles*>(created.get());
        if (fx == nullptr) {
            throw Exception("%s", "FxParticles is not a particle effect");
        }
        PositionChunk& position = fx->Position();
        position.x = entry.x;
        position.y = entry.y;
        ParticleChunk& particles = fx->Particles();
        Parcon parser;
        parser.OpenFile(entry.file, true);
        particles.emitter.Load(*parser.Root(), 0);
        particles.lifeTime = 3.0f;
        fx->life = 4.5f;
        fx->ResolveDependencies();
        GameLevel->AddObject(std::move(created));
    }
}

// Without an owner scene nothing is created. The dialogue is added to the scene first, then
// configured through the pointer taken before ownership moved; a non-empty name replaces its
// visName.
void BaseGameObject::OpenDialog(const std::string& file, bool repeat, float delay,
                                const std::string& dialogName) {
    if (owner == nullptr) {
        return;
    }
    std::unique_ptr<Object> created = owner->CreateObject("GameModalDialog", true);
    auto* dialog = dynamic_cast<GameModalDialog*>(created.get());
    if (dialog == nullptr) {
        throw Exception("%s", "GameModalDialog is not a dialogue object");
    }
    if (!dialogName.empty()) {
        dialog->visName = dialogName;
    }
    owner->AddObject(std::move(created));
    dialog->SetFileName(file, repeat);
    dialog->SetDelay(delay);
}
