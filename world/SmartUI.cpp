/*
 * A location's container and the ring of item slots it opens into, driven by clicks on each and by
 * the container's per-frame update. A click on a closed container spawns an open/close effect and
 * one slot object per listed item at its ring place; the slots are marked not ready until that
 * effect delivers them, and the container stays "opening" until all are ready. A slot clicked with
 * the matching item on the cursor fills, drops the cursor's item and sets the level flag
 * "<item>_filled". Once every live slot is filled, the update sets "<name>_toTake", grants energy
 * the first time, closes the ring and may put a final object on the cursor. A later click that
 * meets the activator rule takes the container, sets "<name>_pickedUp" and kills it. The cursor's
 * item lives in the current level's system, reached through the helpers below.
 */
#include "world/SmartUI.h"

#include "engine/CollisionsSystem.h"
#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/Log.h"
#include "engine/MouseState.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "media/BitmapFont.h"
#include "media/ParticleRenderSystem.h"
#include "media/RenderChunk.h"
#include "media/SoundManager.h"
#include "media/ToolTips.h"
#include "world/FxParticles.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"
#include "world/SceneChunks.h"
#include "world/WorldServices.h"
#include "world/fx/FxBackpack.h"
#include "world/fx/FxContainerOpenClose.h"

#include <cmath>
#include <cstddef>
#include <optional>

namespace {

// The tool index the wand uses both for the HUD launch and for the profile's permanent items.
constexpr int kWand = 0;

void Play(const std::string& sound) {
    Sounds.PlayByName(sound, false, SoundManager::kFullVolume, 0);
}

// Null when no level is loaded, so every caller that reaches the cursor checks it first.
NormalLevelSystem* Holder() {
    return GameLevel != nullptr ? GameLevel->levelSystem : nullptr;
}

// An empty name both when nothing is held and when there is no level, so callers treat a missing
// level as empty hands.
std::string HeldItem() {
    NormalLevelSystem* holder = Holder();
    return holder != nullptr ? holder->heldItemName : std::string();
}

void DropHeldItem() {
    if (NormalLevelSystem* holder = Holder()) {
        holder->DropHeldItem();
    }
}

// Hit test against the object's first 'COLI' chunk; an object without one never counts as under
// the mouse.
bool MouseIn(Object& object) {
    const auto* collision = dynamic_cast<CollisionChunk*>(object.GetChunk(FourCC("COLI"), 0));
    return collision != nullptr && collision->Contains(Mouse.x, Mouse.y);
}

// The backpack hand-over and the backpack tutorial dialogue are tied to this single level id.
bool OnQuicksand() {
    return GameLevel != nullptr && GameLevel->levelId == "z1-quicksand";
}

} // namespace

// ---------------------------------------------------------------------------------------------
// SmartUISlot

SmartUISlot::SmartUISlot(ObjectsManager* owner) : GameButtonX(owner) {
    Object::SetCreator(static_cast<OCreator<SmartUISlot>*>(this), 0, 0);
    clickSoundName = "push";
}

void SmartUISlot::SetProperty(const ParconCursor& cursor) {
    GameButtonX::SetProperty(cursor);
    // The flag is keyed by the item's name alone, so two slots waiting for the same item share it;
    // Open reads the same key.
    if (!item.empty() && GetLevelFlag(item + "_filled") > 0) {
        filled = true;
    }
}

// The link is resolved through the scene on every call, so this becomes null once the container
// has left it.
SmartUI* SmartUISlot::Container() const {
    return dynamic_cast<SmartUI*>(container.In(owner));
}

void SmartUISlot::SetContainer(SmartUI* owning) {
    container = ObjectLink(owning);
}

std::string SmartUISlot::PictureOf(const std::string& item) {
    return "gfx/objects/" + item + ".ani";
}

void SmartUISlot::SetItem(const std::string& name) {
    item = name;
    // A missing picture leaves the slot without one; it still takes its item.
    try {
        itemAnim.Load(PictureOf(name));
    } catch (const Exception& error) {
        Warn("%s\n", error.Told().c_str());
    }
}

