/*
 * Runs a ring puzzle of segment objects that the player puts in order by swapping neighbours. Each
 * WheelOfTimeSegment keeps a fixed value and a current place. WheelOfTimeMngr collects the
 * segments once in SetProperty and checks that every value from 0 to kPlaces - 1 exists. It
 * shuffles them on its first Update, then maps each left click to a place by the click's angle
 * around the centre; two clicks on neighbouring places hand both segments to an FxReplaceAngle
 * effect and leave the manager busy. Each Update tests Solved, and on the first win it spawns
 * sparks, plays a sound and marks the level won, then waits out winDelay before setting the
 * completion flag and returning false.
 */
#include "puzzles/WheelOfTime.h"

#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "engine/FourCC.h"
#include "engine/Input.h"
#include "engine/KeyboardSystem.h"
#include "engine/Log.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "engine/Random.h"
#include "media/SpriteRenderSystem.h"
#include "puzzles/PuzzleSupport.h"
#include "world/FxPath.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/fx/FxReplace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

// Degrees between neighbouring places: the turn SwapPlaces gives a segment, and the width of one
// place in ClickedPlace.
constexpr float kEighth = 45.0f;
// Only the first selected segment is dimmed to this alpha; ClearSelection sets every selected
// segment back to 1.
constexpr float kSelectedAlpha = 0.5f;

struct SparkPoint {
    float x, y;
};
// Each win spark runs from kSparkStart to one entry of kSparkEnds, so SpawnWinSparks makes one
// spark per entry.
constexpr SparkPoint kSparkStart = {509.0f, 337.0f};
constexpr std::array<SparkPoint, 8> kSparkEnds = {{{375.0f, 336.0f},
                                                   {413.0f, 240.0f},
                                                   {512.0f, 198.0f},
                                                   {607.0f, 237.0f},
                                                   {649.0f, 335.0f},
                                                   {607.0f, 433.0f},
                                                   {509.0f, 474.0f},
                                                   {416.0f, 433.0f}}};

} // namespace

// ---------------------------------------------------------------------------------------------
// WheelOfTimeSegment

WheelOfTimeSegment::WheelOfTimeSegment(ObjectsManager* owner) : GameAnim(owner) {
    Object::SetCreator(static_cast<OCreator<WheelOfTimeSegment>*>(this), 0, 0);
}

// Only the "index" key is read. It sets both value, the segment's fixed identity, and place, the
// slot it holds now, so before Shuffle every segment sits at the place equal to its value.
void WheelOfTimeSegment::SetProperty(const ParconCursor& cursor) {
    ForEachParconKey(cursor, [this](const std::string& key, ParconCursor& values) {
        if (key == "index") {
            value = values.NextInt(true, 0);
            place = value;
        }
    });
}

bool WheelOfTimeSegment::Update(float) {
    return !dead;
}

// The manager link hears of a departing object before the base class does.
void WheelOfTimeSegment::OnObjectGoing(Object* going) {
    manager.ObjectGoing(going);
    GameAnim::OnObjectGoing(going);
}

// Hands the effect machinery the manager behind this segment's link, seen as an FxPiece.
FxPiece* WheelOfTimeSegment::BusyManager() {
    return static_cast<WheelOfTimeMngr*>(manager.Get());
}

// Adds to the current rotation, so turns accumulate; without a position chunk the call does
// nothing.
void WheelOfTimeSegment::Turn(float degrees) {
    if (PositionChunk* position = PositionOf(*this)) {
        position->rotation += degrees;
    }
}

void WheelOfTimeSegment::SetAlpha(float alpha) {
    if (SpriteRenderChunk* sprite = SpriteOf(*this)) {
        sprite->alpha = alpha;
    }
}

// ---------------------------------------------------------------------------------------------
// WheelOfTimeMngr

WheelOfTimeMngr::WheelOfTimeMngr(ObjectsManager* owner) : MiniGameManager(owner, 2.0f) {
    Object::SetCreator(static_cast<OCreator<WheelOfTimeMngr>*>(this), 0, 0);
}

// Only WheelOfTimeSegment pieces have a link; any other object gets nullptr.
ManagerLink* WheelOfTimeMngr::LinkOf(Object& piece) {
    auto* segment = dynamic_cast<WheelOfTimeSegment*>(&piece);
    return segment != nullptr ? &segment->manager : nullptr;
}

