// The demo's places as a player clicks them: every way, map place and event leads to a file that
// exists, every mini-game's slot lies on its board, and things drawn on a picture lie on the part
// of it that holds them.

#include "engine/CollisionsSystem.h"
#include "engine/FileSystem.h"
#include "engine/PositionSystem.h"
#include "media/SpriteRenderSystem.h"
#include "puzzles/Background.h"
#include "puzzles/PuzzleSupport.h"
#include "tests/game/DemoDataFixture.h"
#include "tests/game/DemoStoryModel.h"
#include "ui/InGameFlow.h"
#include "ui/UIButton.h"
#include "ui/UserInterface.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using DemoLayoutTest = DemoDataFixture;

// No click leaves the game on a missing file: over every location the HUD's arrows show only for
// the ways the location has, and each way, each place of a map and each location's event that
// goes somewhere (a travel, a mini-game) names a file that exists.
TEST_F(DemoLayoutTest, EveryArrowExitMapPlaceAndEventLeadsToAFileThatExists) {
    int arrows = 0;
    int events = 0;
    for (const std::string& file : DataFilesEndingWith(".txt", "levels/")) {
        SCOPED_TRACE(file);
        Level level;
        PrepareLevel(level);
        ASSERT_NO_THROW(level.LoadScene(file, true));
        if (level.type != "normal" && level.type != "map") {
            continue;
        }
        GameLevel = &level;
        for (const std::string& exit : {level.exitForward, level.exitBack}) {
            EXPECT_TRUE(exit.empty() || Files.Exists(LocationFile(exit))) << exit;
        }
        if (level.type == "normal") {
            UserInterface hud;
            hud.Init();
            ASSERT_NO_THROW(hud.LoadScene("menus/game.txt", true));
            StepAndDraw(hud);
            for (const auto& object : hud.Objects()) {
                const auto* button = dynamic_cast<const UIButton*>(object.get());
                if (button == nullptr || (button->clickEvent != FourCC("NEXT") &&
                                          button->clickEvent != FourCC("PREV"))) {
                    continue;
                }
                ++arrows;
                // Forward only while the way is open (a way drawn shut opens with its flags).
                const bool open = button->clickEvent == FourCC("NEXT") ? level.ForwardWayOpen()
                                                                       : !level.exitBack.empty();
                EXPECT_EQ(button->enabled, open) << FourCCText(button->clickEvent);
            }
        }
        for (const auto& object : level.Objects()) {
            const auto* thing = dynamic_cast<const BaseGameObject*>(object.get());
            if (thing == nullptr || thing->clickEvent == 0) {
                continue;
            }
            const uint32_t event = thing->clickEvent;
            const std::string name = FourCCText(event);
            if (const char* travel = LocationOfChoice(event)) {
                ++events;
                EXPECT_TRUE(Files.Exists(travel)) << object->visName << " " << name;
            } else if (name.size() == 4 && name.starts_with("STG") && name[3] >= '1' &&
                       name[3] <= '6') {
                ++events;
                const std::string& miniGame =
                    level.miniGamePaths[static_cast<std::size_t>(name[3] - '1')];
                EXPECT_TRUE(!miniGame.empty() && Files.Exists(miniGame))
                    << object->visName << " " << name;
            } else if (name == "PREV" || name == "NEXT") {
                ++events;
                // A map goes back to where it was opened from; a location by its own way.
                const std::string& exit = name == "NEXT" ? level.exitForward : level.exitBack;
                EXPECT_TRUE(level.type == "map" || !exit.empty()) << object->visName << " " << name;
            }
        }
        GameLevel = nullptr;
    }
    EXPECT_GE(arrows, 16);
    EXPECT_GE(events, 20);
}

// The middle of every place of a mini-game that takes a click lies on its board: a click there
// must reach the place, never fall outside the backdrop, where it leaves the game. Only a way out
// stands off the board, for that.
TEST_F(DemoLayoutTest, EveryMiniGameSlotLiesInsideItsBoard) {
    std::vector<std::string> miniGames;
    for (const std::string& file : DataFilesEndingWith(".txt", "levels/")) {
        Level level;
        PrepareLevel(level);
        ASSERT_NO_THROW(level.LoadScene(file, true)) << file;
        if (level.type != "normal" && level.type != "map") {
            miniGames.push_back(file);
        }
    }
    Level location;
    PrepareLevel(location);
    GameLevel = &location;
    int slots = 0;
    for (const std::string& file : miniGames) {
        SCOPED_TRACE(file);
        Level level;
        PrepareLevel(level);
        ModalLevel = &level;
        ASSERT_NO_THROW(level.LoadScene(file, true));
        StepAndDraw(level);
        Object* board = nullptr;
        for (const auto& object : level.Objects()) {
            if (dynamic_cast<const Background*>(object.get()) != nullptr) {
                board = object.get();
            }
        }
        ASSERT_NE(board, nullptr) << "a mini-game without a board";
        const PositionChunk* at = PositionOf(*board);
        const SpriteRenderChunk* sprite = SpriteOf(*board);
        ASSERT_TRUE(at != nullptr && sprite != nullptr);
        const FrameRect frame = sprite->player.GetFrameRect(sprite->player.CurrentAnimName());
        ASSERT_GT(frame.right - frame.left, 0) << "a board without a picture";
        for (const auto& object : level.Objects()) {
            const auto* click =
                dynamic_cast<const CollisionChunk*>(object->GetChunk(FourCC("COLI"), 0));
            if (object.get() == board || object->name == "WayOut" ||
                object->GetChunk(FourCC("KEYB"), 0) == nullptr || click == nullptr ||
                click->position == nullptr) {
                continue;
            }
            ++slots;
            const float x = click->position->x - at->x;
            const float y = click->position->y - at->y;
            EXPECT_TRUE(static_cast<float>(frame.left) <= x &&
                        x <= static_cast<float>(frame.right) &&
                        static_cast<float>(frame.top) <= y && y <= static_cast<float>(frame.bottom))
                << object->name << " " << object->visName << " at (" << click->position->x << ", "
                << click->position->y << ") lies outside its board";
        }
        ModalLevel = nullptr;
    }
    GameLevel = nullptr;
    EXPECT_GE(slots, 10);
}

