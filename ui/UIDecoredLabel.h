#pragma once

#include "media/AnimPlayer.h"
#include "media/SoundSet.h"
#include "media/TextureManager.h"
#include "ui/UILabel.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class BitmapFont;
class TextRenderChunk;
class UserInterface;

// One page of a dialogue or a tutorial pop-up: its text under a speaker's window and portrait,
// or in a frame with up to three icons, with the speaker's voice, a click-to-advance hint and an
// event when the page leaves. The pages of a screen share DialogueClock: a page that has fully
// appeared stops it and waits for UserInterface::SkipDialoguePage.
class UIDecoredLabel : public UILabel, public OCreator<UIDecoredLabel> {
public:
    static constexpr std::string_view kClassName = "UIDecoredLabel";
    static constexpr float kLateDepth = 800.0f;
    static constexpr float kNormalDepth = 750.0f;
    // How long the speaker's window takes to open before the page and to close after it.
    static constexpr float kWindowLead = 0.3f;

    struct Speaker {
        std::string_view word;
        const char* portrait; // null: no portrait
        float x;
        float y;
    };

    explicit UIDecoredLabel(ObjectsManager* owner);
    ~UIDecoredLabel() override;

    // The label's keys, then "soundFile", "icon", "icon2", "icon3", "dialogType", "finishEvent"
    // and "showClicktoAdvance".
    void SetProperty(const ParconCursor& cursor) override;
    bool Update(float dt) override;
    void PostDraw() override;
    void Draw() override;

    // The voice stops and is not started afterwards.
    void StopVoice();

    // The text's opacity at the dialogue clock: the fade-in, then the fade-out; a ramp of length
    // 0 or less is a step.
    float Opacity(float clock) const;
    // The window's opacity: it opens in the lead time before the fade-in, stays open through the
    // page and closes in the lead time after the fade-out; elsewhere the text's opacity.
    float WindowOpacity(float clock) const;
    // The hint's alpha byte for a text opacity.
    static uint32_t HintAlpha(float opacity);
    // The entry of a speaker word; null for words outside the table.
    static const Speaker* FindSpeaker(std::string_view word);
    // Whether the page waits in its layer's page queue behind a page that waits, or will wait,
    // for its click. Such a page is not on screen yet: it draws nothing, starts no voice and runs
    // no fades until the pages before it have gone, so that a dialogue costs what its page on
    // screen costs, however many pages follow it.
    bool QueuedBehindWaitingPage() const;

    TextureHandle frameTexture;
    std::array<AnimPlayer, 3> portraits;
    std::array<std::string, 3> iconNames;
    AnimPlayer windowArt;
    bool hasSpeakerPortrait = false;
    bool hasIcons = false;
    SoundSet voice;
    bool voiceStopped = false;
    uint32_t finishEvent = 0;
    bool voiceStarted = false;
    bool pageArrived = false;
    std::string dialogType;
    bool showClicktoAdvance = false;
    // The layer whose page queue holds the page, and the page's place in it, counted from 1 in
    // the order queued; null and 0 for a page never queued.
    const UserInterface* queueLayer = nullptr;
    uint64_t queuePlace = 0;

private:
    // What the text was last measured for and what it measured; a page keeps its text, so it is
    // laid out once and not again on every step.
    struct MeasuredText {
        std::string text;
        const BitmapFont* font = nullptr;
        float scale = 0.0f;
        float wrapWidth = 0.0f;
        TextExtent extent;
        bool valid = false;
    };

    TextRenderChunk* Text();
    // MeasureText of the text, measured again only when the text, its font, scale or wrap width
    // changed.
    TextExtent Extent(TextRenderChunk& text);
    // Whether the page shows anything, its window or its hint. The pages not on screen draw
    // nothing and look nothing up, so that a long dialogue costs a frame what a short one does.
    bool Seen() const;
    // The box in the pass its text is drawn in.
    void DrawBox(TextRenderChunk& text, float depth);
    // The speaker's text centred above the window; a tutorial's kept off the screen's edges.
    void PlaceText(TextRenderChunk& text);
    void DrawSpeakerBox(float depth);
    void DrawTutorialFrame(TextRenderChunk& text, float depth);
    // The "click to go on" hint's width; 0 when it is not shown.
    float HintWidth() const;
    // The hint centred on centreX.
    void DrawHint(float centreX, float y, float depth) const;
    float opacity = 1.0f;
    // The last step found the page queued behind a waiting page: its text is hidden and it draws
    // nothing.
    bool queuedBehind = false;
    MeasuredText measured;
    // The hint's width in the font it was measured in; the hint's text never changes.
    mutable const BitmapFont* hintFont = nullptr;
    mutable float hintWidth = 0.0f;
};