// The check runs once, because a filled pieces list makes it return at once. Each value from 0 to
// kPlaces - 1 must be held by some collected segment, otherwise an Exception naming the scene and
// the missing value is thrown.
void WheelOfTimeMngr::SetProperty(const ParconCursor&) {
    if (!pieces.empty()) {
        return;
    }
    CollectPieces(WheelOfTimeSegment::kClassName);
    for (int value = 0; value < kPlaces; ++value) {
        const bool found = std::any_of(pieces.begin(), pieces.end(), [value](const Object* piece) {
            return static_cast<const WheelOfTimeSegment*>(piece)->value == value;
        });
        if (!found) {
            throw Exception("%s: the wheel of time has no segment %d",
                            MessagePart(ReadingScene(owner)).c_str(), value);
        }
    }
}

// A departing segment is taken out of the selection first, so the selection never keeps an object
// that is leaving.
void WheelOfTimeMngr::OnObjectGoing(Object* going) {
    std::erase(selection, going);
    MiniGameManager::OnObjectGoing(going);
}

// Takes the click's angle around (kCentreX, kCentreY) in degrees, from -180 to 180, shifts it by
// 180 and cuts it into kEighth slices. For dx = 0 and dy > 0 the angle is 0, so the place is (180
// + 0) / 45 = 4. For dx < 0 and dy = 0 it is 90, giving 270 / 45 = 6; for dx > 0 and dy = 0 it is
// -90, giving 2.
int WheelOfTimeMngr::ClickedPlace(float x, float y) {
    const float a = std::atan2(-(x - kCentreX), y - kCentreY) * 180.0f / std::numbers::pi_v<float>;
    return static_cast<int>((180.0f + a) / kEighth);
}

// Linear search by current place; nullptr when no segment holds that place, which makes Select
// ignore the click.
WheelOfTimeSegment* WheelOfTimeMngr::SegmentAt(int place) const {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (Segment(i)->place == place) {
            return Segment(i);
        }
    }
    return nullptr;
}

// Exchanges the segments at two places and turns them by one place in opposite directions; if
// either place is empty, nothing changes.
void WheelOfTimeMngr::SwapPlaces(int a, int b) {
    WheelOfTimeSegment* first = SegmentAt(a);
    WheelOfTimeSegment* second = SegmentAt(b);
    if (first == nullptr || second == nullptr) {
        return;
    }
    float turn = -kEighth;
    // The pair (0, kPlaces - 1) must keep -kEighth here, because the plain comparison below would
    // see 0 < kPlaces - 1 and turn the wrong way across the wraparound. Example: swapping places 2
    // and 3 turns the first segment +45 and the second -45, and afterwards place 2 holds the
    // segment that was at 3.
    if (first->place == 0 && second->place == kPlaces - 1) {
        turn = -kEighth;
    } else if ((first->place == kPlaces - 1 && second->place == 0) ||
               first->place < second->place) {
        turn = kEighth;
    }
    first->Turn(turn);
    second->Turn(-turn);
    std::swap(first->place, second->place);
}

// Restores full alpha on every selected segment and empties the selection list.
void WheelOfTimeMngr::ClearSelection() {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (Segment(i)->selected) {
            Segment(i)->selected = false;
            Segment(i)->SetAlpha(1.0f);
        }
    }
    selection.clear();
}

// Swaps go by place, not by segment. Each pair names two places, and SwapPlaces looks up whichever
// segments hold them at that moment, so earlier swaps change which segments the later pairs move.
void WheelOfTimeMngr::Shuffle() {
    for (const auto& [a, b] : {std::pair{0, 1}, {2, 3}, {4, 5}, {6, 7}, {7, 0}}) {
        SwapPlaces(a, b);
    }
    for (int pass = 0; pass < 5; ++pass) {
        for (const auto& [a, b] : {std::pair{1, 2}, {3, 4}, {5, 6}, {7, 0}}) {
            // A pair is swapped only when Random() is above a fifth of kRandomMax.
            if (static_cast<float>(Random()) / static_cast<float>(kRandomMax) > 0.2f) {
                SwapPlaces(a, b);
            }
        }
    }
}

