#pragma once

// What the in-game event table and the location changes share: how they run processes, the game
// level, the save game and the player's flags.

#include <cstdint>
#include <memory>
#include <string>

class Level;
class Object;
class XProcess;

// A location's map is complete with this many pieces.
constexpr int kMapPiecesForMap = 10;

// An item is on the cursor of the game level.
bool ItemHeld();

// The HUD's map-piece count line ('MACC'): the current player's pieces, " ", the translated
// "str.of", " 10"; empty without a player. It stands as long as the map-piece display under it
// does: once the wood's map is put together the pieces count on for the fire-lit map, which
// opens with the slab's game won while a whole map's pieces are held, and lays none of them, so
// they are held, and told, from then on.
std::string MapPieceCount();

// Runs the process through the game flow in a nested main loop with the "maxfps" option; its
// result word. 0 for null.
int32_t RunInGameProcess(std::unique_ptr<XProcess> process);
// A new game process on the game level as it is; its result word. 0 when the program gave none.
int32_t RunNewGameProcess();
// When the game process is the top of the stack: it hands over (XProcess::HandOver) to a new
// game process on the game level as it is, which runs in its place once the current step is
// over; true. False under a modal screen or without a game process.
bool HandOverToNewGameProcess();
// The full-screen quit question ("menus/ask_quit_full.txt") on mui, made when missing: its
// quitQuestion flag is set while it is asked and cleared once it ends. On Yes the settings are
// saved, mui's result word set to 1 and the quit message posted. True on Yes.
bool AskFullScreenQuit();
// The mini-game level cleared and deleted, ModalLevel null; nothing when there is none.
void DeleteModalLevel();
// A mini-game left back: its level deleted, and the normal save game read back at MainUI's
// next update (on the world map, which shows no HUD, at the map's).
void LeaveMiniGameBack();
// The location file that 'SLV0'..'SLVF' choose; null for any other id.
const char* LocationOfChoice(uint32_t id);
// An item that an in-game event hands out (a dialogue's trade or key, the well's water), and the
// item it takes for it: empty when it takes none.
struct ItemGift {
    const char* taken;
    const char* given;
};
// The gift of the event; null for an event that gives no item.
const ItemGift* ItemGiftOf(uint32_t id);
// "levels/" and the exit; an exit written with its own leading separator keeps it.
std::string LocationFile(const std::string& exit);
// "levels/<last level id>.txt" when the current profile has a last level whose file exists;
// empty otherwise. Continue starts there when there is no save game, and the world map goes back
// there. The id comes from a player file: one that is not a plain file name leads nowhere.
std::string LastLocationFile();
// The game level's normal or quick save game; nothing without a level or a profile.
void WriteSaveGame(bool quick);
// The current player's flag; 0 without a player.
int32_t PlayerFlag(const std::string& key);
// The widget's fade-in starts again after the delay, over the duration, on its own clock;
// widgets that do not fade are left alone.
void RestartFadeIn(Object& object, float delay, float duration);
// The HUD parts that a dialogue or a video faded out ("lightstone", "ls_progress", "holder",
// "map_pieces", "options") fade back in over 0.3 s; nothing without MainUI.
void RestoreHud();
// One of the five HUD parts that leave while a character speaks: "lightstone", "ls_progress",
// "holder", "map_pieces" and "options", by the object's name.
bool IsFadingHudPart(const Object& object);
