/*
 * Shows a tutorial label inside a frame that opens with it. The text fades in, its voice starts
 * when the fade-in begins, and it then holds on screen until a left-button press jumps the clock
 * to the fade-out, after which the object dies. A player flag named by "disableFlag" kills it
 * before it ever shows. While it runs it drives the modal level's blendFinished flag.
 */
#include "ui/GameTutorial.h"

#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "media/Renderer.h"
#include "media/TextRenderSystem.h"
#include "world/Level.h"
#include "world/Player.h"

#include <algorithm>

namespace {

constexpr float kTutorialScreenWidth = 1024.0f;
constexpr float kTutorialFrameCell = 64.0f;
constexpr float kTutorialFrameBorder = 24.0f;

// With no modal level the flag is simply not set.
void SetBlendFinished(bool value) {
    if (ModalLevel != nullptr) {
        ModalLevel->blendFinished = value;
    }
}

} // namespace

GameTutorial::GameTutorial(ObjectsManager* owner) : UILabel(owner) {
    SetCreator(static_cast<OCreator<GameTutorial>*>(this), 0, 0);
    TextureManager::Load(frame, "gfx/interface/cutscene_frame.jpg");
    drawFirst = false;
}

GameTutorial::~GameTutorial() {
    voice.StopAll();
    frame.Release();
}

// The base label reads its properties first. The lambda returns false for any key it does not
// handle.
void GameTutorial::SetProperty(const ParconCursor& cursor) {
    UILabel::SetProperty(cursor);
    ForEachKey(cursor, [this](const std::string& key, ParconCursor& values) {
        if (key == "soundFile") {
            voice.AddSound(values.NextString(true, ""), 1, false);
        } else if (key == "disableFlag") {
            while (values.HasNextValue()) {
                disableFlags.push_back(values.NextString(true, ""));
            }
        } else {
            return false;
        }
        return true;
    });
    // Without a level or a player no flag can be looked up, so the tutorial stays alive.
    if (GameLevel == nullptr || CurrentPlayer == nullptr) {
        return;
    }
    for (const std::string& flag : disableFlags) {
        // Flags are looked up per level: level "cave" with flag "seen" checks "cave:seen". Any set
        // flag marks the tutorial dead, and Update then returns false on its first pass.
        if (CurrentPlayer->GetFlag(GameLevel->name + ":" + flag) != 0) {
            dead = true;
            return;
        }
    }
}

void GameTutorial::OnMessage(const void*, uint32_t id, uint32_t param) {
    // Only a press during the hold counts. It ends the hold and jumps the clock to the fade-out
    // start, so clicks during the fades do nothing.
    if (id == FourCC("LMBD") && param == KeyboardSystem::kPressed && holding) {
        holding = false;
        clock = fades.outStart;
    }
}

bool GameTutorial::Update(float dt) {
    if (dead) {
        return false;
    }
    // The voice plays once, on the first pass whose clock has reached the fade-in start.
    if (fades.inStart <= clock && !voicePlayed) {
        voicePlayed = true;
        voice.Play(false);
    }
    // The frame's opening grows at kOpenRate per second and stops at 1.
    appear = std::min(1.0f, appear + kOpenRate * dt);
    // During the hold the clock stands still, so the fade values freeze.
    if (!holding) {
        clock += dt;
    }
    auto* text = dynamic_cast<TextRenderChunk*>(GetChunk(FourCC("TEXT"), 0));
    if (text != nullptr && textSource != 0) {
        text->text = AskData(receiver, textSource);
    }
    // Only this copy feeds the alpha: any start at or below zero becomes -1 in it. The fades
    // member keeps its own values for the hold and end tests below.
    FadeTimes shown = fades;
    if (shown.inStart <= 0.0f) {
        shown.inStart = -1.0f;
    }
    if (shown.outStart <= 0.0f) {
        shown.outStart = -1.0f;
    }
    const float alpha = shown.Factor(clock, 1.0f);

    bool holdReached = false;
    // The hold begins where the fade-in ends. With inStart 0.5 and inTime 1 it begins at 1.5, and
    // the clock is pulled back to exactly 1.5 so that a long frame cannot carry it past. holdDone
    // keeps this to one hold.
    const float arrival = fades.inStart + std::max(0.0f, fades.inTime);
    if (fades.FadeInOn() && clock >= arrival && !holding && !holdDone) {
        clock = arrival;
        holding = true;
        holdDone = true;
        holdReached = true;
    }
    // Once past the fade-out's end, holdDone stops the blend flag from being set back to false
    // below.
    if (shown.FadeOutOn() && clock >= fades.outStart + std::max(0.0f, fades.outTime)) {
        holdDone = true;
    }
    if (text != nullptr) {
        if (shown.FadeInOn() || shown.FadeOutOn()) {
            text->alpha = alpha;
        }
        text->visible = text->alpha > 0.0f;
        if (text->position != nullptr) {
            // Keeps the text between the left margin and the point where its width, scaled by
            // appear, plus the right margin still fits the 1024-wide screen. A width of 400 at
            // appear 1 gives maxX = 624 minus kRightMargin.
            const float maxX =
                kTutorialScreenWidth - (MeasureText(*text).width * appear + kRightMargin);
            text->position->x = std::max(kLeftMargin, std::min(text->position->x, maxX));
        }
    }
    // blendFinished turns true on the pass that reaches the hold, stays false before it, and is
    // left as it is afterwards.
    if (holdReached) {
        SetBlendFinished(true);
    } else if (!holdDone) {
        SetBlendFinished(false);
    }
    // Only strictly past the fade-out's end does the tutorial mark the blend finished, mark itself
    // dead and stop updating.
    if (fades.FadeOutOn() && clock > fades.outStart + std::max(0.0f, fades.outTime)) {
        SetBlendFinished(true);
        dead = true;
        return false;
    }
    return true;
}

void GameTutorial::Draw() {
    auto* text = dynamic_cast<TextRenderChunk*>(GetChunk(FourCC("TEXT"), 0));
    if (text == nullptr || text->position == nullptr || !text->visible) {
        return;
    }
    // The frame lies one depth step behind the text and grows from 20% to 100% of the text's width
    // as appear rises. Its left edge moves by 0.4 × width × (1 − appear), so its centre stays put.
    // For a width of 500 at appear 0, the frame is 112 wide and starts 200 right of x − 32, which
    // puts its centre at x + 224, the same as at appear 1.
    const TextExtent extent = MeasureText(*text);
    const float width = extent.width;
    Renderer::DrawNineSlice(text->position->x - 32.0f + (1.0f - appear) * width * 0.4f,
                            text->position->y - kTutorialFrameBorder, text->zOrder - 1.0f,
                            width * (0.8f * appear + 0.2f) + 12.0f, extent.height, &frame,
                            kTutorialFrameCell, kTutorialFrameCell, kTutorialFrameBorder,
                            kTutorialFrameBorder, kTutorialFrameBorder, kTutorialFrameBorder,
                            text->alpha);
}
