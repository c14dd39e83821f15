/*
 * Plays a video object from its definition's file, sound, fade times and subtitles. Frames are
 * decoded into a square texture drawn across the screen, paced by the sound's play position or,
 * failing that, by the time counted in updates. Update first runs a fade-in with the picture
 * hidden, then the video, then End and a fade-out. Escape, or a left click on the object's
 * collision area, skips the video. A skip or an end sets the level flag "<visName>_killed". End
 * also closes the dialogue and video UI states, restores the HUD and restarts the sounds.
 */
#include "ui/GameVideo.h"

#include "engine/Application.h"
#include "engine/CollisionsSystem.h"
#include "engine/FileSystem.h"
#include "engine/FourCC.h"
#include "engine/Input.h"
#include "engine/KeyboardSystem.h"
#include "engine/Log.h"
#include "engine/MouseState.h"
#include "engine/Parcon.h"
#include "engine/ProcessResult.h"
#include "media/BitmapFont.h"
#include "media/RenderChunk.h"
#include "media/Renderer.h"
#include "media/SoundManager.h"
#include "media/VideoStream.h"
#include "platform/os/Keys.h"
#include "ui/InGameFlow.h"
#include "ui/UserInterface.h"

namespace {

// Where the picture goes: the 640 x 360 frame in the texture's corner, stretched across the
// screen's width below a band of 100 pixels.
constexpr float kPictureY = 100.0f;
constexpr float kPictureDepth = 800.0f;
constexpr float kPictureSide = 1638.0f;
constexpr float kTextDepth = 900.0f;
constexpr float kSubtitleY = 700.0f;
constexpr float kSubtitleScale = 1.2f;
constexpr uint32_t kSubtitleColour = 0xFFFFFFFF;
constexpr float kSkipRight = 1000.0f;
constexpr float kSkipY = 20.0f;
constexpr float kSkipScale = 0.9f;
constexpr uint32_t kSkipColour = 0xFFCCFF00;
constexpr const char* kSkipHint = "str.skipmovie";

} // namespace

// Music stops as soon as the object is made, before any property is read.
GameVideo::GameVideo(ObjectsManager* owner) : BaseGameObject(owner) {
    SetCreator(static_cast<OCreator<GameVideo>*>(this), 0, 0);
    Sounds.StopMusic();
}

GameVideo::~GameVideo() {
    stream.reset();
    picture.Release();
}

// Each list element is read by its name; non-list elements and unknown names are skipped.
// "subtitles" holds "sub" lists, each giving text, start and end seconds.
void GameVideo::SetProperty(const ParconCursor& cursor) {
    ParconCursor element = cursor;
    while (element.Next()) {
        const std::optional<ParconList> list = element.GetList();
        if (!list) {
            continue;
        }
        ParconCursor key(list, 0);
        const std::string name = key.GetListName();
        if (name == "fadeInTime") {
            fadeInTime = key.NextFloat(true, 0.0f);
        } else if (name == "fadeOutTime") {
            fadeOutTime = key.NextFloat(true, 0.0f);
        } else if (name == "aviFile") {
            aviFile = key.NextString(true, "");
            // Opened when the video starts: checked now, while a refusal can still name the
            // file that holds it.
            FileSystem::RequireDataName(aviFile);
        } else if (name == "soundFile") {
            soundFile = key.NextString(true, "");
        } else if (name == "subtitles") {
            while (key.Next()) {
                const std::optional<ParconList> line = key.GetList();
                if (!line) {
                    continue;
                }
                ParconCursor sub(line, 0);
                if (sub.GetListName() != "sub") {
                    continue;
                }
                Subtitle subtitle;
                subtitle.text = sub.NextString(true, "");
                subtitle.start = sub.NextFloat(true, 0.0f);
                subtitle.end = sub.NextFloat(true, 0.0f);
                subtitles.push_back(std::move(subtitle));
            }
        }
    }
    // The texture is made only once. A failure only warns, and the stream below is still opened.
    if (!picture.valid &&
        !TextureManager::CreateTexture(picture, kTextureSide, kTextureSide, false)) {
        Warn("No picture texture for the video %s\n", aviFile.c_str());
    }
    stream = std::make_unique<VideoStream>(aviFile);
}

void GameVideo::SetSpriteAlpha(float alpha) {
    if (RenderChunk* sprite = Sprite()) {
        sprite->alpha = alpha;
    }
}