void SmartUISlot::OnMessage(const void*, uint32_t id, uint32_t param) {
    // Only a left-button press inside the slot's own rectangle counts, and only after the effect
    // has delivered the slot and while its container still exists.
    if (!ready || Container() == nullptr || id != FourCC("LMBD") ||
        param != KeyboardSystem::kPressed || !MouseIn(*this)) {
        return;
    }
    const std::string held = HeldItem();
    // A filled hollow has nothing more to take and nothing to refuse.
    if (held.empty() || item.empty() || filled) {
        return;
    }
    // The cursor's item must match the slot's item exactly by name.
    if (held == item) {
        Fill(false);
        return;
    }
    // Another thing does not fit: said aloud, and in words where the container has them.
    Play("cannot");
    const std::string& message = Container()->wrongItemMessage;
    if (!message.empty()) {
        OpenDialog(message, true, 0.0f);
    }
}

void SmartUISlot::Fill(bool fromProfile) {
    // A restore from the profile runs before the slot is delivered, so only a click needs ready.
    if (!fromProfile && !ready) {
        return;
    }
    filled = true;
    // Off the cursor before the flag's write, so that the profile never records the item both
    // in its slot and held.
    if (!fromProfile) {
        Play(clickSoundName);
        DropHeldItem();
    }
    SetLevelFlag(item + "_filled", 1);
}

bool SmartUISlot::Update(float dt) {
    // The clip is chosen again every frame from filled, so a fill shows from the next update on.
    itemAnim.Play(filled ? "cursor" : "empty", true, false, true, 0.0f);
    itemAnim.Update(dt);
    // Set here and consumed and cleared in PostDraw, so the tip shows only for frames whose update
    // saw the mouse over the slot.
    hovered = MouseIn(*this);
    return true;
}

void SmartUISlot::Draw() {
    const PositionChunk* position = SceneChunks::Position(*this);
    const RenderChunk* sprite = Sprite();
    // A slot shows only where it stands still to take its item: not while the container's
    // effect carries it out or back in, when a click on it would do nothing.
    if (position == nullptr || !ready) {
        return;
    }
    // Without a sprite the picture draws opaque at 0.8 scale.
    const float alpha = sprite != nullptr ? sprite->alpha : 1.0f;
    const float scale = sprite != nullptr ? sprite->scale : 1.0f;
    itemAnim.Draw(position->x, position->y, kDepth, 0.0f, alpha, 0.8f * scale, 1.0f, 0.0f,
                  0xFFFFFFFFu);
}

std::string SmartUISlot::ToolTipKey(const std::string& item) {
    return "str." + item;
}

void SmartUISlot::PostDraw() {
    if (hovered && ready && TooltipFont != nullptr) {
        const std::string text = ToolTipKey(item);
        const TextRectangle rect = TooltipFont->TextRect(text, 0.0f, 0.0f, 1.0f);
        const float w = rect.right - rect.left;
        const float h = rect.bottom - rect.top;
        // Asked for 10 right of and 30 below the mouse, sized by the text measured at scale 1.
        const ToolTipBlock wanted{Mouse.x + 10.0f, Mouse.y + 30.0f, w, h, kToolTipScreen};
        // The text is captured by value because ToolTips draws later, at the place it chooses,
        // which may differ from the one asked for.
        ToolTips::Add(wanted, [text](ToolTipPlace place) {
            if (TooltipFont != nullptr) {
                TooltipFont->DrawText(text, place.x, place.y, kToolTipDepth, 0xFFFFFFFFu);
            }
        });
    }
    hovered = false;
}

// ---------------------------------------------------------------------------------------------
// SmartUI

SmartUI::SmartUI(ObjectsManager* owner) : GameHiddenObject(owner) {
    Object::SetCreator(static_cast<OCreator<SmartUI>*>(this), 0, 0);
}

void SmartUI::SetProperty(const ParconCursor& cursor) {
    GameHiddenObject::SetProperty(cursor);
    // A definition the base marked dead reads none of the container's own keys.
    if (dead) {
        return;
    }
    ForEachParconKey(cursor, [&](const std::string& k, ParconCursor& key) {
        if (k == "slots") {
            while (key.HasNextValue()) {
                // Each value of "slots" is one slot's item name, in ring order.
                slotNames.push_back(key.NextString(true, ""));
                // A slot's picture is loaded when the container opens, where a missing one is
                // only logged: a name outside the data is refused now, with the file holding it.
                FileSystem::RequireDataName(SmartUISlot::PictureOf(slotNames.back()));
            }
        } else if (k == "finalObject") {
            finalObject = key.NextString(true, "");
        } else if (k == "offsetX") {
            offsetX = key.NextInt(true, 0);
        } else if (k == "offsetY") {
            offsetY = key.NextInt(true, 0);
        } else if (k == "KillOnEnd") {
            killOnEnd = key.NextInt(true, 0) != 0;
        } else if (k == "clickMessage") {
            clickMessage = key.NextString(true, "");
        } else if (k == "wrongItemMessage") {
            wrongItemMessage = key.NextString(true, "");
        }
    });
    // Checked after all keys are read, so the error reports the full count.
    if (slotNames.size() > kMostSlots) {
        const ParconList* list = cursor.List();
        throw Exception("Container %s has %zu slots, more than %zu, in %s", visName.c_str(),
                        slotNames.size(), kMostSlots,
                        list != nullptr ? list->FileName().c_str() : "its definition");
    }
    // Completion is restored from the profile; a container without a name never restores it.
    if (!visName.empty() && GetLevelFlag(visName + "_toTake") > 0) {
        toTake = true;
    }
}

