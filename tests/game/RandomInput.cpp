/*
 * Turns a parsed screen report into one weighted random Action of timed input-script events.
 * Choose picks a handler by the kind of screen on top. Outside the main menu it first gives a
 * one-in-ten chance of a Burst instead. Each handler fills a list of Weighted choices whose
 * lambdas hold its local vectors by reference, and Draw runs the chosen lambda before those locals
 * go out of scope. Every random number comes from the one seeded mt19937_64, so the same seed and
 * the same reports give the same actions. WayOut rotates its tactics by the attempt number the
 * caller passes in.
 */
#include "tests/game/RandomInput.h"

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>

namespace {

// A button or key is let go this many passes after it went down ("click", "key").
constexpr int kHoldPasses = 4;
// The HUD's layer, which shows over the location and the mini-games.
constexpr const char* kHud = "MainUI";

// What a location lays out to be taken, by the classes the game makes of them.
const std::set<std::string>& ThingKinds() {
    // Offers of these kinds in the location count as things to take; InLocation treats every other
    // reachable kind there as something to click or use a held thing on.
    static const std::set<std::string> kinds = {"GameHiddenObject", "MapPiece",
                                                "MagicWand",        "SteamMachineWheel",
                                                "SmartUI",          "GamePermanentObject"};
    return kinds;
}

// A choice and its weight: how much more often than others a player makes it here.
struct Weighted {
    double weight;
    std::function<Action()> act;
};

// The offers of a HUD that are the bar's slots, its tool slots, and its other buttons.
struct Hud {
    std::vector<Offer> slots;
    std::vector<Offer> tools;
    std::vector<Offer> buttons;
};

// With a thing held, every slot of the bar takes it; else only those that hold something give
// one.
Hud HudOf(const ScreenReport& report) {
    Hud hud;
    // A non-empty held name means a thing is on the cursor.
    const bool held = !report.state.held.empty();
    for (const Offer& offer : report.Placed(kHud)) {
        if (offer.kind == "UIInventorySlot") {
            // An empty slot is kept only while something is held, because then it can receive the
            // thing; other HUD offers are kept only when live.
            if (offer.live || held) {
                hud.slots.push_back(offer);
            }
        } else if (!offer.live) {
            continue;
        } else if (offer.kind == "UIPermanentSlot") {
            hud.tools.push_back(offer);
        } else {
            hud.buttons.push_back(offer);
        }
    }
    return hud;
}

// One of the choices, drawn by their weights.
Action Draw(std::mt19937_64& random, const std::vector<Weighted>& choices) {
    // Draw walks the choices, subtracting each weight from a roll in [0, total). With weights 8
    // and 3 and a roll of 9.5: 9.5-8=1.5 is not below zero, 1.5-3 is, so the second choice runs.
    // Every caller here passes a non-empty list. The final back() covers a roll that never drops
    // below zero through rounding.
    double total = 0;
    for (const Weighted& choice : choices) {
        total += choice.weight;
    }
    double roll = std::uniform_real_distribution<double>(0, total)(random);
    for (const Weighted& choice : choices) {
        if ((roll -= choice.weight) < 0) {
            return choice.act();
        }
    }
    return choices.back().act();
}

} // namespace

// The action's span is its latest event's pass plus one. Events beginning "click " or "key " get
// kHoldPasses added for their release. A lone click at pass 0 gives 0+4+1=5. "keydown"/"keyup"
// lack the space and add nothing, so WithAlt's keyup at 9 gives 10.
int Action::Length() const {
    int last = 0;
    for (const auto& [pass, event] : events) {
        const bool held = event.starts_with("click ") || event.starts_with("key ");
        last = std::max(last, pass + (held ? kHoldPasses : 0));
    }
    return last + 1;
}

RandomInput::RandomInput(uint64_t seed) : random(seed) {}

int RandomInput::Below(int bound) {
    // A bound of 0 or 1 returns 0 without drawing, so it consumes no number from the generator.
    return bound <= 1 ? 0 : static_cast<int>(random() % static_cast<uint64_t>(bound));
}

int RandomInput::Pause() {
    // Mostly a short look at what the action did; now and then a longer wait, in which fades,
    // flights to the bar and a mini-game's own moves run their course.
    const int roll = Below(100);
    // Seventy in a hundred give 4 to 23 passes, twenty-five give 20 to 79, and five give 80 to
    // 279.
    return roll < 70 ? 4 + Below(20) : roll < 95 ? 20 + Below(60) : 80 + Below(200);
}

const Offer& RandomInput::Pick(const std::vector<Offer>& offers) {
    // Callers check the vector is non-empty before picking.
    return offers[static_cast<std::size_t>(Below(static_cast<int>(offers.size())))];
}

