#include "ui/UIInput.h"

#include "engine/Input.h"
#include "media/BitmapFont.h"
#include "media/SoundManager.h"
#include "media/TextRenderSystem.h"

#include <cmath>

UIInput* ActiveTextInput = nullptr;
std::string EnteredText;
uint32_t TextInputWidthLimit = 220;

namespace {

constexpr int kBackspace = 8;

float Width(const TextRenderChunk& text, const std::string& shown) {
    if (text.font == nullptr) {
        return 0.0f;
    }
    const TextRectangle rect = text.font->TextRect(shown, 0.0f, 0.0f, text.scale);
    return rect.right - rect.left;
}

} // namespace

UIInput::UIInput(ObjectsManager* owner) : UIObject(owner) {
    SetCreator(static_cast<OCreator<UIInput>*>(this), 0, 0);
}

UIInput::~UIInput() {
    if (ActiveTextInput == this) {
        ActiveTextInput = nullptr;
    }
}

void UIInput::SetProperty(const ParconCursor&) {}

void UIInput::RequireChunks() {
    RequireChunk<TextRenderChunk>(FourCC("TEXT"));
}

bool UIInput::Update(float dt) {
    clock += dt;
    auto* text = dynamic_cast<TextRenderChunk*>(GetChunk(FourCC("TEXT"), 0));
    if (text == nullptr) {
        return Object::Update(dt);
    }
    // The keys in the order they were typed, so that a letter typed twice within one step is
    // there twice.
    // The line as shown (the caret too, while it blinks on) must be narrower than the limit for
    // a letter to go in.
    const std::string caret =
        text->text.size() > entered.size() ? text->text.substr(entered.size()) : std::string();
    bool changed = false;
    for (const TypedKey& typedKey : Keyboard.Typed()) {
        const int key = typedKey.virtualKey;
        if (key == kBackspace) {
            if (!entered.empty()) {
                entered.pop_back();
                changed = true;
            }
            continue;
        }
        const bool letter = key >= 'A' && key <= 'Z';
        const bool digit = key >= '0' && key <= '9' && !typedKey.shift;
        if ((letter || digit) &&
            Width(*text, entered + caret) < static_cast<float>(TextInputWidthLimit)) {
            entered += static_cast<char>(letter && !typedKey.shift ? key - 'A' + 'a' : key);
            changed = true;
        }
    }
    if (changed) {
        Sounds.PlayByName("type_sound", false, 100, 0);
    }
    float whole = 0.0f;
    if (std::modf(clock, &whole) < 0.5f) {
        text->text = entered + "-";
        // The caret must not move the name as it blinks: the shift gives back what the
        // alignment moves the text by for the caret's width.
        const TextPass pass =
            text->postRender || text->afterAllRender ? TextPass::Post : TextPass::Main;
        text->shiftX = text->LeftOffset(Width(*text, entered), pass) -
                       text->LeftOffset(Width(*text, text->text), pass);
    } else {
        text->text = entered;
        text->shiftX = 0.0f;
    }
    ActiveTextInput = this;
    EnteredText = entered;
    return Object::Update(dt);
}
