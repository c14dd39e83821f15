#pragma once

#include "world/BaseGameObject.h"
#include "media/AnimPlayer.h"

#include <string_view>

// The glyph-stone hint: the current tasks and the map-fragment count over the HUD with a bobbing
// arrow, until a click closes it and the dialogue it stands in. The click is the location's too:
// it reaches the location as the hint has gone (half a second later), and a further press while
// it closes ends it at once and goes to the location. Any press the hint hears is one the player
// made while it showed, the first one too: a press still held as its dialogue opened is no press
// until it has been let go (the mouse hides the buttons across a scene's load).
class glyphstoneTutorial : public BaseGameObject, public OCreator<glyphstoneTutorial> {
public:
    static constexpr std::string_view kClassName = "glyphstoneTutorial";
    static constexpr float kDepth = 608.0f;
    static constexpr uint32_t kTextColour = 0x00CCFF00u; // red 204, green 255, blue 0
    static constexpr float kArrowBaseX = 50.0f;
    static constexpr float kArrowBaseY = 500.0f;

    explicit glyphstoneTutorial(ObjectsManager* owner);
    // A hint that goes while closing lets go of the pointer it held.
    ~glyphstoneTutorial() override;

    void OnMessage(const void* sender, uint32_t id, uint32_t param) override;
    bool Update(float dt) override;
    void Draw() override;

    AnimPlayer arrowPlayer;
    float timer = 0.0f;
    float appear = 0.0f;
    bool closing = false;
    bool pressForLocation = false; // the click that closed it, to be handed on as it goes
    float savedMouseX = -1.0f;
    float savedMouseY = -1.0f;
    float delay = 0.0f;
    float arrowX = kArrowBaseX;
    float arrowY = kArrowBaseY;
};