// The first click selects and dims a segment. A second click on the same segment, or on one that
// is not next to it, drops the selection, while a neighbour starts the swap effect. Clicks while
// busy are ignored.
void WheelOfTimeMngr::Select(WheelOfTimeSegment* segment) {
    if (segment == nullptr || busy) {
        return;
    }
    if (selection.empty()) {
        segment->selected = true;
        segment->SetAlpha(kSelectedAlpha);
        selection.push_back(segment);
        return;
    }
    WheelOfTimeSegment* first = selection.front();
    // Neighbours differ by 1, or by kPlaces - 1 across the wraparound between place 0 and the last
    // place.
    const int apart = std::abs(first->place - segment->place);
    if (segment == first || (apart != 1 && apart != kPlaces - 1)) {
        ClearSelection();
        return;
    }
    segment->selected = true;
    selection.push_back(segment);
    if (owner == nullptr) {
        return;
    }
    // The effect is made from the owner's definitions. If it is not an FxReplaceAngle, the
    // selection is dropped and no swap happens. The object moves to the owner before Start is
    // called through the raw pointer kept in swap.
    std::unique_ptr<Object> created = owner->CreateObject("FxReplaceAngle", true);
    auto* swap = dynamic_cast<FxReplaceAngle*>(created.get());
    if (swap == nullptr) {
        DebugLog("%s", "FxReplaceAngle is not a swap: the segments stay\n");
        ClearSelection();
        return;
    }
    owner->AddObject(std::move(created));
    swap->Start(first, segment);
    swap->ResolveDependencies();
    ClearSelection();
    // Busy from now on, not only from the effect's first step: a click in between takes nothing.
    busy = true;
    PlayFull("divination_move");
}

// Ignored without a modal level, after the win, or once leaving has been asked for. A left press
// outside the "back" background and above kLeaveAboveY leaves the game; any other left press
// selects the segment at the clicked place. Escape leaves whenever the handler gets this far.
void WheelOfTimeMngr::OnMessage(const void*, uint32_t id, uint32_t param) {
    if (ModalLevel == nullptr || finished || LeaveRequested()) {
        return;
    }
    if (id == KeyboardSystem::kLeftDown && param == KeyboardSystem::kPressed) {
        const std::optional<bool> onBackground = MouseOnBackground("back", kBackgroundMargin);
        // When MouseOnBackground gives no answer, the click counts as a click on the wheel.
        if (onBackground && !*onBackground && Mouse.y < kLeaveAboveY) {
            Leave();
            return;
        }
        Select(SegmentAt(ClickedPlace(Mouse.x, Mouse.y)));
    }
    if (Keyboard.KeyPressed(kEscape)) {
        Leave();
    }
}

// Counts neighbouring places i and i + 1 whose values rise by exactly one; the pair from the last
// place back to place 0 is never counted. With eight places, values 1, 2, ..., 7, 0 give six
// rising pairs and count as solved.
bool WheelOfTimeMngr::Solved() const {
    int inOrder = 0;
    for (int i = 0; i + 1 < kPlaces; ++i) {
        const WheelOfTimeSegment* here = SegmentAt(i);
        const WheelOfTimeSegment* next = SegmentAt(i + 1);
        if (here != nullptr && next != nullptr && here->value + 1 == next->value) {
            ++inOrder;
        }
    }
    return inOrder >= 6;
}

void WheelOfTimeMngr::SpawnWinSparks() {
    if (ModalLevel == nullptr) {
        return;
    }
    // The sparks only adorn the win: without their particle file the game is won all the same.
    if (!Files.Exists(kSparkParticles)) {
        Warn("%s is missing: no sparks\n", kSparkParticles);
        return;
    }
    // Made from the mini-game's own definitions (the same file as the game level's), so that
    // the spark's parts belong to the scene it runs in.
    for (const SparkPoint& end : kSparkEnds) {
        std::unique_ptr<Object> created = ModalLevel->CreateObject("FxPath", true);
        auto* spark = dynamic_cast<FxPath*>(created.get());
        // Sparks already started stay; only the remaining ones are skipped.
        if (spark == nullptr) {
            DebugLog("%s", "FxPath is not a spark: no sparks\n");
            return;
        }
        ModalLevel->AddObject(std::move(created));
        spark->Start(kSparkParticles, kSparkStart.x, kSparkStart.y, end.x, end.y, 1.0f, 0.0f);
        spark->ResolveDependencies();
    }
}

// Shuffle waits for the first Update, after SetProperty has collected the segments. Until the
// puzzle is solved, each frame returns true and does nothing else.
bool WheelOfTimeMngr::Update(float dt) {
    if (!shuffled) {
        Shuffle();
        shuffled = true;
    }
    if (!finished && !Solved()) {
        return true;
    }
    // Any selection is cleared again on every frame after the win.
    ClearSelection();
    if (!finished) {
        SpawnWinSparks();
        PlayFull("game_won");
        finished = true;
        if (ModalLevel != nullptr) {
            ModalLevel->won = true;
        }
    }
    // The win sequence above runs once, guarded by finished. Later frames only count winDelay down
    // by dt, and after that the completion flag is set if it isn't already and leaving is armed.
    if (winDelay > 0.0f) {
        winDelay -= dt;
        return true;
    }
    if (!CloseFlagSet()) {
        SetCompletionFlag();
    }
    if (NormalLevelSystem* system = MiniGameSystem()) {
        system->leaveArmed = true;
    }
    return false;
}