std::vector<SmartUISlot*> SmartUI::Slots() const {
    std::vector<SmartUISlot*> live;
    for (const ObjectLink& link : slots) {
        // Links whose object has gone or is not a slot are dropped, so this can hold fewer entries
        // than slotNames.
        if (auto* slot = dynamic_cast<SmartUISlot*>(link.In(owner))) {
            live.push_back(slot);
        }
    }
    return live;
}

std::pair<float, float> SmartUI::Centre() {
    float x = 0.0f;
    float y = 0.0f;
    if (const PositionChunk* position = SceneChunks::Position(*this)) {
        x = position->x;
        y = position->y;
    }
    if (const CollisionChunk* collision = Collision()) {
        // Half the click rectangle, truncated: a width of 51 and a position x of 100 give 100 + 25
        // = 125 before offsetX is added.
        x += std::trunc((collision->right - collision->left) / 2.0f);
        y += std::trunc((collision->bottom - collision->top) / 2.0f);
    }
    return {x + static_cast<float>(offsetX), y + static_cast<float>(offsetY)};
}

void SmartUI::OnMessage(const void*, uint32_t id, uint32_t param) {
    if (!enabled || dead || id != FourCC("LMBD") || param != KeyboardSystem::kPressed ||
        !MouseIn(*this)) {
        return;
    }
    const std::string held = HeldItem();
    // Every flag listed must be non-zero; the first zero refuses the click with "cannot" and
    // stops.
    for (const std::string& flag : enableClickFlags) {
        if (GetLevelFlag(flag) == 0) {
            Play("cannot");
            if (!cantClickMessage.empty()) {
                OpenDialog(cantClickMessage, false, 0.0f);
            }
            return;
        }
    }
    // Until completed a click only toggles: an open ring closes only for an empty hand, and a
    // click during opening is ignored.
    if (!toTake) {
        if (open) {
            if (held.empty()) {
                Close();
            }
        } else if (!opening) {
            CloseOthers();
            Open();
        }
        return;
    }
    // Taking rule: an empty hand takes only when there is no activator, a held item only when it
    // equals the activator. With activator "key", holding "key" takes and an empty hand does not;
    // with no activator, holding "rope" does not.
    if (held.empty() ? !activator.empty() : (activator.empty() || activator != held)) {
        return;
    }
    // Taken, held and gone from its place in one write of the profile.
    Player::WriteGroup write(CurrentPlayer);
    // A container that dies at its end sets no pickedUp flag and puts nothing on the cursor.
    if (!killOnEnd) {
        SetLevelFlag(visName + "_pickedUp", 1);
        if (NormalLevelSystem* holder = Holder()) {
            holder->HoldTakenItem(visName);
        }
    }
    PlayTakeEffects();
    Play("light");
    Kill();
}

void SmartUI::CloseOthers() {
    if (owner == nullptr) {
        return;
    }
    // By definition name: a container of a definition of its own stays open. By index: a close
    // adds its effect to the scene.
    const auto& objects = owner->Objects();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        auto* other = dynamic_cast<SmartUI*>(objects[i].get());
        if (other != nullptr && other != this && other->name == kClassName) {
            other->Close();
        }
    }
}

bool SmartUI::HoverSparklePaused() const {
    return name == kClassName ? open : BaseGameObject::HoverSparklePaused();
}

bool SmartUI::ToolTipSilenced() const {
    return opening || open || BaseGameObject::ToolTipSilenced();
}

