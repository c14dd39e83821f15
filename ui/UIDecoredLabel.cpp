/*
 * Implements a dialogue or tutorial page label: SetProperty reads its voice, icons, speaker word,
 * finish event and hint flag; Update drives it each frame; Draw and PostDraw paint its box. Update
 * has to run before drawing. It advances the shared DialogueClock unless a page is holding it, and
 * skips pages queued behind a waiting page. It stores the text's opacity, places the text, starts
 * the voice once and posts the finish event once. Draw and PostDraw then draw the speaker window
 * or the tutorial frame in the pass that matches the text's postRender flag. They use the stored
 * opacity and a window opacity that leads and trails the text by kWindowLead.
 */
#include "ui/UIDecoredLabel.h"

#include "engine/FourCC.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "media/BitmapFont.h"
#include "media/Renderer.h"
#include "media/StringTable.h"
#include "media/TextRenderSystem.h"
#include "ui/ModalProcesses.h"
#include "ui/UserInterface.h"

#include <algorithm>
#include <cmath>

namespace {

// Layout is in a screen space 1024 units wide: the speaker text is centred on kCentreX, and a
// tutorial's text is kept between kTutorialLeft and kTutorialRight from the right edge.
constexpr float kScreenWidth = 1024.0f;
constexpr float kCentreX = 512.0f;
constexpr float kSpeakerTextY = 675.0f;
constexpr float kWindowY = 640.0f;
constexpr float kHintBelow = 55.0f;
constexpr float kTutorialLeft = 100.0f;
constexpr float kTutorialRight = 48.0f;
constexpr float kFrameBorder = 24.0f;
constexpr float kFrameCell = 64.0f;
constexpr float kIconRoom = 70.0f;
constexpr float kHintRoom = 30.0f;
constexpr float kIconLeft = 35.0f;
constexpr float kIconSpacing = 40.0f;
// Only the low 24 bits are set; DrawHint puts the hint's alpha in the top byte.
constexpr uint32_t kHintColour = 0x00FF0000u;

// Searched linearly by FindSpeaker. An entry with a null portrait is still accepted as a
// dialogType but draws no portrait. x and y place the portrait in DrawSpeakerBox. "tutorial"
// selects the frame, and "empty" draws no box.
constexpr std::array<UIDecoredLabel::Speaker, 11> kSpeakers = {{
    {"Exarch", "gfx\\interface\\dialog_window\\exarch.ani", 24.0f, 519.0f},
    {"Katya", "gfx\\interface\\dialog_window\\katya.ani", 846.0f, 468.0f},
    {"Viktor", "gfx\\interface\\dialog_window\\viktor.ani", 846.0f, 519.0f},
    {"Oakbeard", nullptr, 0.0f, 0.0f},
    {"WoodElemental", nullptr, 0.0f, 0.0f},
    {"Oracle", nullptr, 0.0f, 0.0f},
    {"Farseer", nullptr, 0.0f, 0.0f},
    {"Guardian", nullptr, 0.0f, 0.0f},
    {"Librarian", nullptr, 0.0f, 0.0f},
    {"tutorial", nullptr, 0.0f, 0.0f},
    {"empty", nullptr, 0.0f, 0.0f},
}};

} // namespace

// Creating a page clears the shared DialoguePageShown, so DialogueClock runs again until this page
// arrives.
UIDecoredLabel::UIDecoredLabel(ObjectsManager* owner) : UILabel(owner) {
    SetCreator(static_cast<OCreator<UIDecoredLabel>*>(this), 0, 0);
    TextureManager::Load(frameTexture, "gfx/interface/cutscene_frame.jpg");
    windowArt.Load("gfx/interface/dialog_window/dialog_window.ani");
    DialoguePageShown = false;
}

// Stops the voice before the sounds and texture go.
UIDecoredLabel::~UIDecoredLabel() {
    StopVoice();
    frameTexture.Release();
}

const UIDecoredLabel::Speaker* UIDecoredLabel::FindSpeaker(std::string_view word) {
    for (const Speaker& speaker : kSpeakers) {
        if (speaker.word == word) {
            return &speaker;
        }
    }
    return nullptr;
}

