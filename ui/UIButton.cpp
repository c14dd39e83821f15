/*
 * Implements the button family declared in UIButton.h. Each SetProperty calls its base first and
 * then reads its own keys from the cursor. Each subclass Update adjusts its sprite or text and
 * then calls UIButton::Update. That base call recomputes `enabled`, tracks hover and posts the
 * over and lost-over events. OnMessage turns a left press inside the 'COLI' rectangle into the
 * click event. Update sets the two hover flags each frame; PostDraw draws the task tip, TopDraw
 * queues the tool-tip, and each draw pass clears its flag, so the flags hold only for the frame
 * that set them.
 */
#include "ui/UIButton.h"

#include "engine/CollisionsSystem.h"
#include "engine/Exception.h"
#include "engine/Input.h"
#include "engine/KeyboardSystem.h"
#include "engine/MouseState.h"
#include "engine/Parcon.h"
#include "media/BitmapFont.h"
#include "media/SoundManager.h"
#include "media/SpriteRenderSystem.h"
#include "media/StringTable.h"
#include "media/TextRenderSystem.h"
#include "media/ToolTips.h"
#include "platform/os/Keys.h"
#include "ui/UserInterface.h"
#include "world/BaseGameObject.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"

#include <algorithm>
#include <cmath>

namespace {

// The SPRT chunk at `index`, or null when the object has none there or it is not a
// SpriteRenderChunk.
SpriteRenderChunk* Sprite(Object& object, uint32_t index = 0) {
    return dynamic_cast<SpriteRenderChunk*>(object.GetChunk(FourCC("SPRT"), index));
}

// The first TEXT chunk, or null when there is none or it is not a TextRenderChunk.
TextRenderChunk* Text(Object& object) {
    return dynamic_cast<TextRenderChunk*>(object.GetChunk(FourCC("TEXT"), 0));
}

// Maps 0..1 to a byte, clamping outside the range and rounding inside it; 0.8 gives lround(204.0)
// = 204.
uint8_t Channel(float value) {
    if (value >= 1.0f) {
        return 255;
    }
    if (value <= 0.0f) {
        return 0;
    }
    return static_cast<uint8_t>(std::lround(value * 255.0f));
}

// A button whose sound name is empty stays silent; UISkipButton relies on this for its click.
void PlayOnce(const std::string& soundSet) {
    if (!soundSet.empty()) {
        Sounds.PlayByName(soundSet, false, 100, 0);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// UIButton

UIButton::UIButton(ObjectsManager* owner) : UIObject(owner) {
    SetCreator(static_cast<OCreator<UIButton>*>(this), 0, 0);
}

void UIButton::SetProperty(const ParconCursor& cursor) {
    UIObject::SetProperty(cursor);
    // The lambda returns true for each key it consumed and false for any key it does not know.
    ForEachKey(cursor, [this](const std::string& key, ParconCursor& values) {
        if (key == "clickEvent") {
            clickEvent = PackId(values.NextString(true, ""));
        } else if (key == "rightClickEvent") {
            rightClickEvent = PackId(values.NextString(true, ""));
        } else if (key == "overEvent") {
            overEvent = PackId(values.NextString(true, ""));
        } else if (key == "lostOverEvent") {
            lostOverEvent = PackId(values.NextString(true, ""));
        } else if (key == "toolTip" || key == "toolTip2" || key == "toolTip3" ||
                   key == "toolTip4") {
            // The digit after "toolTip" picks the slot: "toolTip" is slot 0, "toolTip2" gives '2'
            // - '1' = 1, "toolTip4" gives 3.
            const std::size_t line = key == "toolTip" ? 0 : static_cast<std::size_t>(key[7] - '1');
            toolTips[line] = values.NextString(true, "");
        } else if (key == "taskTip") {
            // The value is read and thrown away; only the key's presence turns the task tip on.
            values.NextString(true, "");
            taskTip = true;
        } else if (key == "useSpecialTooltip") {
            specialToolTip = values.NextInt(true, 0) != 0;
        } else if (key == "enabled") {
            enabledId = PackId(values.NextString(true, ""));
        } else if (key == "hover_sound") {
            hoverSound = values.NextString(true, "");
        } else if (key == "click_sound") {
            clickSound = values.NextString(true, "");
        } else if (key == "defaultButton") {
            defaultButton = values.NextInt(true, 0) != 0;
        } else {
            return false;
        }
        return true;
    });
    // Only buttons with the special tool-tip draw its panel.
    if (specialToolTip) {
        toolTipPanel.Load("gfx/interface/maps/stat_window1.ani");
    }
}

void UIButton::RequireChunks() {
    RequireChunk<CollisionChunk>(FourCC("COLI"));
}

// Without a 'COLI' chunk, or with one of another type, the mouse never counts as inside.
bool UIButton::MouseInside() const {
    const auto* collision = dynamic_cast<const CollisionChunk*>(GetChunk(FourCC("COLI"), 0));
    return collision != nullptr && collision->Contains(Mouse.x, Mouse.y);
}

void UIButton::Fire() {
    PostEvent(receiver, clickEvent);
    PlayOnce(clickSound);
}

// A click needs a receiver, an enabled button, a click event, the left-button press message and
// the mouse in the rectangle; any other message is ignored.
void UIButton::OnMessage(const void*, uint32_t id, uint32_t param) {
    if (receiver == nullptr || !enabled || clickEvent == 0 || id != KeyboardSystem::kLeftDown ||
        param != KeyboardSystem::kPressed) {
        return;
    }
    if (MouseInside()) {
        Fire();
    }
}

bool UIButton::Update(float dt) {
    // `enabled` is rebuilt every frame: false while hidden for the location, otherwise the
    // receiver's answer for enabledId when one is set. `previousEnabled` keeps last frame's value.
    previousEnabled = enabled;
    enabled = !hiddenForLocation;
    if (enabled && enabledId != 0) {
        enabled = DataIsTrue(AskData(receiver, enabledId));
    }
    if (!enabled) {
        return true;
    }
    // While a mini-game level is up, hover counts as outside, so tips and hover fading react only
    // when none is.
    const bool inside = ModalLevel == nullptr && MouseInside();
    hoveredForToolTip = inside;
    hoveredForTaskTip = inside;
    // The hover level moves one unit per second and stays within 0..1; at dt = 0.25 it takes four
    // frames to rise from 0 to full. It sets the task tip's alpha.
    hoverLevel = inside ? std::min(hoverLevel + dt, 1.0f) : std::max(hoverLevel - dt, 0.0f);
    // Enter is checked before the mini-game return below, so the default button fires even under a
    // mini-game, but not while the player holds an item.
    if (defaultButton && clickEvent != 0 && Keyboard.KeyPressed(kKeyEnter)) {
        const bool holdingItem = GameLevel != nullptr && GameLevel->levelSystem != nullptr &&
                                 !GameLevel->levelSystem->heldItemName.empty();
        if (!holdingItem) {
            Fire();
        }
    }
    if (ModalLevel != nullptr) {
        return true;
    }
    // `pointerOver` remembers the last state, so each event is posted once per entry or exit
    // rather than every frame.
    if (inside) {
        if (!pointerOver) {
            pointerOver = true;
            PostEvent(receiver, overEvent);
        }
    } else if (pointerOver) {
        pointerOver = false;
        PostEvent(receiver, lostOverEvent);
    }
    return true;
}

void UIButton::HideAndDisable() {
    if (SpriteRenderChunk* sprite = Sprite(*this)) {
        sprite->visible = false;
    }
    enabled = false;
    // The flag stops the next Update from setting `enabled` back to true.
    hiddenForLocation = true;
}

// Alpha comes from the hover level and RGB from taskTipColour[0..2]. With the defaults and a hover
// level of 0.5 the result is 0x80CCFF00: alpha lround(127.5) = 128, red 204, green 255, blue 0.
uint32_t UIButton::TaskTipColour() const {
    return static_cast<uint32_t>(Channel(hoverLevel)) << 24 |
           static_cast<uint32_t>(Channel(taskTipColour[0])) << 16 |
           static_cast<uint32_t>(Channel(taskTipColour[1])) << 8 | Channel(taskTipColour[2]);
}

void UIButton::PlaceToolTip(float mouseX, float mouseY, float w, float h, float& x, float& y) {
    const ToolTipBlock wanted = WantedToolTip(mouseX, mouseY, w, h);
    // The wanted block is moved by KeepToolTipOnScreen, so the tip never leaves its area.
    const ToolTipPlace place =
        BaseGameObject::KeepToolTipOnScreen(wanted.x, wanted.y, w, h, wanted.area);
    x = place.x;
    y = place.y;
}

ToolTipBlock UIButton::WantedToolTip(float mouseX, float mouseY, float w, float h) {
    // The block sits 20 right of and 30 below the mouse, in the screen area.
    return {mouseX + 20.0f, mouseY + 30.0f, w, h, BaseGameObject::kToolTipScreen};
}

void UIButton::PostDraw() {
    // On the "z1-wood-glyphstone" level the task tip stays hidden until the player's
    // lightstone-tutorial flag is set; it is also hidden when there is no player.
    const bool suppressed =
        GameLevel != nullptr && GameLevel->levelId == "z1-wood-glyphstone" &&
        (CurrentPlayer == nullptr ||
         CurrentPlayer->GetFlag("z1-wood-glyphstone:lightstoneTutorial_killed") == 0);
    if (!suppressed && taskTip && (enabledId != 0 || enabled) && !InGameMenuOpen &&
        ModalLevel == nullptr && TooltipFont != nullptr) {
        const uint32_t colour = TaskTipColour();
        // Each line is centred on x 512 by its width at scale 1; a 200-wide text starts at 412.
        auto line = [&](const std::string& text, float y) {
            const TextRectangle rect = TooltipFont->TextRect(text, 0.0f, 0.0f, 1.0f);
            TooltipFont->DrawText(text, 512.0f - (rect.right - rect.left) / 2.0f, y, 608.0f,
                                  colour);
        };
        // The task line sits at y 570, the map-fragment count below it at 600, and the TAS2 and
        // TAS3 answers above it at 540 and 510.
        line(AskData(receiver, FourCC("TASK")), 570.0f);
        // The count reads as the translated word, the player's pieces, the translated "of" and 10.
        // It is shown only while the act world is below 5.
        if (CurrentPlayer != nullptr && CurrentPlayer->GetActWorld() < 5) {
            line(std::string(StringTable::Translate("str.mapfragments")) + " " +
                     std::to_string(CurrentPlayer->GetMapPieces()) + " " +
                     std::string(StringTable::Translate("str.of")) + " 10",
                 600.0f);
        }
        line(AskData(receiver, FourCC("TAS2")), 540.0f);
        line(AskData(receiver, FourCC("TAS3")), 510.0f);
    }
    // Cleared so that the tip shows only on frames whose Update found the mouse inside.
    hoveredForTaskTip = false;
}

void UIButton::TopDraw() {
    // A button with no tip to show does not read the tooltip font in.
    const bool tipToShow = specialToolTip || !toolTips[0].empty();
    // `hoveredForToolTip` was set by this frame's Update. A button is shown as tipped either
    // through enabledId or while enabled.
    if (hoveredForToolTip && tipToShow && (enabledId != 0 || enabled) && TooltipFont != nullptr) {
        // Without the special panel, the first tool-tip line alone fixes the block's size.
        const TextRectangle rect = TooltipFont->TextRect(toolTips[0], 0.0f, 0.0f, 1.0f);
        float w = rect.right - rect.left;
        float h = rect.bottom - rect.top;
        if (specialToolTip) {
            // The panel holds the lines: it is what is kept on the screen whole.
            const FrameRect panel = toolTipPanel.GetFrameRect(toolTipPanel.CurrentAnimName());
            w = static_cast<float>(panel.right);
            h = static_cast<float>(panel.bottom);
        }
        const ToolTipBlock wanted = WantedToolTip(Mouse.x, Mouse.y, w, h);
        if (specialToolTip) {
            // The panel and all four lines are captured by value, because ToolTips::Add draws the
            // tip later, when the frame's tips are placed.
            ToolTips::Add(wanted, [panel = toolTipPanel, lines = toolTips](ToolTipPlace place) {
                const float x = place.x;
                const float y = place.y;
                panel.Draw(x, y, 400.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFFFFu);
                // Lines start 45 below the panel's top, each centred on x + 170 at scale 0.8.
                // Empty slots still take their 20, so a lone toolTip3 is drawn at y + 85.
                float lineY = y + 45.0f;
                for (const std::string& text : lines) {
                    if (!text.empty() && TooltipFont != nullptr) {
                        const TextRectangle line = TooltipFont->TextRect(text, 0.0f, 0.0f, 0.8f);
                        TooltipFont->DrawTextEx(text, x + 170.0f - (line.right - line.left) / 2.0f,
                                                lineY, 999.0f, 0xFFFFFFFFu, 0xFFFFFFFFu, 0.8f);
                    }
                    lineY += 20.0f;
                }
            });
        } else if (!toolTips[0].empty()) {
            ToolTips::Add(wanted, [text = toolTips[0]](ToolTipPlace place) {
                if (TooltipFont != nullptr) {
                    TooltipFont->DrawText(text, place.x, place.y, 800.0f, 0xFFFFFFFFu);
                }
            });
        }
    }
    // Cleared for the same reason as the task-tip flag.
    hoveredForToolTip = false;
}

// ---------------------------------------------------------------------------------------------
// UIBitmapButton

UIBitmapButton::UIBitmapButton(ObjectsManager* owner) : UIButton(owner) {
    SetCreator(static_cast<OCreator<UIBitmapButton>*>(this), 0, 0);
}

bool UIBitmapButton::LevelFlag(const std::string& name) {
    // Without a player or a game level every flag reads false.
    if (CurrentPlayer == nullptr || GameLevel == nullptr) {
        return false;
    }
    // The flag is scoped by level: flag "open" on level "x" is looked up as "x:open".
    return CurrentPlayer->GetFlag(GameLevel->name + ":" + name) != 0;
}

void UIBitmapButton::SetProperty(const ParconCursor& cursor) {
    UIButton::SetProperty(cursor);
    ForEachKey(cursor, [this](const std::string& key, ParconCursor& values) {
        if (key == "regionFromSprite") {
            // The click rectangle becomes the frame rectangle of the named animation. A missing
            // SPRT or COLI chunk throws.
            const std::string animation = values.NextString(true, "");
            SpriteRenderChunk* sprite = Sprite(*this);
            auto* collision = dynamic_cast<CollisionChunk*>(GetChunk(FourCC("COLI"), 0));
            if (sprite == nullptr || collision == nullptr) {
                throw Exception("%s: regionFromSprite needs a SPRT and a COLI chunk", name.c_str());
            }
            const FrameRect rect = sprite->player.GetFrameRect(animation);
            collision->left = static_cast<float>(rect.left);
            collision->right = static_cast<float>(rect.right);
            collision->top = static_cast<float>(rect.top);
            collision->bottom = static_cast<float>(rect.bottom);
        } else if (ownFades.Read(key, values)) {
        } else if (key == "idleSprite") {
            idleSprite = values.NextString(true, "");
        } else if (key == "highSprite") {
            highSprite = values.NextString(true, "");
        } else if (key == "disableFlag") {
            // Repeated disableFlag or enableFlag keys add up: every one listed is checked.
            disableFlags.push_back(values.NextString(true, ""));
        } else if (key == "enableFlag") {
            enableFlags.push_back(values.NextString(true, ""));
        } else if (key == "textSource") {
            textSource = PackId(values.NextString(true, ""));
        } else {
            return false;
        }
        return true;
    });
    SpriteRenderChunk* sprite = Sprite(*this);
    // At load, any set disable flag makes the sprite fully transparent and marks the object dead;
    // each set enable flag shows the sprite and enables the button.
    if (std::any_of(disableFlags.begin(), disableFlags.end(), LevelFlag)) {
        if (sprite != nullptr) {
            sprite->alpha = 0.0f;
        }
        dead = true;
    }
    for (const std::string& flag : enableFlags) {
        if (LevelFlag(flag)) {
            if (sprite != nullptr) {
                sprite->visible = true;
            }
            enabled = true;
        }
    }
}

bool UIBitmapButton::Update(float dt) {
    // Fades are stepped first, so the sprite's alpha is current before the hover and flag checks.
    StepFades(dt);
    SpriteRenderChunk* sprite = Sprite(*this);
    if (textSource != 0 && enabled) {
        if (TextRenderChunk* text = Text(*this)) {
            text->text = AskData(receiver, textSource);
        }
    }
    // The "ls_progress" sprite's alpha-test threshold follows the player's energy share. Full
    // energy gives 35, half gives 110 + 35 = 145, and empty or a zero maximum gives 255.
    if (visName == "ls_progress" && ModalLevel == nullptr && CurrentPlayer != nullptr &&
        sprite != nullptr) {
        const int32_t most = CurrentPlayer->GetEnergyMax();
        const float share =
            most > 0 ? static_cast<float>(CurrentPlayer->GetEnergy()) / static_cast<float>(most)
                     : 0.0f;
        sprite->alphaTestingValue = static_cast<int32_t>((1.0f - share) * 220.0f) + 35;
    }
    // Hover switches between the high and idle animations when spriteSwitching is set, plays the
    // hover sound once per entry and sets the cursor's idle animation. None of this runs under a
    // mini-game or while the sprite is hidden.
    if (ModalLevel == nullptr && sprite != nullptr && sprite->visible) {
        if (MouseInside()) {
            if (spriteSwitching) {
                sprite->player.Play(highSprite, true, false, true, 0.0f);
            }
            if (!hoverSoundPlayed) {
                PlayOnce(hoverSound);
                hoverSoundPlayed = true;
            }
            CursorAnim.Play("idle", true, false, true, 0.0f);
        } else {
            hoverSoundPlayed = false;
            if (spriteSwitching) {
                sprite->player.Play(idleSprite, true, false, true, 0.0f);
            }
        }
    }
    auto show = [&](bool visible) {
        if (sprite != nullptr) {
            sprite->visible = visible;
        }
        enabled = visible;
    };
    // Flags are applied again every frame. With several enable flags the last one decides; a set
    // disable flag then hides the button regardless.
    for (const std::string& flag : enableFlags) {
        show(LevelFlag(flag));
    }
    if (!disableFlags.empty() && std::any_of(disableFlags.begin(), disableFlags.end(), LevelFlag)) {
        show(false);
    }
    // Visibility follows `enabled` as it stands here, before UIButton::Update below recomputes it.
    // This includes the SPRT chunk at index FourCC("1") when there is one.
    if (enabledId != 0) {
        if (sprite != nullptr) {
            sprite->visible = enabled;
        }
        if (SpriteRenderChunk* second = Sprite(*this, FourCC("1"))) {
            second->visible = enabled;
        }
    }
    return UIButton::Update(dt);
}

// `ownClock` advances even when no fade is set.
void UIBitmapButton::StepFades(float dt) {
    const float before = ownClock;
    ownClock += dt;
    SpriteRenderChunk* sprite = Sprite(*this);
    if (sprite == nullptr || !(ownFades.FadeInOn() || ownFades.FadeOutOn())) {
        return;
    }
    const bool pastFadeIn = !ownFades.FadeInOn() || ownClock > ownFades.inStart + ownFades.inTime;
    // Once the fade-in is over and the fade-out has begun, alpha is first set to full.
    if (pastFadeIn && ownFades.FadeOutOn() && ownClock > ownFades.outStart) {
        sprite->alpha = 1.0f;
    }
    const float factor = ownFades.Factor(ownClock, 1.0f);
    // Alpha is written only when the factor is not 1 or the fade-in ended in this step. Otherwise
    // any alpha set elsewhere is left alone.
    if (factor != 1.0f || ownFades.FadeInEnded(before, ownClock)) {
        sprite->alpha = factor;
    }
}

// ---------------------------------------------------------------------------------------------
// UITextButton

UITextButton::UITextButton(ObjectsManager* owner) : UIButton(owner) {
    SetCreator(static_cast<OCreator<UITextButton>*>(this), 0, 0);
}

void UITextButton::SetProperty(const ParconCursor& cursor) {
    UIButton::SetProperty(cursor);
    ForEachKey(cursor, [this](const std::string& key, ParconCursor& values) {
        if (key == "regionFromText") {
            RegionFromText();
        } else if (key == "textSource") {
            textSource = PackId(values.NextString(true, ""));
        } else if (key == "hilightColor") {
            // Each channel is masked to a byte and packed as opaque ARGB; 255, 128, 0 gives
            // 0xFFFF8000.
            const auto r = static_cast<uint32_t>(values.NextInt(true, 0)) & 0xFFu;
            const auto g = static_cast<uint32_t>(values.NextInt(true, 0)) & 0xFFu;
            const auto b = static_cast<uint32_t>(values.NextInt(true, 0)) & 0xFFu;
            highlightColour = 0xFF000000u + r * 65536u + g * 256u + b;
            highlightGiven = true;
        } else if (key == "updateRegion") {
            updateRegion = values.NextInt(true, 0) != 0;
        } else if (!fades.Read(key, values)) {
            return false;
        }
        return true;
    });
}

void UITextButton::RegionFromText() {
    TextRenderChunk* text = Text(*this);
    auto* collision = dynamic_cast<CollisionChunk*>(GetChunk(FourCC("COLI"), 0));
    if (text == nullptr || collision == nullptr || text->font == nullptr) {
        throw Exception("%s: a text button's region needs a TEXT and a COLI chunk", name.c_str());
    }
    // The rectangle is measured at the origin with the text's own scale.
    const TextRectangle rect = text->font->TextRect(text->text, 0.0f, 0.0f, text->scale);
    const float w = rect.right - rect.left;
    const float h = rect.bottom - rect.top;
    float left = 0.0f;
    // Align 1 centres with the half width floored and align 2 right-aligns; any other value keeps
    // the left edge at 0. A 101-wide centred text gets left -50 and right 51.
    if (text->align == 1) {
        left = -std::floor(w / 2.0f);
    } else if (text->align == 2) {
        left = -w;
    }
    collision->left = left;
    collision->right = left + w;
    collision->top = 0.0f;
    collision->bottom = h;
}

bool UITextButton::Update(float dt) {
    clock += dt;
    TextRenderChunk* text = Text(*this);
    if (text == nullptr) {
        return UIButton::Update(dt);
    }
    // Until the first update the text's colour is unknown, so it is captured here as both colours
    // unless hilightColor was given.
    if (firstUpdate) {
        firstUpdate = false;
        if (!highlightGiven) {
            // The normal colour too: left at its default, leaving would turn the text white.
            highlightColour = text->colour;
            normalColour = text->colour;
        }
    }
    if (enabled && MouseInside()) {
        // The colour in use becomes the normal colour unless it is already the highlight, so a
        // colour changed elsewhere is restored on leaving.
        if (text->colour != highlightColour) {
            normalColour = text->colour;
        }
        text->colour = highlightColour;
        if (!hoverSoundPlayed) {
            PlayOnce(hoverSound);
            hoverSoundPlayed = true;
            // The menu font is swapped for its highlighted form on the frame the mouse enters, and
            // swapped back on leaving.
            if (text->fontName == "menu" && MenuHiFont != nullptr) {
                text->font = MenuHiFont.get();
                text->fontName = "menu_hi";
            }
        }
        CursorAnim.Play("idle", true, false, true, 0.0f);
    } else {
        hoverSoundPlayed = false;
        if (text->colour == highlightColour) {
            text->colour = normalColour;
        }
        if (text->fontName == "menu_hi" && MenuFont != nullptr) {
            text->font = MenuFont.get();
            text->fontName = "menu";
        }
    }
    // The receiver's text is copied only when it changed; with updateRegion the click rectangle is
    // then refitted to the new text.
    if (textSource != 0) {
        std::string answer = AskData(receiver, textSource);
        if (answer != text->text) {
            text->text = std::move(answer);
            if (updateRegion) {
                RegionFromText();
            }
        }
    }
    // The base update runs before the visibility and fade steps, so they see this frame's
    // `enabled`.
    const bool result = UIButton::Update(dt);
    if (enabledId != 0) {
        text->visible = enabled;
    }
    // Alpha is 0 before the fade-in starts, follows the factor during the fade-in and from the
    // fade-out start, and is left alone between them.
    if (fades.FadeInOn() && clock < fades.inStart) {
        text->alpha = 0.0f;
    } else if (fades.FadeInOn() && clock < fades.inStart + fades.inTime) {
        text->alpha = fades.Factor(clock, 1.0f);
    } else if (fades.FadeOutOn() && clock >= fades.outStart) {
        text->alpha = fades.Factor(clock, 1.0f);
    }
    // An enabled text is hidden once its alpha reaches 0.
    if (enabled) {
        text->visible = text->alpha > 0.0f;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// UISkipButton

UISkipButton::UISkipButton(ObjectsManager* owner) : UIButton(owner) {
    SetCreator(static_cast<OCreator<UISkipButton>*>(this), 0, 0);
    // With the name emptied, PlayOnce skips the click sound.
    clickSound.clear();
}
