/*
 * Implements the clickable button. SetProperty reads its keys and an optional sparkle field, and
 * Update and Draw run that sparkle only while the button is enabled. OnMessage applies the click
 * rule to left presses inside the collision rectangle. An accepted click posts the click or block
 * event through the scene's message system and may open a dialogue. It may also end the button
 * through KillByClick, which fades it out with an FxBlendOut or kills it at once, while the
 * cursor's item is dropped for a used activator, all inside one grouped profile write.
 */
#include "world/GameButtonX.h"

#include "engine/CollisionsSystem.h"
#include "engine/Exception.h"
#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/Log.h"
#include "engine/MessageSystem.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "media/ParticleEmitter.h"
#include "media/SoundManager.h"
#include "world/FxBlend.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"
#include "world/WorldServices.h"
#include "world/fx/FxField.h"

#include <optional>

namespace {

// Long enough for every highlight particle to die.
constexpr float kHighlightFlush = 100.0f;

} // namespace

bool GameButtonX::ActivatorMatches(const std::string& activator, const std::string& held) {
    // OnMessage calls this only with a non-empty activator. For example, "key1" compares three
    // characters, so "key2" and "keyring" both match, but "ke" is too short.
    const std::size_t compared = activator.size() - 1;
    return held.size() >= compared && held.compare(0, compared, activator, 0, compared) == 0;
}

GameButtonX::GameButtonX(ObjectsManager* owner) : BaseGameObject(owner) {
    Object::SetCreator(static_cast<OCreator<GameButtonX>*>(this), 0, 0);
    updateDelay = -1.0f;
    // disableTime defaults to 3 seconds and becomes the fade time of the FxBlendOut made by
    // KillByClick; the disableTime key may change it.
    disableTime = 3.0f;
}

GameButtonX::~GameButtonX() {
    // The sparkle is marked dead before the unique_ptr destroys it along with the button.
    if (overFx != nullptr) {
        overFx->dead = true;
    }
}

void GameButtonX::SetProperty(const ParconCursor& cursor) {
    // The base keys are read first; if they leave the object dead, the button's own keys are not
    // read at all.
    BaseGameObject::SetProperty(cursor);
    if (dead) {
        return;
    }
    ParconCursor element = cursor;
    while (element.Next()) {
        const std::optional<ParconList> list = element.GetList();
        if (!list) {
            continue;
        }
        ParconCursor key(list, 0);
        const std::string k = key.GetListName();
        const auto text = [&key] { return key.NextString(true, ""); };
        const auto flag = [&key] { return key.NextInt(true, 0) != 0; };
        if (k == "clickSoundName") {
            SetClickSound(text());
        } else if (k == "clickEvent") {
            clickEvent = FourCC(text());
        } else if (k == "clickBlockEvent") {
            clickBlockEvent = FourCC(text());
        } else if (k == "clickMessage") {
            clickMessage = text();
        } else if (k == "killOnClick") {
            killOnClick = flag();
        } else if (k == "enableItemClick") {
            enableItemClick = flag();
        } else if (k == "tutorialButton") {
            tutorialButton = flag();
        } else if (k == "enableTime") {
            enableTime = key.NextFloat(true, 0.0f);
        } else if (k == "disableTime") {
            disableTime = key.NextFloat(true, 0.0f);
        } else if (k == "blockMagicItemClick") {
            blockMagicItemClick = flag();
        } else if (k == "mapIndicator") {
            mapIndicator = text();
        } else if (k == "overFx") {
            // Each "fx" entry adds one emitter at its file and offset, and entries of any other
            // name are skipped. A later overFx key replaces the earlier field, which is marked
            // dead before the unique_ptr frees it.
            auto field = std::make_unique<FxField>();
            ParconCursor entry = key;
            while (entry.Next()) {
                const std::optional<ParconList> fxList = entry.GetList();
                if (!fxList) {
                    continue;
                }
                ParconCursor fx(fxList, 0);
                if (fx.GetListName() != "fx") {
                    continue;
                }
                const std::string file = fx.NextString(true, "");
                const float x = fx.NextFloat(true, 0.0f);
                const float y = fx.NextFloat(true, 0.0f);
                field->AddEmitter(file, x, y);
            }
            if (overFx != nullptr) {
                overFx->dead = true;
            }
            overFx = std::move(field);
        }
    }
}

bool GameButtonX::Update(float dt) {
    BaseGameObject::Update(dt);
    if (overFx != nullptr) {
        // The sparkle's active flag follows enabled on every step, but the sparkle is only stepped
        // while the button is enabled.
        overFx->active = enabled;
        if (enabled) {
            overFx->Update(dt);
        }
    }
    return true;
}

void GameButtonX::Draw() {
    if (!enabled) {
        return;
    }
    BaseGameObject::Draw();
    if (overFx != nullptr) {
        overFx->Draw();
    }
}