void SmartUI::Open() {
    // Set first, so Close refuses to run until Update sees every slot delivered.
    opening = true;
    Play("backpack_open");
    if (GameLevel == nullptr) {
        return;
    }
    std::unique_ptr<Object> created =
        GameLevel->CreateObject(std::string(FxContainerOpenClose::kClassName), true);
    auto* effect = dynamic_cast<FxContainerOpenClose*>(created.get());
    if (effect == nullptr) {
        return;
    }
    GameLevel->AddObject(std::move(created));
    effect->ResolveDependencies();
    const auto [x, y] = Centre();
    // Links from any earlier opening are dropped before the new ring is made.
    slots.clear();
    // Also bounded by kMostSlots, the size of kRingOffsets, so the index never runs past the
    // table.
    for (std::size_t i = 0; i < slotNames.size() && i < kMostSlots; ++i) {
        std::unique_ptr<Object> made =
            GameLevel->CreateObject(std::string(SmartUISlot::kClassName), true);
        auto* slot = dynamic_cast<SmartUISlot*>(made.get());
        if (slot == nullptr) {
            continue;
        }
        if (PositionChunk* position = SceneChunks::Position(*slot)) {
            // Slot i sits at ring entry i from the centre: with a centre of (125, 220), slot 2
            // lands at (215, 220).
            position->x = x + kRingOffsets[i].first;
            position->y = y + kRingOffsets[i].second;
        }
        slot->SetContainer(this);
        GameLevel->AddObject(std::move(made));
        slot->SetItem(slotNames[i]);
        slot->ResolveDependencies();
        // Slots already filled in an earlier opening come back filled, and only with a current
        // profile.
        if (CurrentPlayer != nullptr && GetLevelFlag(slotNames[i] + "_filled") > 0) {
            slot->Fill(true);
        }
        // Cleared after Fill(true), which does not need it; the opening effect sets it when the
        // slot arrives.
        slot->ready = false;
        slots.emplace_back(slot);
        // False here and in Setup, true in Close: the effect's outward and inward runs.
        effect->AddItem(slot, false);
    }
    effect->Setup(x, y, false, 0);
    // Marked open at once, while the slots are still travelling; opening still blocks Close.
    open = true;
}

void SmartUI::Close() {
    // No close while the ring is still going out; Update's completion clears opening before it
    // calls Close.
    if (opening) {
        return;
    }
    // Cleared before the effect is made, so the container counts as closed even when no effect can
    // be created.
    open = false;
    Play("backpack_open");
    if (GameLevel == nullptr) {
        return;
    }
    std::unique_ptr<Object> created =
        GameLevel->CreateObject(std::string(FxContainerOpenClose::kClassName), true);
    auto* effect = dynamic_cast<FxContainerOpenClose*>(created.get());
    if (effect == nullptr) {
        return;
    }
    GameLevel->AddObject(std::move(created));
    effect->ResolveDependencies();
    for (SmartUISlot* slot : Slots()) {
        // Returning slots stop drawing and ignore clicks; the links are cleared after, so Slots()
        // is empty from here on.
        slot->ready = false;
        effect->AddItem(slot, true);
    }
    const auto [x, y] = Centre();
    effect->Setup(x, y, true, 0);
    slots.clear();
}

bool SmartUI::AllSlotsFilled() const {
    // A closed container never counts as filled; an open one with no live slots does.
    if (!open) {
        return false;
    }
    for (const SmartUISlot* slot : Slots()) {
        if (!slot->filled) {
            return false;
        }
    }
    return true;
}

void SmartUI::Sparks(const std::string& file, float x, float y, float seconds, float life) {
    if (owner == nullptr) {
        return;
    }
    // Made in the container's own scene, not necessarily the level's.
    std::unique_ptr<Object> created = owner->CreateObject("FxParticles", true);
    auto* fx = dynamic_cast<FxParticles*>(created.get());
    if (fx == nullptr) {
        return;
    }
    fx->Position().x = x;
    fx->Position().y = y;
    Parcon parser;
    // The particle file supplies the emitter; seconds limit the emission and life limits the
    // effect object.
    parser.OpenFile(file, true);
    fx->Particles().emitter.Load(*parser.Root(), 0);
    fx->Particles().lifeTime = seconds;
    fx->life = life;
    fx->ResolveDependencies();
    owner->AddObject(std::move(created));
}

