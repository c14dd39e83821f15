#pragma once

#include "engine/System.h"
#include "media/AnimPlayer.h"
#include "media/TextureManager.h"
#include "platform/os/Letterbox.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Level;
class Object;
class ObjectsManager;

// The system of a level that the level hands its messages to and clears with itself.
class LevelSystem : public System {
public:
    using System::System;

    virtual void OnMessage(const void* sender, uint32_t id, uint32_t param) = 0;
    virtual void Clear() = 0;
    virtual void Deactivate() = 0;
};

// What the return from a "stone" mini-game asks of the stone of that scene (the puzzles build
// it): every symbol place of the stone carved.
class StoneCompletion {
public:
    virtual void ActivateAllSymbols() = 0;

protected:
    ~StoneCompletion() = default;
};

// 'LEVH': the running logic of a level that belongs to no one object: the item held on the
// cursor, the return from a finished mini-game to the game level with its reward, the blurred
// and darkened backgrounds behind a mini-game, the lens, the developer keys and Alt+Enter.
// Each level has its own; while a mini-game runs, both the game level's and the mini-game's
// update.
class NormalLevelSystem : public LevelSystem {
public:
    static constexpr int kLensSize = 256;
    static constexpr float kTakenItemFadeIn = 1.0f;

    explicit NormalLevelSystem(ObjectsManager* owner);
    ~NormalLevelSystem() override;

    // What the lens copies of the back buffer: the 256 x 256 pixels around the mouse cut to the
    // 1024 x 768 screen (empty when nothing is left), and where that lands in the lens texture.
    struct LensCopy {
        PixelRect source;
        int targetX = 0;
        int targetY = 0;
    };
    static LensCopy LensCopyAround(float mouseX, float mouseY);

    // Whether a mini-game level of that Type has a way back to the game level.
    static bool KnowsMiniGameType(std::string_view type);
    // The key of the tool-tip under the pointer while the item is held: "str." and its name for
    // a library book, which the player must tell from the others; empty for anything else.
    static std::string HeldItemToolTipKey(const std::string& item);

    // 'PUFX' starts the hint path over the mini-game; every other message is ignored.
    void OnMessage(const void* sender, uint32_t id, uint32_t param) override;
    // The lens off, the tutorials hidden and forgotten, the capture and lens textures released.
    // Nothing of the held item: a level cleared for a new scene keeps what the cursor carries.
    void Clear() override;
    void Deactivate() override;

    // Developer keys, Alt+Enter, whether hidden objects are left, and the return from a
    // finished mini-game.
    void Update(float dt) override;
    // The blurred capture behind the mini-game, and the darkening. A mini-game's level first
    // closes the hole the location beneath was drawn with (see CoverOverBeneath): dropping what
    // was kept there when its picture still hides it all, drawing it otherwise.
    void Render() override;
    // For a mini-game's level: the pixels of its largest opaque picture, drawn after this level's
    // Render begins, which hide whatever the location beneath draws there in this frame; empty
    // when there are none, under the darkening, and in the frame that captures the screen.
    PixelRect CoverOverBeneath(float* z = nullptr) const;
    // The capture, the developer lines and the book tool-tip.
    void PostRender() override;
    // The lens view while the lens is in use: the scene darkened but for the round view around
    // the pointer. The game process draws it once the level is drawn and before the HUD, so that
    // the HUD stands whole over it: drawn after the HUD, the darkness would leave the scene
    // showing through the clear corners of the HUD's pictures in front of it.
    void DrawLensView();
    // Wires the object's events to the HUD and applies the level's disable flags.
    void ObjectAdded(Object* object) override;
    void ObjectRemoved(Object* object) override;

    // Empties heldItemName and takes the item off the cursor.
    void DropHeldItem();
    // Makes the item the held one and puts its picture "gfx/objects/<item>.ani" on the cursor.
    void HoldItem(const std::string& item);
    // As HoldItem, for a taken container or the object it gives: its picture fades in over a
    // second, without its animation's sounds.
    void HoldTakenItem(const std::string& item);

    bool captureNeeded = true;
    TextureHandle captureTexture; // the blurred screen behind a mini-game
    float lensMouseX = 0.0f;
    float lensMouseY = 0.0f;
    bool hiddenObjectsLeft = false;
    bool lensOff = true;
    TextureHandle lensTexture;
    AnimPlayer blackAnim; // "gfx/black.ani"
    AnimPlayer darkAnim;  // "gfx/fx/dark.ani"
    std::vector<Object*> tutorials;
    bool toolInUse = false;
    std::string heldItemName; // the inventory item on the cursor; empty when none
    std::string selectedSymbol; // the stone symbol picked on a symbol screen; empty when none
    bool menuOpen = false;    // the in-game options are open: the held item is not drawn
    bool leaveArmed = false;  // the mini-game of this level is over
    bool active = true;       // the return from the mini-game has not started yet
    bool darken = false;
    bool lightsSolved = false; // the location's light points are all lit

private:
    void DeveloperKeys();
    void FindHiddenObjectsLeft();
    void ReturnFromMiniGame();
    void DrawBookToolTip() const;
};

// What winning the mini-game on ModalLevel gives (a point of energy; at the clock door the
// librarian's keys go; the whack-a-mole gives the rod into the bar, or with the bar full onto the
// game level's cursor; the opener's flags of the win, Level::winFlags, are set), given once, in
// one write of the profile, unless the game was left
// without its reward. A win gives it with its completion
// flag, in the same write, so that a hard end before the way back loses nothing; the way back
// gives what no win gave and shows the sparks.
void GiveMiniGameReward();
