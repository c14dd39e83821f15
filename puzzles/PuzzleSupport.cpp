/*
 * Helpers shared by the puzzle games, built on the game-level and modal-level globals, the scene
 * backdrop and chunks looked up by FourCC. Each helper checks its global, level system or chunk
 * for null first. When one is missing it returns null, nullopt, false or an empty string, or it
 * logs and does nothing, so callers may use the helpers in any scene. Chunk lookups go through
 * dynamic_cast, so a chunk of an unexpected type counts as absent. The particle helper checks the
 * file, creates the effect, configures it and adds it to the scene, and only then resolves its
 * dependencies.
 */
#include "puzzles/PuzzleSupport.h"

#include "engine/CollisionsSystem.h"
#include "engine/FileSystem.h"
#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/Log.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "media/ParticleRenderSystem.h"
#include "media/SoundManager.h"
#include "media/SpriteRenderSystem.h"
#include "puzzles/Background.h"
#include "world/FxParticles.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"

#include <memory>

// Null when there is no game level; otherwise the level's system, which may itself be null.
NormalLevelSystem* GameSystem() {
    return GameLevel != nullptr ? GameLevel->levelSystem : nullptr;
}

NormalLevelSystem* MiniGameSystem() {
    return ModalLevel != nullptr ? ModalLevel->levelSystem : nullptr;
}

// Returns a copy, so callers keep the name even if the held item changes later.
std::string HeldItemName() {
    const NormalLevelSystem* system = GameSystem();
    return system != nullptr ? system->heldItemName : std::string();
}

void PlayFull(const std::string& soundSet) {
    Sounds.PlayByName(soundSet, false, 100, 0);
}

// Index 0 asks for the first chunk with that code; a chunk of another type yields null instead of
// a bad cast.
PositionChunk* PositionOf(Object& object) {
    return dynamic_cast<PositionChunk*>(object.GetChunk(FourCC("POSI"), 0));
}

SpriteRenderChunk* SpriteOf(Object& object) {
    return dynamic_cast<SpriteRenderChunk*>(object.GetChunk(FourCC("SPRT"), 0));
}

// The file is checked before anything is created, so a missing file leaves no stray object in the
// scene.
void SpawnParticles(ObjectsManager* scene, const std::string& file, float x, float y, float seconds,
                    float life) {
    if (scene == nullptr) {
        return;
    }
    if (!Files.Exists(file)) {
        Warn("%s is missing: no particles\n", file.c_str());
        return;
    }
    std::unique_ptr<Object> created = scene->CreateObject("FxParticles", true);
    auto* fx = dynamic_cast<FxParticles*>(created.get());
    // On this early return the unique_ptr still owns the created object and deletes it.
    if (fx == nullptr) {
        DebugLog("%s", "FxParticles is not a particle effect: no particles\n");
        return;
    }
    fx->Position().x = x;
    fx->Position().y = y;
    // The emitter is loaded from the file's root node each time; nothing is cached between bursts.
    Parcon parser;
    parser.OpenFile(file, true);
    fx->Particles().emitter.Load(*parser.Root(), 0);
    fx->Particles().lifeTime = seconds;
    fx->life = life;
    // Ownership moves to the scene here, and fx stays usable only as a pointer to the object the
    // scene now owns.
    scene->AddObject(std::move(created));
    // Dependencies are resolved after the object joins the scene.
    fx->ResolveDependencies();
}

void RequestLeave() {
    // Both the modal level and its system must exist; otherwise the flag has nowhere to be set.
    if (ModalLevel == nullptr || ModalLevel->levelSystem == nullptr) {
        DebugLog("%s", "No mini-game level: the leave request is not set\n");
        return;
    }
    ModalLevel->levelSystem->leaveArmed = true;
}

bool LeftPress(uint32_t id, uint32_t param) {
    return id == KeyboardSystem::kLeftDown && param == KeyboardSystem::kPressed;
}

