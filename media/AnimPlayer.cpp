/*
 * Plays named animations from a cached definition file and turns the current frame into a textured
 * quad. Load swaps in a definition and its sound companion and starts again at record 0. Play and
 * SetAnim choose a record by name and start its sound set. Update converts elapsed time into a
 * frame index and then loops, falls back to the pending record, or ends. CurrentQuad builds the
 * quad that both Draw renders and OpaqueCover measures. The wrapped flag that Update sets is read
 * by the next SetAnim, so a looping sound replays only after its animation has come round.
 */
#include "media/AnimPlayer.h"

#include "media/AnimationCache.h"
#include "media/Renderer.h"

#include <climits>
#include <optional>

AnimPlayer CursorAnim;
AnimPlayer HeldItemAnim;
AnimPlayer ToolCursorAnim;
bool HeldItemShown = false;
bool ToolCursorShown = false;

namespace {

constexpr float kByteToUnit = 0.003921568859368563f; // 1 / 255

// Truncated toward zero, held inside the 32-bit range.
int32_t WholePixels(float value) {
    // The negated test also catches NaN: it fails the comparison, is not below zero, and returns
    // 0. Values at or below -2147483648 clamp to INT32_MIN.
    if (!(value > static_cast<float>(INT32_MIN))) {
        return value < 0.0f ? INT32_MIN : 0;
    }
    // The float form of INT32_MAX rounds up to 2147483648, so any value that reaches it returns
    // INT32_MAX rather than overflowing the cast. For example, 3e9 gives INT32_MAX and -2.7 gives
    // -2.
    if (!(value < static_cast<float>(INT32_MAX))) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

} // namespace

void AnimPlayer::Load(const std::string& name) {
    // Loading the same name again changes nothing, and the running animation goes on.
    if (name.empty() || name == fileName) {
        return;
    }
    std::shared_ptr<AnimationDefinition> loaded = AnimationCache::Definition(name);
    // A file without a companion takes the previous file's sounds away, so that animation names
    // the two files share do not start the old sounds.
    std::shared_ptr<const AnimationSoundDefinition> sounds = AnimationCache::Sounds(name);
    definition = std::move(loaded);
    soundDefinition = std::move(sounds);
    fileName = name;
    // Only the position resets; curName, loop and the fade settings stay as they were.
    ResetTo(0);
}

void AnimPlayer::ResetTo(int index) {
    curIndex = index;
    time = 0.0f;
    frame = 0;
    ended = false;
}

void AnimPlayer::ResetToFirst() {
    ResetTo(0);
}

// Null when there is no definition or the index is out of range; Update and CurrentQuad stop on
// it.
const AnimationRecord* AnimPlayer::CurrentRecord() const {
    if (!definition || curIndex < 0 ||
        static_cast<std::size_t>(curIndex) >= definition->records.size()) {
        return nullptr;
    }
    return &definition->records[static_cast<std::size_t>(curIndex)];
}

bool AnimPlayer::Play(const std::string& name, bool loopIt, bool thenFirstIt, bool sounds,
                      float fadeIn) {
    // With nothing to look names up in, the index drops to 0 and soundsOn is left as it was.
    if (!definition || definition->nameIndex.empty()) {
        curIndex = 0;
        return false;
    }
    soundsOn = sounds;
    // An unknown name keeps the current animation but still takes the new loop flag and sound
    // switch.
    if (!SetAnim(name)) {
        loop = loopIt;
        return false;
    }
    curName = name;
    fadeInTime = fadeIn;
    thenFirst = thenFirstIt;
    loop = loopIt;
    // A fade of 0 or less leaves fadeInTime there, so CurrentQuad uses the caller's alpha.
    if (fadeInTime > 0.0f) {
        fadeElapsed = 0.0f;
        fadeProgress = 0.0f;
    }
    return true;
}

bool AnimPlayer::SetAnim(const std::string& name) {
    if (!definition) {
        return false;
    }
    const auto found = definition->nameIndex.find(name);
    if (found == definition->nameIndex.end()) {
        return false;
    }
    const int index = found->second;
    const bool changed = index != curIndex;
    if (!changed && !IsFinished() && !wrapped) {
        return true; // the running animation goes on untouched
    }
    // curName here still names the previous animation, because Play updates it only after this
    // call returns.
    SoundSet* const newSet = soundsOn && soundDefinition ? soundDefinition->SetFor(name) : nullptr;
    if (newSet != nullptr) {
        const SoundSet* const curSet = soundDefinition->SetFor(curName);
        // A change to another set sounds; the same set sounds again only when it loops and its
        // animation has come round or ended. An unchanged animation never doubles its sound.
        const bool play =
            (changed && curSet != newSet) || (newSet->Loop() && (wrapped || IsFinished()));
        // A changed animation always restarts the set; an unchanged one does so only when the set
        // is not already playing.
        if (play && (changed || !newSet->IsPlaying())) {
            newSet->Play(false);
        }
    }
    // A same-index loop that wrapped is not reset here, since Update already reset it.
    if (changed || IsFinished()) {
        ResetTo(index);
    }
    return true;
}

bool AnimPlayer::Update(float dt) {
    // Cleared on every update, so wrapped is true only between the update that looped and the next
    // one.
    wrapped = false;
    const AnimationRecord* record = CurrentRecord();
    if (record == nullptr) {
        return false;
    }
    time += dt;
    if (fadeInTime > 0.0f) {
        fadeElapsed += dt;
        fadeProgress = fadeElapsed / fadeInTime;
    }
    // For example, at 12 fps with 6 frames, time 0.4 gives position 4.8 and frame 4; time 0.5
    // gives position 6, which is not below 6.
    const auto frameCount = static_cast<float>(record->frames.size());
    const float position = record->fps * time;
    if (position < frameCount) {
        // Truncated toward zero; a time before the first frame shows none.
        frame = position > -1.0f ? static_cast<int>(position) : -1;
        return true;
    }
    if (loop) {
        wrapped = true;
        // The overshoot past the last frame is dropped: the loop restarts at time 0.
        ResetTo(curIndex);
        return true;
    }
    if (thenFirst) {
        ResetTo(pendingIndex);
        curName = pendingName;
        return true;
    }
    // A frame one past the last, together with ended, makes CurrentQuad draw nothing.
    frame = static_cast<int>(record->frames.size());
    ended = true;
    return false;
}

// The quad a frame is drawn as: its arguments to DrawQuad but the depth.
struct AnimPlayer::FrameQuad {
    float x, y, width, height, uLeft, vTop, uRight, vBottom;
    TextureHandle* texture;
    float alpha;
    QuadColour colour;
    float pivotX, pivotY;
};

std::optional<AnimPlayer::FrameQuad> AnimPlayer::CurrentQuad(float x, float y, float alpha,
                                                             float fill, float leftCut,
                                                             uint32_t tint) const {
    // Nothing is drawn for a missing record, a finished animation, or a frame outside the record.
    const AnimationRecord* record = CurrentRecord();
    if (record == nullptr || IsFinished() || frame < 0 ||
        static_cast<std::size_t>(frame) >= record->frames.size()) {
        return std::nullopt;
    }
    AnimationFrame& f = definition->records[static_cast<std::size_t>(curIndex)]
                            .frames[static_cast<std::size_t>(frame)];
    // For example, width 100, fill 0.5 and leftCut 0.2 give a drawn width of 40, with x shifted
    // right by 20.
    const float drawnWidth = f.width * fill * (1.0f - leftCut);
    float uLeft = f.uLeft;
    float uRight = f.uRight;
    // Without an image there is nothing to cut the coordinates from: the frame draws untextured.
    const int32_t imageWidth = f.texture.valid ? f.texture.entry->width : 0;
    if (imageWidth > 0) {
        // With an image 200 wide and uLeft 0, the cut gives uLeft 0.1 and uRight 0.1 + 40/200 =
        // 0.3.
        uLeft = f.uLeft + leftCut * f.width / static_cast<float>(imageWidth);
        uRight = uLeft + drawnWidth / static_cast<float>(imageWidth);
    }
    // The tint is read as 0xRRGGBB and its top byte is ignored; for example, 0xFF8000 gives red
    // 1.0, green about 0.502 and blue 0.
    const QuadColour colour{static_cast<float>((tint >> 16) & 0xFFu) * kByteToUnit,
                            static_cast<float>((tint >> 8) & 0xFFu) * kByteToUnit,
                            static_cast<float>(tint & 0xFFu) * kByteToUnit};
    return FrameQuad{x + leftCut * f.width,
                     y,
                     drawnWidth,
                     f.height,
                     uLeft,
                     f.vTop,
                     uRight,
                     f.vBottom,
                     &f.texture,
                     fadeInTime > 0.0f ? fadeProgress : alpha,
                     colour,
                     f.pivotX,
                     f.pivotY};
}

void AnimPlayer::Draw(float x, float y, float z, float angle, float alpha, float scale, float fill,
                      float leftCut, uint32_t tint) const {
    if (const std::optional<FrameQuad> q = CurrentQuad(x, y, alpha, fill, leftCut, tint)) {
        DrawQuad(q->x, q->y, z, q->width, q->height, q->uLeft, q->vTop, q->uRight, q->vBottom,
                 q->texture, angle, q->alpha, scale, &q->colour, q->pivotX, q->pivotY);
    }
}

// This uses the same quad as Draw, so the cover matches what would be drawn; an empty rect is
// returned when nothing would be drawn.
PixelRect AnimPlayer::OpaqueCover(float x, float y, float z, float angle, float alpha, float scale,
                                  float fill, float leftCut, uint32_t tint) const {
    const std::optional<FrameQuad> q = CurrentQuad(x, y, alpha, fill, leftCut, tint);
    if (!q) {
        return {};
    }
    return QuadOpaqueCover(ImageDraw{q->x, q->y, z, q->width, q->height, q->uLeft, q->vTop,
                                     q->uRight, q->vBottom, angle, q->alpha, scale, &q->colour,
                                     q->pivotX, q->pivotY},
                           q->texture);
}

// Reads only the named record's first frame, whatever is playing, relative to its pivot. For
// example, a frame 64×32 with pivot (32,16) gives (-32,-16,32,16). An unknown name or a record
// without frames gives an empty rect.
FrameRect AnimPlayer::GetFrameRect(std::string_view name) const {
    if (!definition) {
        return {};
    }
    const auto found = definition->nameIndex.find(name);
    if (found == definition->nameIndex.end()) {
        return {};
    }
    const AnimationRecord& record = definition->records[static_cast<std::size_t>(found->second)];
    if (record.frames.empty()) {
        return {};
    }
    const AnimationFrame& first = record.frames.front();
    return FrameRect{WholePixels(-first.pivotX), WholePixels(-first.pivotY),
                     WholePixels(first.width - first.pivotX),
                     WholePixels(first.height - first.pivotY)};
}