void SmartUI::PlayTakeEffects() {
    // On the quicksand level, each HUD object with code 'BPAK' is hidden and handed to a backpack
    // effect, then the cursor's item is dropped.
    if (OnQuicksand() && GameLevel != nullptr) {
        std::unique_ptr<Object> created =
            GameLevel->CreateObject(std::string(FxBackpack::kClassName), true);
        auto* backpack = dynamic_cast<FxBackpack*>(created.get());
        if (backpack != nullptr) {
            GameLevel->AddObject(std::move(created));
            backpack->ResolveDependencies();
            if (ObjectsManager* hud = World().HudScene()) {
                for (const auto& object : hud->Objects()) {
                    if (object == nullptr || object->code != FourCC("BPAK")) {
                        continue;
                    }
                    if (auto* sprite =
                            dynamic_cast<RenderChunk*>(object->GetChunk(FourCC("SPRT"), 0))) {
                        sprite->visible = false;
                    }
                    backpack->SetItem(object.get());
                }
            }
        }
        DropHeldItem();
    }
    const auto [x, y] = Centre();
    if (visName == "wand") {
        DropHeldItem();
        // A HUD without its tool slots would lose the wand: it is counted here instead.
        if (!World().LaunchTool(kWand) && CurrentPlayer != nullptr) {
            CurrentPlayer->AddPermanentItem(1, kWand);
        }
        Play("special_item_pick");
        float wandX = x;
        float wandY = y;
        if (const auto* sprite = dynamic_cast<const RenderChunk*>(Sprite())) {
            if (const std::optional<FrameRect> frame = sprite->FirstFrameRect("idle")) {
                const PositionChunk* position = SceneChunks::Position(*this);
                // The wand sparks rise from the centre of the sprite's first "idle" frame:
                // position x 300 with a frame from 10 to 70 gives 340.
                wandX = (position != nullptr ? position->x : 0.0f) +
                        static_cast<float>((frame->left + frame->right) / 2);
                wandY = (position != nullptr ? position->y : 0.0f) +
                        static_cast<float>((frame->top + frame->bottom) / 2);
            }
        }
        Sparks("gfx/fx/wand_fx.prt", wandX, wandY, 0.1f, 3.0f);
    }
    // The offsets are taken back off, so these sparks mark the object itself, not the shifted ring
    // centre.
    Sparks("gfx/fx/collectible3.prt", x - static_cast<float>(offsetX),
           y - static_cast<float>(offsetY), 0.1f, 3.0f);
    Sparks("gfx/fx/object_hili2.prt", x - static_cast<float>(offsetX),
           y - static_cast<float>(offsetY), 0.4f, 10.0f);
}

bool SmartUI::Update(float dt) {
    if (opening) {
        bool allOut = true;
        for (const SmartUISlot* slot : Slots()) {
            // With no live slots this stays true, and opening ends at once.
            allOut = allOut && slot->ready;
        }
        if (allOut) {
            // The tutorial dialogue opens only while the profile has no record that it was
            // dismissed.
            if (OnQuicksand() && CurrentPlayer != nullptr &&
                CurrentPlayer->GetFlag("z1-quicksand:dialog3_killed") == 0) {
                OpenDialog("menus\\tutorials\\BackpackRoom\\msg3.txt", false, 0.0f, "dialog3");
            }
            // The container's click message opens only when no dialogue is on screen.
            if (!clickMessage.empty() && !World().DialogueShown()) {
                OpenDialog(clickMessage, false, 0.0f);
            }
            opening = false;
        }
    }
    // Runs when the container is not yet completed, or, with killOnEnd, whether or not it is: a
    // false toTake always checks, a true toTake skips unless killOnEnd.
    if (!(toTake && !killOnEnd) && AllSlotsFilled()) {
        // Its energy, the flag that it was given and the thing now held in one write.
        Player::WriteGroup write(CurrentPlayer);
        toTake = true;
        // Energy only the first time the flag is set, so a profile earns it once.
        if (GetLevelFlag(visName + "_toTake") == 0 && CurrentPlayer != nullptr) {
            CurrentPlayer->AddEnergy(1, true);
        }
        SetLevelFlag(visName + "_toTake", 1);
        // Cleared so that Close is not refused.
        opening = false;
        Close();
        if (!finalObject.empty()) {
            if (NormalLevelSystem* holder = Holder()) {
                holder->HoldTakenItem(finalObject);
            }
        }
        const auto [x, y] = Centre();
        Sparks("gfx/fx/collectible2.prt", x, y, 0.1f, 3.0f);
        Sparks("gfx/fx/object_hili2.prt", x, y, 0.4f, 3.0f);
        if (killOnEnd) {
            Kill();
        }
        // The wand container hands over the wand as soon as it is completed, with no further
        // click.
        if (visName == "wand") {
            PlayTakeEffects();
        }
    }
    BaseGameObject::Update(dt);
    return true;
}
