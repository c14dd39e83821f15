#pragma once

// Where a name comes from. Every name the game's data gives (definition files, scenes, and each
// file they name: board files, sound sets, fonts, animations, videos, textures; and the level a
// save game names) is a data name and must stay inside the data. The game's own fixed names (its
// configuration one folder above the game folder, the player files in the player-file folder)
// are taken as they are.
enum class NameOrigin { Data, Game };