// Base keys are read first. "icon" and a dialogType with a portrait both load portraits[0], so
// whichever key comes later wins. A dialogType outside kSpeakers is ignored and keeps the previous
// value. "icon2" and "icon3" are not played here; DrawTutorialFrame selects their animations when
// drawing.
void UIDecoredLabel::SetProperty(const ParconCursor& cursor) {
    UILabel::SetProperty(cursor);
    auto readIcon = [this](std::size_t slot, ParconCursor& values) {
        portraits[slot].Load(values.NextString(true, ""));
        iconNames[slot] = values.NextString(true, "");
        hasIcons = true;
    };
    ForEachKey(cursor, [&](const std::string& key, ParconCursor& values) {
        if (key == "soundFile") {
            voice.AddSound(values.NextString(true, ""), 1, false);
        } else if (key == "icon") {
            readIcon(0, values);
            portraits[0].Play(iconNames[0], true, false, true, 0.0f);
        } else if (key == "icon2") {
            readIcon(1, values);
        } else if (key == "icon3") {
            readIcon(2, values);
        } else if (key == "dialogType") {
            const std::string word = values.NextString(true, "");
            if (const Speaker* speaker = FindSpeaker(word)) {
                dialogType = word;
                if (speaker->portrait != nullptr) {
                    portraits[0].Load(speaker->portrait);
                    portraits[0].Play("idle", true, false, true, 0.0f);
                    hasSpeakerPortrait = true;
                }
            }
        } else if (key == "finishEvent") {
            finishEvent = PackId(values.NextString(true, ""));
        } else if (key == "showClicktoAdvance") {
            showClicktoAdvance = values.NextInt(true, 0) != 0;
        } else {
            return false;
        }
        return true;
    });
}

TextRenderChunk* UIDecoredLabel::Text() {
    return dynamic_cast<TextRenderChunk*>(GetChunk(FourCC("TEXT"), 0));
}

void UIDecoredLabel::StopVoice() {
    voice.StopAll();
    voiceStopped = true;
}

float UIDecoredLabel::Opacity(float at) const {
    // A fade-in from 0 is no fade-in: such a page is there at once.
    FadeTimes page = fades;
    if (page.inStart <= 0.0f) {
        page.inStart = -1.0f;
    }
    return page.Factor(at, 1.0f);
}

// With inStart 2, outStart 5 and outTime 1 (so outEnd is 6), the window is 0.5 at 1.85, rising as
// (1.85 - 1.7) / 0.3. It is 1 from 2 to 6, and 0.5 again at 6.15 as it closes.
float UIDecoredLabel::WindowOpacity(float at) const {
    const float inStart = fades.inStart;
    const float outEnd = fades.outStart + std::max(0.0f, fades.outTime);
    if (fades.FadeInOn() && at >= inStart - kWindowLead && at < inStart) {
        return (at - (inStart - kWindowLead)) / kWindowLead;
    }
    const bool inPage = fades.FadeInOn() && at >= inStart && (!fades.FadeOutOn() || at <= outEnd);
    if (inPage || (fades.FadeOutOn() && at >= fades.outStart && at <= outEnd)) {
        return 1.0f;
    }
    if (fades.FadeOutOn() && at > outEnd && at < outEnd + kWindowLead) {
        return 1.0f - (at - outEnd) / kWindowLead;
    }
    return Opacity(at);
}

// The negated comparison also maps NaN to 0. For example, 0.5 gives lround(127.5), which is 128.
uint32_t UIDecoredLabel::HintAlpha(float value) {
    if (!(value > 0.0f)) {
        return 0;
    }
    if (value >= 1.0f) {
        return 255;
    }
    return static_cast<uint32_t>(std::lround(value * 255.0f));
}

// True only when the queue's front is another page that fades in (inStart above 0) and was queued
// before this one.
bool UIDecoredLabel::QueuedBehindWaitingPage() const {
    if (queueLayer == nullptr || queueLayer->PageQueue().empty()) {
        return false;
    }
    const auto* front = dynamic_cast<const UIDecoredLabel*>(queueLayer->PageQueue().front());
    // Only a page that fades in waits for its click.
    return front != nullptr && front != this && front->fades.inStart > 0.0f &&
           front->queuePlace < queuePlace;
}