bool LeftPressInside(Object& object, uint32_t id, uint32_t param) {
    return LeftPress(id, param) && MouseOn(object);
}

// Compares the global Mouse coordinates with the first 'COLI' chunk's rectangle.
bool MouseOn(Object& object) {
    const auto* collision = dynamic_cast<const CollisionChunk*>(object.GetChunk(FourCC("COLI"), 0));
    return collision != nullptr && collision->Contains(Mouse.x, Mouse.y);
}

// Each call overwrites the backdrop's collision rectangle, so the rectangle keeps the last
// animation and widening asked for. Example: a frame left of 100 with widen 10 gives left 90, and
// the same margin is added on every side.
std::optional<bool> MouseOnBackground(const std::string& animation, float widen) {
    if (SceneBackground == nullptr) {
        return std::nullopt;
    }
    SpriteRenderChunk* sprite = SpriteOf(*SceneBackground);
    auto* collision = dynamic_cast<CollisionChunk*>(SceneBackground->GetChunk(FourCC("COLI"), 0));
    if (sprite == nullptr || collision == nullptr) {
        return std::nullopt;
    }
    const FrameRect frame = sprite->player.GetFrameRect(animation);
    collision->left = static_cast<float>(frame.left) - widen;
    collision->top = static_cast<float>(frame.top) - widen;
    collision->right = static_cast<float>(frame.right) + widen;
    collision->bottom = static_cast<float>(frame.bottom) + widen;
    return collision->Contains(Mouse.x, Mouse.y);
}

std::optional<float> BackgroundAlpha() {
    if (SceneBackground == nullptr) {
        return std::nullopt;
    }
    const SpriteRenderChunk* sprite = SpriteOf(*SceneBackground);
    if (sprite == nullptr) {
        return std::nullopt;
    }
    return sprite->alpha;
}

void ShowBackgroundWon() {
    SpriteRenderChunk* sprite = SceneBackground != nullptr ? SpriteOf(*SceneBackground) : nullptr;
    if (sprite != nullptr) {
        // An unknown name leaves the backdrop as it plays.
        sprite->player.Play("won", true, false, true, 0.0f);
    }
}

// All three globals are needed: both level names make up the flag key and the profile stores it.
void SetCompletionFlag() {
    if (GameLevel == nullptr || ModalLevel == nullptr || CurrentPlayer == nullptr) {
        DebugLog("%s", "The completion flag is not set: no levels or no profile\n");
        return;
    }
    // The win and its reward in one write of the profile.
    Player::WriteGroup write(CurrentPlayer);
    // With a game level "cave" and a mini-game "pipes", this sets "pipes_completed" to 1 under
    // "cave".
    CurrentPlayer->SetFlag(GameLevel->GetName(), ModalLevel->GetName() + "_completed", 1);
    GiveMiniGameReward();
}

// The game level's system is required because it is the one that puts the item on the cursor.
bool HoldItemBack(const std::string& item) {
    NormalLevelSystem* system = GameSystem();
    if (system == nullptr) {
        DebugLog("No game level: %s stays where it is\n", item.c_str());
        return false;
    }
    const std::string file = "gfx/objects/" + item + ".ani";
    // Rejects names such as "../x" or "a/b", so the built path always names a file directly inside
    // gfx/objects/.
    if (item.empty() || item.find("..") != std::string::npos ||
        item.find_first_of("/\\") != std::string::npos || !Files.Exists(file)) {
        DebugLog("%s has no picture to hold: it stays where it is\n", item.c_str());
        return false;
    }
    system->HoldItem(item);
    return true;
}

// A null scene or an empty path reads "a scene", so load errors always have something to name.
std::string ReadingScene(const ObjectsManager* scene) {
    const std::string path = scene != nullptr ? scene->ReadingPath() : std::string();
    return path.empty() ? std::string("a scene") : path;
}