// Things drawn lying on a picture of their scene lie wholly on the part of it that holds them:
// each thing's picture (the frame of its animation about its position) inside that part, given in
// the holding picture's own pixels from its top-left corner; a round part is the disc inside it.
// The things and the picture holding them are named by the definitions their scene makes them
// under; a mini-game's scene is opened over a location, as the game opens it.
TEST_F(DemoLayoutTest, ThingsLieOnThePicturesThatHoldThem) {
    struct Placement {
        const char* scene;
        const char* things;
        const char* holder;
        FrameRect part;
        bool round;
        const char* what;
    };
    const Placement placements[] = {
        {"levels/telescope.txt",
         "SkyMapPiece",
         "TelescopeSky",
         {16, 16, 504, 504},
         true,
         "the sky inside the telescope's brass rim"},
        {"levels/minigame4.txt",
         "MapTablePiece",
         "GameBackdrop",
         {14, 14, 626, 546},
         false,
         "the map table's planks inside its frame"},
        {"levels/z1-hermitage-in.txt",
         "ShelfBook",
         "BookShelf",
         {16, 78, 184, 136},
         false,
         "the shelf's second row, between its top two boards"},
    };
    const auto pictureOf = [](Object& object) {
        const PositionChunk* at = PositionOf(object);
        const SpriteRenderChunk* sprite = SpriteOf(object);
        EXPECT_TRUE(at != nullptr && sprite != nullptr) << object.name << " without a picture";
        if (at == nullptr || sprite == nullptr) {
            return FrameRect{};
        }
        const FrameRect frame = sprite->player.GetFrameRect(sprite->player.CurrentAnimName());
        EXPECT_GT(frame.right - frame.left, 0) << object.name << " without a picture";
        const auto x = static_cast<int32_t>(at->x);
        const auto y = static_cast<int32_t>(at->y);
        return FrameRect{x + frame.left, y + frame.top, x + frame.right, y + frame.bottom};
    };
    Level location;
    PrepareLevel(location);
    for (const Placement& placement : placements) {
        SCOPED_TRACE(placement.scene);
        Level level;
        PrepareLevel(level);
        ASSERT_NO_THROW(level.LoadScene(placement.scene, true));
        const bool miniGame = level.type != "normal" && level.type != "map";
        GameLevel = miniGame ? &location : &level;
        ModalLevel = miniGame ? &level : nullptr;
        StepAndDraw(level);
        std::vector<Object*> things;
        Object* holder = nullptr;
        for (const auto& object : level.Objects()) {
            if (object->name == placement.things) {
                things.push_back(object.get());
            } else if (object->name == placement.holder) {
                holder = object.get();
            }
        }
        ASSERT_NE(holder, nullptr) << "no " << placement.holder;
        ASSERT_FALSE(things.empty()) << "no " << placement.things;
        const FrameRect picture = pictureOf(*holder);
        const FrameRect part{picture.left + placement.part.left, picture.top + placement.part.top,
                             picture.left + placement.part.right,
                             picture.top + placement.part.bottom};
        for (Object* thing : things) {
            const FrameRect at = pictureOf(*thing);
            bool inside = part.left <= at.left && at.right <= part.right && part.top <= at.top &&
                          at.bottom <= part.bottom;
            if (placement.round) {
                // Every corner within the disc.
                const float cx = static_cast<float>(part.left + part.right) / 2.0f;
                const float cy = static_cast<float>(part.top + part.bottom) / 2.0f;
                const float radius = static_cast<float>(part.right - part.left) / 2.0f;
                for (const int32_t x : {at.left, at.right}) {
                    for (const int32_t y : {at.top, at.bottom}) {
                        inside = inside && std::hypot(static_cast<float>(x) - cx,
                                                      static_cast<float>(y) - cy) <= radius;
                    }
                }
            }
            EXPECT_TRUE(inside) << thing->name << " " << thing->visName << " from (" << at.left
                                << ", " << at.top << ") to (" << at.right << ", " << at.bottom
                                << ") does not lie on " << placement.what;
        }
        ModalLevel = nullptr;
        GameLevel = nullptr;
    }
}

} // namespace