// The clock advances only while no page holds it, so pages placed on one timeline all pause
// together.
bool UIDecoredLabel::Update(float dt) {
    if (!DialoguePageShown) {
        DialogueClock += dt;
    }
    const float now = DialogueClock;
    clock = now;
    // The early return means a queued page runs no fades, starts no voice and posts no finish
    // event.
    if (QueuedBehindWaitingPage()) {
        if (!queuedBehind) {
            queuedBehind = true;
            // Placed at once all the same, as a page on screen is, where it will show.
            if (TextRenderChunk* text = Text()) {
                text->visible = false;
                PlaceText(*text);
            }
        }
        return true;
    }
    queuedBehind = false;
    // The page on screen, or the one due next, names its speaker; a page waiting behind it does
    // not, or the last page of a dialogue would speak for all.
    if (DialogueUI != nullptr) {
        DialogueUI->speakerText = dialogType;
    }
    TextRenderChunk* text = Text();
    // A non-zero textSource refreshes the text from the receiver on every step.
    if (text != nullptr && textSource != 0) {
        text->text = AskData(receiver, textSource);
    }
    opacity = Opacity(now);

    // Only a page that fades in waits: one there from the start never stops the clock.
    if (fades.inStart > 0.0f) {
        // With inStart 2 and inTime 0.5, arrival is 2.5. The clock is set back to exactly 2.5, so
        // the overshoot of the step that crossed it is dropped. pageArrived makes this happen once
        // per page.
        const float arrival = fades.inStart + std::max(0.0f, fades.inTime);
        if (now >= arrival && !DialoguePageShown && !pageArrived) {
            DialoguePageShown = true;
            DialogueClock = arrival;
            pageArrived = true;
        }
    }
    // Once the fade-out has begun, the page can no longer stop the clock.
    if (fades.FadeOutOn() && now >= fades.outStart) {
        pageArrived = true;
    }
    if (text != nullptr) {
        // Without any fade the text keeps whatever alpha it was given.
        if (fades.FadeInOn() || fades.FadeOutOn()) {
            text->alpha = opacity;
        }
        text->visible = text->alpha > 0.0f;
        text->zOrder = text->postRender ? kLateDepth : kNormalDepth;
        PlaceText(*text);
    }
    // Starts once, when the clock reaches inStart. StopVoice called before then keeps it silent.
    if (!voiceStarted && now >= fades.inStart) {
        voiceStarted = true;
        if (!voiceStopped) {
            voice.Play(false);
        }
    }
    // Cleared after posting, so MainUI receives the event once.
    if (finishEvent != 0 && fades.FadeOutOn() && now >= fades.outStart) {
        PostEvent(MainUI, finishEvent);
        finishEvent = 0;
    }
    return true;
}

// PostDraw and Draw split by the text's postRender flag, so the box is drawn in the same pass and
// at the same depth as its text.
void UIDecoredLabel::PostDraw() {
    if (!Seen()) {
        return;
    }
    if (TextRenderChunk* text = Text(); text != nullptr && text->postRender) {
        DrawBox(*text, kLateDepth);
    }
}

void UIDecoredLabel::Draw() {
    if (!Seen()) {
        return;
    }
    if (TextRenderChunk* text = Text(); text != nullptr && !text->postRender) {
        DrawBox(*text, kNormalDepth);
    }
}

// A queued page draws nothing. Otherwise the page shows while its window is open or while the hint
// is still visible.
bool UIDecoredLabel::Seen() const {
    if (queuedBehind) {
        return false;
    }
    return WindowOpacity(DialogueClock) > 0.0f ||
           (showClicktoAdvance && HintAlpha(opacity) != 0);
}

// An unset or "empty" dialogType draws no box.
void UIDecoredLabel::DrawBox(TextRenderChunk& text, float depth) {
    if (dialogType.empty() || dialogType == "empty") {
        return;
    }
    if (dialogType == "tutorial") {
        DrawTutorialFrame(text, depth);
    } else {
        DrawSpeakerBox(depth);
    }
}

// Compared field by field, so a change of text, font, scale or wrap width measures again.
TextExtent UIDecoredLabel::Extent(TextRenderChunk& text) {
    if (!measured.valid || measured.text != text.text || measured.font != text.font ||
        measured.scale != text.scale || measured.wrapWidth != text.wrapWidth) {
        measured.extent = MeasureText(text);
        measured.text = text.text;
        measured.font = text.font;
        measured.scale = text.scale;
        measured.wrapWidth = text.wrapWidth;
        measured.valid = true;
    }
    return measured.extent;
}

// For a tutorial with width 300 and no hint, x is clamped to [100, 676]: 800 becomes 676 and 50
// becomes 100. A speaker's text of width 200 goes to x 412 and y 675.
void UIDecoredLabel::PlaceText(TextRenderChunk& text) {
    if (text.position == nullptr || dialogType.empty() || dialogType == "empty") {
        return;
    }
    const float width = Extent(text).width;
    if (dialogType == "tutorial") {
        const float frame = std::max(width, HintWidth());
        text.position->x = std::max(
            kTutorialLeft, std::min(text.position->x, kScreenWidth - kTutorialRight - frame));
    } else {
        text.position->x = kCentreX - width * 0.5f;
        text.position->y = kSpeakerTextY;
    }
}

