#pragma once

#include <string>

// What the screens that exist offer the pointer, for a driven run's driver (ORVEX_DRIVER): every
// object of the location, the mini-game, the main menu and each UI layer with a click rectangle
// that is not disabled, one a line:
//   offer SCENE CLASS NAME LEFT TOP RIGHT BOTTOM LIVE EVENT
// SCENE is "location", "minigame", "menu" or the layer's name (as the state snapshot names it);
// CLASS the object's class, NAME its visName or else its definition's name ("-" for none); the
// rectangle in the game's picture; LIVE 0 for a scene object or button that is disabled, and for
// a slot of the bar that holds nothing; EVENT a button's click event ("PLAY"), "-" for none.
std::string DescribeOffers();

// What the driver is told at each turn: the state snapshot's text (DescribeOpenState), then the
// offers.
std::string DriverReport();