// The click rule, in order; each refusal ends it.
void GameButtonX::OnMessage(const void*, uint32_t id, uint32_t param) {
    // These refusals come before the message id is even checked: a pending level blend-out, a
    // shown dialogue, no receiver, or a dead or disabled button.
    if ((GameLevel != nullptr && GameLevel->blendOutPending) || World().DialogueShown() ||
        eventReceiver == nullptr || dead || !enabled) {
        return;
    }
    // PermanentToolInUse gives an optional. Comparing an empty one with "wand" is false, so a HUD
    // without a tool bar never blocks here.
    if (blockMagicItemClick && GameLevel != nullptr && World().PermanentToolInUse() == "wand") {
        return;
    }
    if (id != FourCC("LMBD") || param != KeyboardSystem::kPressed) {
        return;
    }
    CollisionChunk* collision = Collision();
    if (collision == nullptr || !collision->Contains(Mouse.x, Mouse.y)) {
        return;
    }
    NormalLevelSystem* holder = GameLevelSystem();
    const std::string heldItem = holder != nullptr ? holder->heldItemName : std::string();
    // What the click changes (the button gone, the activator off the cursor, a dialogue's flag)
    // is one write: a hard end between its parts would bring the used activator back.
    const Player::WriteGroup write(CurrentPlayer);

    // With an empty cursor, a button that has an empty-click message only opens that dialogue, and
    // the click does nothing else.
    if (!emptyClickMessage.empty() && heldItem.empty() && !World().DialogueShown()) {
        OpenDialog(emptyClickMessage, false, 0.0f);
        return;
    }
    // Every enable-click flag must be set in the level. The first unset one refuses the click with
    // the cannot sound and the optional message.
    for (const std::string& flag : enableClickFlags) {
        if (GetLevelFlag(flag) == 0) {
            Sounds.PlayByName("cannot", false, SoundManager::kFullVolume, 0);
            if (!cantClickMessage.empty()) {
                OpenDialog(cantClickMessage, false, 0.0f);
            }
            return;
        }
    }
    if (!magicActivator.empty() && GameLevel != nullptr) {
        // A HUD without the tool bar does not stand in the way.
        const std::optional<std::string> tool = World().PermanentToolInUse();
        if (tool && *tool != magicActivator) {
            if (!magicActivatorMessage.empty()) {
                OpenDialog(magicActivatorMessage, false, 0.0f);
            }
            return;
        }
    }
    // A button with an activator needs a matching item on the cursor; without one, the click is
    // refused silently.
    if (!activator.empty() && !ActivatorMatches(activator, heldItem)) {
        return;
    }
    // A plain button ignores clicks made with an item on the cursor.
    if (!enableItemClick && activator.empty() && !heldItem.empty() && !tutorialButton) {
        return;
    }
    if (enableClickEnergy > 0) {
        if (CurrentPlayer == nullptr) {
            DebugLog("%s refused: a click that costs energy needs a player\n", visName.c_str());
            return;
        }
        // The first shortfall ever, tracked by a global flag, shows the tutorial dialogue; later
        // ones play no_energy with the short dialogue. No energy is taken in this method.
        if (enableClickEnergy > CurrentPlayer->GetEnergy()) {
            if (GetGlobalFlag("global:glyphstoneDialogShown") == 0) {
                CurrentPlayer->SetFlag("global", "glyphstoneDialogShown", 1);
                OpenDialog(kLowEnergyFirstDialog, false, 0.0f);
            } else {
                Sounds.PlayByName("no_energy", false, SoundManager::kFullVolume, 0);
                OpenDialog(kLowEnergyDialog, false, 0.0f);
            }
            return;
        }
    }
    // clickEvent takes precedence over clickBlockEvent. Only the click event flushes the
    // highlight: emitting stops, and one 100-second update lets every particle die at once.
    if (clickEvent != 0) {
        if (highlightEmitter != nullptr) {
            highlightEmitter->emitting = false;
            highlightEmitter->Update(kHighlightFlush);
        }
        PostClickEvent(clickEvent);
    } else if (clickBlockEvent != 0) {
        PostClickEvent(clickBlockEvent);
    }
    if (!clickMessage.empty()) {
        OpenDialog(clickMessage, true, 0.0f, visName);
    }
    // A killed button drops the cursor's item unless it is a tutorial or item-click button.
    if (killOnClick) {
        if (!tutorialButton && !enableItemClick && holder != nullptr) {
            holder->DropHeldItem();
        }
        KillByClick();
    }
    // A used activator leaves the cursor unless item clicks are enabled.
    if (!activator.empty() && !enableItemClick && holder != nullptr) {
        holder->DropHeldItem();
    }
}

void GameButtonX::PostClickEvent(uint32_t event) {
    if (overFx != nullptr) {
        overFx->Stop();
    }
    // The message system is looked up on each click. Without one the event is only logged, but the
    // click sound still plays.
    auto* messages = owner != nullptr
                         ? dynamic_cast<MessageSystem*>(owner->FindSystem(FourCC("MSGS")))
                         : nullptr;
    if (messages != nullptr) {
        messages->Post(eventReceiver, event, 0);
    } else {
        DebugLog("%s: event %s not posted, the scene has no message system\n", visName.c_str(),
                 FourCCText(event).c_str());
    }
    Sounds.PlayByName(clickSoundName, false, SoundManager::kFullVolume, 0);
}

void GameButtonX::KillByClick() {
    // Only the first kill of a fading button with a sprite fades it. The _killed flag is set at
    // once, so a later kill under the same name happens immediately.
    if (fadeOnDisable && Sprite() != nullptr && owner != nullptr) {
        if (GetLevelFlag(visName + "_killed") == 0) {
            std::unique_ptr<Object> created = owner->CreateObject("FxBlendOut", true);
            auto* blend = dynamic_cast<FxBlendOut*>(created.get());
            if (blend == nullptr) {
                throw Exception("%s", "FxBlendOut is not a blend effect");
            }
            // The blend gets this button as its only target, with disableTime as its time. Since
            // Start is not called, its delay stays 0 and the fade begins on its first step.
            blend->AddTarget(this);
            blend->time = disableTime;
            owner->AddObject(std::move(created));
            SetLevelFlag(visName + "_killed", 1);
            SpawnStateFx(true);
        } else {
            Kill();
        }
    } else {
        Kill();
    }
    if (!disableSound.empty()) {
        Sounds.PlayByName(disableSound, false, SoundManager::kFullVolume, 0);
    }
    // SpawnStateFx(true) runs on every kill, and a second time when the button is faded out for
    // the first time.
    SpawnStateFx(true);
}