// With the window closed, only the hint is drawn. The window art is skipped when DialogueUI has
// its own.
void UIDecoredLabel::DrawSpeakerBox(float depth) {
    const float window = WindowOpacity(DialogueClock);
    if (!(window > 0.0f)) {
        DrawHint(kCentreX, kSpeakerTextY + kHintBelow, depth);
        return;
    }
    if (DialogueUI == nullptr || !DialogueUI->windowArt) {
        windowArt.Draw(0.0f, kWindowY, depth, 0.0f, window, 1.0f, 1.0f, 0.0f, 0xFFFFFFFFu);
    }
    if (hasSpeakerPortrait) {
        if (const Speaker* speaker = FindSpeaker(dialogType)) {
            portraits[0].Draw(speaker->x, speaker->y, depth, 0.0f, window, 1.0f, 1.0f, 0.0f,
                              0xFFFFFFFFu);
        }
    }
    DrawHint(kCentreX, kSpeakerTextY + kHintBelow, depth);
}

void UIDecoredLabel::DrawTutorialFrame(TextRenderChunk& text, float depth) {
    const float window = WindowOpacity(DialogueClock);
    const TextExtent extent = Extent(text);
    // The frame holds its hint as well as its text.
    const float width = std::max(extent.width, HintWidth());
    const float x = text.position != nullptr ? text.position->x : 0.0f;
    const float y = text.position != nullptr ? text.position->y : 0.0f;
    const float iconRoom = hasIcons ? kIconRoom : 0.0f;
    const float hintRoom = showClicktoAdvance ? kHintRoom : 0.0f;
    if (!(window > 0.0f)) {
        DrawHint(x + width * 0.5f, y + extent.height + kHintBelow - kFrameBorder, depth);
        return;
    }
    // The frame starts a border to the left of and above the text, and grows left by the icon room
    // when icons are shown. Its height leaves room for the hint when the hint is shown.
    Renderer::DrawNineSlice(x - kFrameBorder - iconRoom, y - kFrameBorder, depth,
                            width + iconRoom, extent.height + hintRoom, &frameTexture,
                            kFrameCell, kFrameCell, kFrameBorder, kFrameBorder, kFrameBorder,
                            kFrameBorder, window);
    if (hasIcons) {
        // Icons overlap the frame's centre: without depth writes neither hides the other.
        Renderer::SetZWriteEnable(false);
        for (std::size_t i = 0; i < portraits.size(); ++i) {
            if (iconNames[i].empty()) {
                continue;
            }
            portraits[i].SetAnim(iconNames[i]);
            const FrameRect rect = portraits[i].GetFrameRect(iconNames[i]);
            // Subtracting the frame's horizontal centre puts each icon's centre kIconLeft to the
            // left of the text. Icons are stacked kIconSpacing apart.
            const float centre = static_cast<float>(rect.left + rect.right) * 0.5f;
            portraits[i].Draw(x - kIconLeft - centre, y + static_cast<float>(i) * kIconSpacing,
                              depth, 0.0f, window, 1.0f, 1.0f, 0.0f, 0xFFFFFFFFu);
        }
        Renderer::SetZWriteEnable(true);
    }
    DrawHint(x + width * 0.5f, y + extent.height + kHintBelow - kFrameBorder, depth);
}

// Measured again only when TooltipFont points to a different font from the last measure.
float UIDecoredLabel::HintWidth() const {
    if (!showClicktoAdvance || TooltipFont == nullptr) {
        return 0.0f;
    }
    if (hintFont != TooltipFont.get()) {
        const std::string_view hint = StringTable::Translate("str.clicktoadvancedialog");
        const TextRectangle rect = TooltipFont->TextRect(hint, 0.0f, 0.0f, 1.0f);
        hintWidth = rect.right - rect.left;
        hintFont = TooltipFont.get();
    }
    return hintWidth;
}

void UIDecoredLabel::DrawHint(float centreX, float y, float depth) const {
    const uint32_t alpha = HintAlpha(opacity);
    if (!showClicktoAdvance || TooltipFont == nullptr || alpha == 0) {
        return;
    }
    const std::string_view hint = StringTable::Translate("str.clicktoadvancedialog");
    // The alpha byte goes in bits 24 to 31 above kHintColour. For example, alpha 128 gives
    // 0x80FF0000.
    TooltipFont->DrawText(hint, centreX - HintWidth() * 0.5f, y, depth,
                          (alpha << 24) | kHintColour);
}
