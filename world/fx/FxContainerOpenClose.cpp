/*
 * Animates items moving into or out of a container. FxContainerOpenClose holds links to the items
 * and, after Setup, spawns one FxSlotOpenClose per item, from the last to the first, one per
 * interval. Each FxSlotOpenClose moves its item between the item's own place and the centre,
 * spinning it around the centre while fading and scaling it. Going in, the item ends hidden and
 * dead; coming out, it ends fully shown and, as a SmartUISlot, marked ready.
 */
#include "world/fx/FxContainerOpenClose.h"

#include "engine/FourCC.h"
#include "engine/ObjectsManager.h"
#include "engine/PositionSystem.h"
#include "media/Math2D.h"
#include "media/RenderChunk.h"
#include "world/SceneChunks.h"
#include "world/SmartUI.h"
#include "world/fx/FxMotion.h"

#include <memory>

namespace {

// Alpha and scale share one value, so an item that fades out also shrinks to nothing at 0, and one
// that fades in reaches full size at 1.
void SetLook(Object& object, float alphaAndScale) {
    if (RenderChunk* sprite = SceneChunks::Sprite(object)) {
        sprite->alpha = alphaAndScale;
        sprite->scale = alphaAndScale;
    }
}

void SetArrived(Object& object, bool arrived) {
    if (auto* slot = dynamic_cast<SmartUISlot*>(&object)) {
        slot->ready = arrived;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// FxContainerOpenClose

FxContainerOpenClose::FxContainerOpenClose(ObjectsManager* owner) : Object(owner) {
    SetCreator(static_cast<OCreator<FxContainerOpenClose>*>(this), 0, 0);
}

// Items must be added before Setup, which takes the starting index from the item count.
void FxContainerOpenClose::AddItem(Object* item, bool visible) {
    if (item == nullptr) {
        return;
    }
    if (RenderChunk* sprite = SceneChunks::Sprite(*item)) {
        sprite->alpha = visible ? 1.0f : 0.0f;
    }
    items.emplace_back(item);
}

void FxContainerOpenClose::Setup(float x, float y, bool into, uint32_t kept) {
    centreX = x;
    centreY = y;
    intoContainer = into;
    word = kept;
    // With no items this is -1, and Update ends on its first call.
    nextIndex = static_cast<int>(items.size()) - 1;
}

bool FxContainerOpenClose::Update(float dt) {
    elapsed += dt;
    if (nextIndex < 0) {
        return false;
    }
    // One item is launched per interval; with an interval of 0.1 and three items, the effects
    // start near 0.1, 0.2 and 0.3 seconds.
    if (elapsed < interval) {
        return true;
    }
    elapsed = 0.0f;
    Object* item = items[static_cast<std::size_t>(nextIndex)].In(owner);
    --nextIndex;
    // An item that has vanished still uses up its turn, so the countdown goes on.
    if (item == nullptr || owner == nullptr) {
        return true;
    }
    std::unique_ptr<Object> created =
        owner->CreateObject(std::string(FxSlotOpenClose::kClassName), true);
    auto* slotFx = dynamic_cast<FxSlotOpenClose*>(created.get());
    if (slotFx == nullptr) {
        return true;
    }
    slotFx->SetTarget(item, intoContainer);
    slotFx->SetPath(centreX, centreY, intoContainer);
    owner->AddObject(std::move(created));
    return true;
}

// ---------------------------------------------------------------------------------------------
// FxSlotOpenClose

FxSlotOpenClose::FxSlotOpenClose(ObjectsManager* owner) : Object(owner) {
    SetCreator(static_cast<OCreator<FxSlotOpenClose>*>(this), 0, 0);
}

void FxSlotOpenClose::SetTarget(Object* item, bool into) {
    if (item == nullptr) {
        target.Reset();
        return;
    }
    SetLook(*item, into ? 1.0f : 0.0f);
    target = ObjectLink(item);
}

void FxSlotOpenClose::SetPath(float x, float y, bool into) {
    intoContainer = into;
    centreX = x;
    centreY = y;
    Object* item = target.In(owner);
    const PositionChunk* position = item != nullptr ? SceneChunks::Position(*item) : nullptr;
    const float placeX = position != nullptr ? position->x : x;
    const float placeY = position != nullptr ? position->y : y;
    // Going in, the path runs from the item's place to the centre; coming out, it runs from the
    // centre to the item's place. An item without a position uses the centre as its place.
    startX = into ? placeX : x;
    startY = into ? placeY : y;
    endX = into ? x : placeX;
    endY = into ? y : placeY;
    currentX = startX;
    currentY = startY;
}

bool FxSlotOpenClose::Update(float dt) {
    // The time left is taken before elapsed grows, so StepToward gets the time remaining at the
    // start of this frame.
    const float left = duration - elapsed;
    elapsed += dt;
    Object* item = target.In(owner);
    if (item == nullptr) {
        return false;
    }
    PositionChunk* position = SceneChunks::Position(*item);
    if (elapsed >= duration) {
        if (position != nullptr) {
            position->x = endX;
            position->y = endY;
        }
        if (intoContainer) {
            SetLook(*item, 0.0f);
            item->dead = true;
        } else {
            SetLook(*item, 1.0f);
            SetArrived(*item, true);
        }
        return false;
    }
    const float share = elapsed / duration;
    SetLook(*item, intoContainer ? 1.0f - share : share);
    SetArrived(*item, false);
    // The spin grows by 4 per second of dt, and the point on the straight path is turned around
    // the centre by the whole angle gathered so far.
    spin += 4.0f * dt;
    currentX = Motion::StepToward(currentX, endX, left, dt);
    currentY = Motion::StepToward(currentY, endY, left, dt);
    if (position != nullptr) {
        const Vector2 placed = Math2D::RotatePoint({currentX, currentY}, {centreX, centreY}, spin);
        position->x = placed.x;
        position->y = placed.y;
    }
    return true;
}
