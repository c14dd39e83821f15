/*
 * Implements every WorldServices call by forwarding it to a public std::function member of the
 * same role, so a test replaces only the behaviours it watches. Void calls go through Call, which
 * skips an empty function. Calls with results test the function first and fall back to false,
 * nullptr or nullopt. TestWorld returns the shared instance the tests configure.
 */
#pragma once

// The world's services as a test sets them: a member left empty does nothing and answers "none",
// as the world does with no layers above it.

#include "world/WorldServices.h"

#include <functional>
#include <optional>
#include <string>

// final, so tests use this exact class and cannot override further.
struct FakeWorld final : WorldServices {
    void ShowHeldItem(const std::string& file, float fadeInTime, bool sounds) override {
        Call(showHeldItem, file, fadeInTime, sounds);
    }
    void HideHeldItem() override { Call(hideHeldItem); }
    void InventorySlotEmptied(int slot) override { Call(inventorySlotEmptied, slot); }
    void RefillInventorySlots() override { Call(refillInventorySlots); }
    void RewardSpark(const std::string& file, float x, float y) override {
        Call(rewardSpark, file, x, y);
    }
    std::optional<std::string> PermanentToolInUse() const override {
        // Function empty: nullopt. Otherwise whatever the test's function returns, which may
        // itself be nullopt.
        return permanentToolInUse ? permanentToolInUse() : std::nullopt;
    }
    void ResetToolSlots() override { Call(resetToolSlots); }
    // Short-circuits, so an empty launchTool gives false without being called; the fixtures' hooks
    // record the tool and return their own flag.
    bool LaunchTool(int tool) override { return launchTool && launchTool(tool); }
    bool GiveItemToFirstSlot(const std::string& item) override {
        return giveItemToFirstSlot && giveItemToFirstSlot(item);
    }
    bool CollectMapPiece(float x, float y) override {
        // Gets the piece's position; CollectiblesTest's hook turns (100, 100) into its journal
        // line.
        return collectMapPiece && collectMapPiece(x, y);
    }
    // Function empty: no HUD scene. ContainerTest sets this function to null to simulate the HUD
    // disappearing.
    ObjectsManager* HudScene() const override { return hudScene ? hudScene() : nullptr; }
    void OpenDialogue(const std::string& file, int flag, const std::string& text) override {
        Call(openDialogue, file, flag, text);
    }
    // Empty means no dialogue is shown.
    bool DialogueShown() const override { return dialogueShown && dialogueShown(); }
    void ClearOverlay() override { Call(clearOverlay); }
    void DeleteLevelLayers() override { Call(deleteLevelLayers); }
    void ClearLayers() override { Call(clearLayers); }
    MessageReceiver* MainUiReceiver() const override {
        return mainUiReceiver ? mainUiReceiver() : nullptr;
    }
    MessageReceiver* MuiReceiver() const override { return muiReceiver ? muiReceiver() : nullptr; }
    // The widget is passed by reference, so the test's function sees the caller's object.
    void BindWidgetToMainUi(Object& widget) override { Call(bindWidgetToMainUi, widget); }
    void PostToMainUi(uint32_t id) override { Call(postToMainUi, id); }
    void SetTutorialResult(int32_t result) override { Call(setTutorialResult, result); }
    void SetOverlayResult(int32_t result) override { Call(setOverlayResult, result); }
    void SkipDialoguePage() override { Call(skipDialoguePage); }
    void SetDialogueResult(int32_t result) override { Call(setDialogueResult, result); }

    // Forwards its arguments unchanged and discards any result; it serves only the void calls. f
    // is taken by const reference, so the stored function is not copied per call.
    template <typename F, typename... Args>
    static void Call(const F& f, Args&&... args) {
        if (f) {
            f(std::forward<Args>(args)...);
        }
    }

    // Each member's parameter names match the arguments of its service call.
    std::function<void(const std::string& animationFile, float fadeInTime, bool sounds)>
        showHeldItem;
    std::function<void()> hideHeldItem;
    std::function<void(int slot)> inventorySlotEmptied;
    std::function<void()> refillInventorySlots;
    std::function<void(const std::string& particleFile, float x, float y)> rewardSpark;
    // Consulted on every PermanentToolInUse call, so its answer can change between clicks.
    std::function<std::optional<std::string>()> permanentToolInUse;
    std::function<void()> resetToolSlots;
    std::function<bool(int tool)> launchTool;
    std::function<bool(const std::string& item)> giveItemToFirstSlot;
    std::function<bool(float x, float y)> collectMapPiece;
    std::function<ObjectsManager*()> hudScene;
    std::function<void(const std::string& file, int flag, const std::string& text)> openDialogue;
    std::function<bool()> dialogueShown;
    std::function<void()> clearOverlay;
    std::function<void()> deleteLevelLayers;
    std::function<void()> clearLayers;
    std::function<MessageReceiver*()> mainUiReceiver;
    std::function<MessageReceiver*()> muiReceiver;
    std::function<void(Object& widget)> bindWidgetToMainUi;
    std::function<void(uint32_t id)> postToMainUi;
    std::function<void(int32_t result)> setTutorialResult;
    std::function<void(int32_t result)> setOverlayResult;
    std::function<void()> skipDialoguePage;
    std::function<void(int32_t result)> setDialogueResult;
};

// Installed by ResetWorldGlobals with nothing set; tests set what they watch.
FakeWorld& TestWorld();