std::pair<int, int> RandomInput::PointIn(const Offer& offer) {
    // The middle half of the rectangle: a click rectangle is often wider than what is drawn.
    const int x = offer.left + offer.Width() / 4 + Below(std::max(offer.Width() / 2, 1) + 1);
    const int y = offer.top + offer.Height() / 4 + Below(std::max(offer.Height() / 2, 1) + 1);
    return {x, y};
}

Action RandomInput::ClickAt(int x, int y, const std::string& what) {
    return {what, {{0, "click " + std::to_string(x) + " " + std::to_string(y)}}};
}

Action RandomInput::Click(const Offer& offer, const char* why) {
    const auto [x, y] = PointIn(offer);
    return ClickAt(x, y,
                   std::string(why) + " " + offer.scene + " " + offer.kind + " " + offer.name);
}

Action RandomInput::RightClick(int x, int y, const std::string& what) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    // The right button goes down with the move at pass 0 and comes up kHoldPasses later, so Length
    // is 5.
    return {what, {{0, "move " + at}, {0, "rdown " + at}, {kHoldPasses, "rup " + at}}};
}

Action RandomInput::Drag(int fromX, int fromY, int toX, int toY, const std::string& what) {
    Action drag{what, {}};
    const std::string from = std::to_string(fromX) + " " + std::to_string(fromY);
    drag.events.emplace_back(0, "move " + from);
    drag.events.emplace_back(0, "down " + from);
    // Two to nine intermediate moves on odd passes 3, 5, …, with the release two passes after the
    // last. From (0,0) to (10,20) in two steps: moves at 3 to (5,10) and 5 to (10,20), up at 7.
    // The last step always lands exactly on the target.
    const int steps = 2 + Below(8);
    for (int step = 1; step <= steps; ++step) {
        const int x = fromX + (toX - fromX) * step / steps;
        const int y = fromY + (toY - fromY) * step / steps;
        drag.events.emplace_back(1 + 2 * step,
                                 "move " + std::to_string(x) + " " + std::to_string(y));
    }
    drag.events.emplace_back(3 + 2 * steps,
                             "up " + std::to_string(toX) + " " + std::to_string(toY));
    return drag;
}

Action RandomInput::HoldAndRelease(int x, int y, const std::string& what) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    // The button stays down for 6 to 65 passes.
    return {what, {{0, "move " + at}, {0, "down " + at}, {6 + Below(60), "up " + at}}};
}

Action RandomInput::Key(const std::string& key) {
    return {"key " + key, {{0, "key " + key}}};
}

Action RandomInput::WithAlt(const std::string& key) {
    // Alt goes down first and stays down through the key's own four release passes, lifting at
    // pass 9.
    return {"Alt+" + key,
            {{0, "keydown alt"}, {1, "key " + key}, {1 + 2 * kHoldPasses, "keyup alt"}}};
}

Action RandomInput::RandomClick() {
    return ClickAt(Below(kPictureWidth), Below(kPictureHeight), "click anywhere");
}

Action RandomInput::Beside(const ScreenReport& report, const std::string& scene) {
    const std::vector<Offer> offers = report.Reachable(scene);
    // Up to 40 random points are tried. A point must lie in the top strip (y<100) or the sides
    // (x<200 or x>800), below 700 so it stays above the HUD. It also must not fall inside any
    // non-Background offer of the scene.
    for (int attempt = 0; attempt < 40; ++attempt) {
        // The strip above the board games and their sides, above the HUD.
        const int x = Below(kPictureWidth);
        const int y = Below(700);
        const bool leaves = y < 100 || x < 200 || x > 800;
        const bool free = std::none_of(offers.begin(), offers.end(), [&](const Offer& offer) {
            return offer.Contains(x, y) && offer.kind != "Background";
        });
        if (leaves && free) {
            return ClickAt(x, y, "click beside the board");
        }
    }
    // When all tries fail, the point falls in the left strip, x 10..189 and y 110..689, without
    // checking the offers.
    return ClickAt(10 + Below(180), 110 + Below(580), "click beside the board");
}