bool GameVideo::Update(float dt) {
    // With no stream, an inactive application or a full-screen switch under way, nothing advances
    // and the object stays alive.
    if (!stream || !App.active || App.toggleFullScreen) {
        return true;
    }
    // The video stands still while it fades in.
    if (fadeInTime > 0.0f && fadeInElapsed < fadeInTime) {
        // With fadeInTime 2 and dt 0.5, the sprite's alpha rises by 0.25 per update. After four
        // updates the fade is complete, and the next update starts the sound.
        fadeInElapsed += dt;
        SetSpriteAlpha(fadeInElapsed / fadeInTime);
        return true;
    }
    // The sound starts once, only after the fade-in has run.
    if (!soundStarted) {
        Sounds.PlayByName(soundFile, false, 100, 0);
        soundStarted = true;
    }
    clockElapsed += dt;
    if (!stream->AtEnd() && !skipped) {
        // The sound is the clock; a set that is missing or silent gives none, and the updates
        // pace the video instead.
        float clock = Sounds.GetPlayPosition(soundFile);
        // The negated test also treats a NaN position as no clock, since any comparison with NaN
        // is false.
        if (!(clock > 0.0f)) {
            clock = clockElapsed;
        }
        // One frame an update at most: a video that lags catches up a frame at a time.
        if (clock > frameTime && stream->Step()) {
            CopyFrame();
            ChooseSubtitle(clock);
        }
        // The granule values are read on every pass, even when no frame was stepped.
        granulePos = stream->GranulePos();
        frameTime = stream->GranuleTime();
        return true;
    }
    // Reached once the stream ends or the video was skipped. The finished flag keeps End to a
    // single call.
    if (!finished) {
        End();
    }
    if (fadeOutTime > 0.0f && fadeOutElapsed < fadeOutTime) {
        fadeOutElapsed += dt;
        SetSpriteAlpha(1.0f - fadeOutElapsed / fadeOutTime);
        return true;
    }
    return false;
}

void GameVideo::End() {
    // Replaces the definition's fade-out time with kEndFadeTime for the fade that follows.
    fadeOutTime = kEndFadeTime;
    SetLevelFlag(visName + "_killed", 1);
    if (DialogueUI != nullptr) {
        DialogueUI->state = kResultClose;
    }
    RestoreHud();
    if (VideoUI != nullptr) {
        VideoUI->state = kResultClose;
    }
    finished = true;
    Sounds.Restart();
}

void GameVideo::CopyFrame() {
    // With no texture or a failed lock, the previous frame stays on screen even though the stream
    // has already stepped.
    GfxTexture* texture = picture.Texture();
    if (texture == nullptr) {
        return;
    }
    LockedRect locked;
    if (texture->LockRect(0, locked, 0) != kGfxOk) {
        return;
    }
    // The stream is given the lock's pitch and the texture's full size. The rect is unlocked only
    // after a successful lock.
    stream->CopyPicture(static_cast<uint8_t*>(locked.bits), locked.pitch,
                        static_cast<int>(texture->Width()), static_cast<int>(texture->Height()));
    texture->UnlockRect(0);
}

void GameVideo::ChooseSubtitle(float clock) {
    // The first subtitle whose half-open range [start, end) holds the clock wins. With "a" from 0
    // to 2 and "b" from 2 to 4, clock 2 shows "b". A clock outside every range shows none.
    currentSubtitle = nullptr;
    for (const Subtitle& subtitle : subtitles) {
        if (subtitle.start <= clock && clock < subtitle.end) {
            currentSubtitle = &subtitle.text;
            return;
        }
    }
}

void GameVideo::PostDraw() {
    // During the fades only the sprite is seen. A positive "fadeOutTime" in the definition keeps
    // the picture hidden for the whole video: its fade-out counts as not yet run.
    if (!stream || (fadeInTime > 0.0f && fadeInElapsed < fadeInTime) ||
        (fadeOutTime > 0.0f && fadeOutElapsed < fadeOutTime)) {
        return;
    }
    if (picture.Texture() != nullptr) {
        DrawQuad(0.0f, kPictureY, kPictureDepth, kPictureSide, kPictureSide, 0.0f, 0.0f, 1.0f, 1.0f,
                 &picture, 0.0f, 1.0f, 1.0f, nullptr, 0.0f, 0.0f);
    }
    if (MainFont == nullptr) {
        return;
    }
    if (currentSubtitle != nullptr) {
        const TextRectangle rect = MainFont->TextRect(*currentSubtitle, 0.0f, 0.0f, 1.0f);
        const float width = rect.right - rect.left;
        // The subtitle is centred on x 512, using the width measured at scale 1.
        MainFont->DrawTextEx(*currentSubtitle, 512.0f - width * 0.5f, kSubtitleY, kTextDepth,
                             kSubtitleColour, kSubtitleColour, kSubtitleScale);
    }
    // The skip hint is placed so that its measured width ends at kSkipRight.
    const TextRectangle rect = MainFont->TextRect(kSkipHint, 0.0f, 0.0f, 1.0f);
    MainFont->DrawTextEx(kSkipHint, kSkipRight - (rect.right - rect.left), kSkipY, kTextDepth,
                         kSkipColour, kSkipColour, kSkipScale);
}

void GameVideo::OnMessage(const void*, uint32_t id, uint32_t param) {
    // Input after the end or a skip is ignored.
    if (finished || skipped) {
        return;
    }
    // Escape is checked on every message. A left-button press skips only when the mouse lies
    // inside the object's collision area.
    bool skip = Keyboard.KeyPressed(kKeyEscape);
    if (id == KeyboardSystem::kLeftDown && param == KeyboardSystem::kPressed) {
        CollisionChunk* collision = Collision();
        skip = skip || (collision != nullptr && collision->Contains(Mouse.x, Mouse.y));
    }
    if (skip) {
        // The flag is set at once. On its next pass Update leaves the playing branch and calls
        // End, which sets the flag again.
        SetLevelFlag(visName + "_killed", 1);
        skipped = true;
    }
}
