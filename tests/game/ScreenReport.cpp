/*
 * Turns one turn's report text into a ScreenReport: the open-state snapshot, plus one Offer for
 * each well-formed "offer" line. The report then answers which kind of screen is on top and which
 * offers of a scene a click can reach. Top looks at the process name before the first space of the
 * state's top entry. TopScene turns that answer into a scene name, and Reachable is Placed with
 * the dead offers removed.
 */
#include "tests/game/ScreenReport.h"

#include <algorithm>
#include <sstream>

namespace {

// A click rectangle smaller than this is no place a player aims at.
constexpr int kSmallestSide = 4;

} // namespace

ScreenReport ParseScreenReport(int pass, const std::string& text) {
    ScreenReport report;
    report.pass = pass;
    report.state = ParseOpenState(text);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("offer ")) {
            continue;
        }
        // Skips the six characters of "offer ". A line such as "offer location GameButtonX bomb
        // 300 100 380 180 1 -" fills all nine fields; a line missing any field is dropped.
        std::istringstream words(line.substr(6));
        Offer offer;
        int live = 0;
        if (words >> offer.scene >> offer.kind >> offer.name >> offer.left >> offer.top >>
            offer.right >> offer.bottom >> live >> offer.event) {
            offer.live = live != 0;
            report.offers.push_back(offer);
        }
    }
    return report;
}

TopScreen ScreenReport::Top() const {
    const std::string top = state.Top();
    const std::string name = top.substr(0, top.find(' '));
    if (name == "GameProc") {
        return TopScreen::Location;
    }
    if (name == "GameModalProc") {
        return TopScreen::MiniGame;
    }
    if (name == "MenuProc") {
        return TopScreen::MainMenu;
    }
    // An unknown process followed by a screen path counts as a screen on a layer; a bare unknown
    // name counts as Other.
    return top.find(' ') != std::string::npos ? TopScreen::Screen : TopScreen::Other;
}

std::string ScreenReport::TopScene() const {
    switch (Top()) {
    case TopScreen::Location:
        return "location";
    case TopScreen::MiniGame:
        return "minigame";
    case TopScreen::MainMenu:
        return "menu";
    case TopScreen::Screen: {
        const std::string top = state.Top();
        // The screen path is the part after the first space, and the layer whose path equals it
        // names the scene.
        const std::string screen = top.substr(top.find(' ') + 1);
        for (const auto& [layer, path] : state.layers) {
            if (path == screen) {
                return layer;
            }
        }
        return "";
    }
    case TopScreen::Other:
        break;
    }
    return "";
}

std::vector<Offer> ScreenReport::Reachable(const std::string& scene) const {
    std::vector<Offer> reachable = Placed(scene);
    std::erase_if(reachable, [](const Offer& offer) { return !offer.live; });
    return reachable;
}

std::vector<Offer> ScreenReport::Placed(const std::string& scene) const {
    std::vector<Offer> reachable;
    for (Offer offer : offers) {
        if (offer.scene != scene) {
            continue;
        }
        // Sides are clipped to the picture before the size test, so right 1100 becomes 1023. An
        // offer lying mostly off the picture can then fall under kSmallestSide.
        offer.left = std::max(offer.left, 0);
        offer.top = std::max(offer.top, 0);
        offer.right = std::min(offer.right, kPictureWidth - 1);
        offer.bottom = std::min(offer.bottom, kPictureHeight - 1);
        if (offer.Width() >= kSmallestSide && offer.Height() >= kSmallestSide) {
            reachable.push_back(offer);
        }
    }
    return reachable;
}

std::string ScreenReport::Describe() const {
    if (state.Top().empty()) {
        return "nothing";
    }
    // A mini-game's process names no screen of its own: its scene does.
    return Top() == TopScreen::MiniGame ? state.Top() + " " + state.miniGame : state.Top();
}