Action RandomInput::Anything() {
    static const char* const kLetters[] = {"a", "m", "p", "q", "s", "x", "1"};
    const int x = Below(kPictureWidth);
    // x and y are drawn before the choice, so these two numbers are consumed whichever choice
    // wins.
    const int y = Below(kPictureHeight);
    const std::vector<Weighted> choices = {
        {8, [&] { return RandomClick(); }},
        {3, [&] { return RightClick(x, y, "right click anywhere"); }},
        {2, [&] { return HoldAndRelease(x, y, "hold anywhere"); }},
        {3,
         [&] { return Drag(x, y, Below(kPictureWidth), Below(kPictureHeight), "drag anywhere"); }},
        {3, [&] { return Key("escape"); }},
        {2, [&] { return Key("enter"); }},
        {2, [&] { return Key("space"); }},
        {2, [&] { return Key(kLetters[Below(7)]); }},
        {1,
         [&] {
             // Wheel amounts run from -3 to 3.
             return Action{"wheel", {{0, "wheel " + std::to_string(Below(7) - 3)}}};
         }},
        {0.6, [&] { return WithAlt("enter"); }},
        {0.6, [&] { return WithAlt("f4"); }},
        {0.6,
         [&] {
             return Action{"close the window", {{0, "close"}}};
         }},
        {4,
         [&] {
             // The single move lands at a random pass up to 119, so Length stretches the action to
             // it and holds back the next turn.
             return Action{"wait",
                           {{Below(120), "move " + std::to_string(x) + " " + std::to_string(y)}}};
         }},
    };
    return Draw(random, choices);
}

Action RandomInput::InLocation(const ScreenReport& report) {
    std::vector<Offer> things;
    std::vector<Offer> others;
    // Each reachable location offer is sorted into things or others by ThingKinds.
    for (const Offer& offer : report.Reachable("location")) {
        (ThingKinds().contains(offer.kind) ? things : others).push_back(offer);
    }
    const Hud hud = HudOf(report);
    const bool held = !report.state.held.empty();
    std::vector<Weighted> choices;
    // A choice is added only for a non-empty list, so Pick never sees an empty vector. The lambda
    // keeps the list by reference, and every list stays alive until Draw returns.
    const auto offer = [&](double weight, const std::vector<Offer>& offers, const char* why) {
        if (!offers.empty()) {
            choices.push_back({weight, [this, &offers, why] { return Click(Pick(offers), why); }});
        }
    };
    // Held, a thing is mostly used on what lies about; else things are taken, and what the bar
    // holds is picked up.
    offer(held ? 10 : 30, things, "take");
    // Holding something, the weights become things 10, others 40, slots 25. Otherwise they are 30,
    // 20 and 12.
    offer(held ? 40 : 20, others, held ? "use on" : "click");
    offer(held ? 25 : 12, hud.slots, held ? "put into" : "pick up from");
    offer(4, hud.tools, "use the tool");
    offer(5, hud.buttons, "press");
    // The drag needs a slot to start from and something to drop onto.
    if (!hud.slots.empty() && !others.empty()) {
        choices.push_back({4, [&] {
                               const auto [fromX, fromY] = PointIn(Pick(hud.slots));
                               const Offer& to = Pick(others);
                               const auto [toX, toY] = PointIn(to);
                               return Drag(fromX, fromY, toX, toY,
                                           "drag from the bar onto " + to.kind + " " + to.name);
                           }});
    }
    // Anything is always offered, so the list is never empty.
    choices.push_back({12, [this] { return Anything(); }});
    return Draw(random, choices);
}

Action RandomInput::InMiniGame(const ScreenReport& report) {
    std::vector<Offer> pieces;
    for (const Offer& offer : report.Reachable("minigame")) {
        // Background is left out so only the board's own parts are played.
        if (offer.kind != "Background") {
            pieces.push_back(offer);
        }
    }
    const Hud hud = HudOf(report);
    std::vector<Weighted> choices;
    if (!pieces.empty()) {
        choices.push_back({50, [&] { return Click(Pick(pieces), "play"); }});
        choices.push_back({16, [&] {
                               const Offer& from = Pick(pieces);
                               // From and to are drawn independently and may be the same piece.
                               const Offer& to = Pick(pieces);
                               const auto [fromX, fromY] = PointIn(from);
                               const auto [toX, toY] = PointIn(to);
                               return Drag(fromX, fromY, toX, toY,
                                           "drag " + from.name + " onto " + to.name);
                           }});
        choices.push_back({4, [&] {
                               const auto [x, y] = PointIn(Pick(pieces));
                               return HoldAndRelease(x, y, "hold a piece");
                           }});
        choices.push_back({3, [&] {
                               const auto [x, y] = PointIn(Pick(pieces));
                               return RightClick(x, y, "right click a piece");
                           }});
    }
    if (!hud.slots.empty()) {
        choices.push_back({5, [&] { return Click(Pick(hud.slots), "the bar in a game"); }});
    }
    if (!hud.tools.empty()) {
        choices.push_back({3, [&] { return Click(Pick(hud.tools), "the tool in a game"); }});
    }
    // These two are always present, so a mini-game with no pieces or HUD still gets a choice.
    choices.push_back({2, [&] { return Beside(report, "minigame"); }});
    choices.push_back({8, [this] { return Anything(); }});
    return Draw(random, choices);
}

Action RandomInput::OnScreen(const ScreenReport& report, const std::string& scene) {
    const std::vector<Offer> offers = report.Reachable(scene);
    std::vector<Weighted> choices;
    if (!offers.empty()) {
        choices.push_back({60, [&] { return Click(Pick(offers), "press"); }});
    }
    choices.push_back({20, [this] { return Anything(); }});
    return Draw(random, choices);
}

Action RandomInput::InMainMenu(const ScreenReport& report) {
    std::vector<Weighted> choices;
    const std::vector<Offer> offers = report.Reachable("menu");
    for (const Offer& offer : offers) {
        // Back into the game most of all: Play, then Continue. A profile deleted or a new game
        // started would end the run's story, and the help page leaves the game.
        const std::string& event = offer.event;
        // With Play, Quit and one other button plus Anything, the total is 40+2+3+6=51, so Play is
        // pressed about 78% of the time.
        const double weight =
            event == "PLAY" || event == "LOAD"                                         ? 40
            : event == "QUIT"                                                          ? 2
            : event == "KILL" || event == "KILA" || event == "CONE" || event == "HELP" ? 0.3
            : event == "-"                                                             ? 0.5
                                                                                       : 3;
        // The lambda keeps a reference into offers, which lives until Draw returns.
        choices.push_back({weight, [this, &offer] { return Click(offer, "press"); }});
    }
    choices.push_back({6, [this] { return Anything(); }});
    return Draw(random, choices);
}

Action RandomInput::Burst(const ScreenReport& report) {
    // Targets are the top scene's reachable offers followed by the HUD's.
    std::vector<Offer> targets = report.Reachable(report.TopScene());
    for (const Offer& offer : report.Reachable(kHud)) {
        targets.push_back(offer);
    }
    Action burst{"presses in quick succession:", {}};
    // Two to five presses, each one in six an Escape.
    const int presses = 2 + Below(4);
    int at = 0;
    for (int press = 0; press < presses; ++press) {
        if (Below(6) == 0) {
            burst.what += " Escape";
            burst.events.emplace_back(at, "keydown escape");
            burst.events.emplace_back(at + 1 + Below(3), "keyup escape");
        } else {
            int x = Below(kPictureWidth);
            int y = Below(kPictureHeight);
            std::string on = "anywhere";
            // When targets exist, three presses in four aim at one of them; the rest land
            // anywhere.
            if (!targets.empty() && Below(4) != 0) {
                const Offer& offer = Pick(targets);
                std::tie(x, y) = PointIn(offer);
                on = offer.name;
            }
            const std::string place = std::to_string(x) + " " + std::to_string(y);
            burst.what += " " + on;
            burst.events.emplace_back(at, "move " + place);
            burst.events.emplace_back(at, "down " + place);
            burst.events.emplace_back(at + 1 + Below(3), "up " + place);
        }
        // Each release comes one to three passes after its press, and the next press two to six
        // passes later, so a press can begin before the last is released.
        at += 2 + Below(5);
    }
    return burst;
}

Action RandomInput::Choose(const ScreenReport& report) {
    // The main menu never gets a burst. The one-in-ten roll is drawn only off the main menu,
    // because of the short-circuit.
    if (report.Top() != TopScreen::MainMenu && Below(10) == 0) {
        return Burst(report);
    }
    switch (report.Top()) {
    case TopScreen::Location:
        return InLocation(report);
    case TopScreen::MiniGame:
        return InMiniGame(report);
    case TopScreen::MainMenu:
        return InMainMenu(report);
    case TopScreen::Screen:
        return OnScreen(report, report.TopScene());
    case TopScreen::Other:
        // Other screens get only Anything.
        break;
    }
    return Anything();
}

Action RandomInput::WayOut(const ScreenReport& report, int attempt) {
    // Escape first and every third attempt; between, a press where the screen is left.
    if (attempt % 3 == 0) {
        // Escape on attempts 0, 3, 6, ….
        return Key("escape");
    }
    // A thing held goes back into the bar first: some games keep the player while one is held.
    const Hud hud = HudOf(report);
    // Putting the held thing back is tried only on attempts 1, 4, 7, ….
    if (!report.state.held.empty() && attempt % 3 == 1 && !hud.slots.empty()) {
        return Click(Pick(hud.slots), "put back into");
    }
    if (report.Top() == TopScreen::MiniGame) {
        return Beside(report, "minigame");
    }
    const std::vector<Offer> offers = report.Reachable(report.TopScene());
    if (!offers.empty()) {
        // The attempt number rotates through the offers. With four offers, attempts 1, 2, 4, 5
        // press offers 1, 2, 0, 1.
        return Click(offers[static_cast<std::size_t>(attempt) % offers.size()], "way out:");
    }
    // With nothing reachable on top, a click lands anywhere.
    return RandomClick();
}
