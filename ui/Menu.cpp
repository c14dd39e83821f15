/*
 * Runs the front end: menu screens, player profiles, and the start, continuation and chaining of
 * game sessions. Screens send four-letter ids to OnMessage, and Handle turns each id into a screen
 * load, a profile change or a level start. GetData answers the screens' text queries by id, and
 * SetData stores volumes. A level start goes through PrepareGame, which makes the layers and
 * GameLevel, then LoadLocation and RunGame, which runs the game process through the installed
 * flow. OnGameEnded then reads the result and may start the next location. Text-input screens park
 * their OK and Cancel ids in pendingOk and pendingCancel, which INOK and INCA later replay.
 */
#include "ui/Menu.h"

#include "engine/Application.h"
#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "engine/FourCC.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ProcessResult.h"
#include "engine/Timer.h"
#include "engine/XProcess.h"
#include "mainloop/MainLoop.h"
#include "media/Renderer.h"
#include "media/SoundManager.h"
#include "media/StringTable.h"
#include "platform/os/Keys.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Messages.h"
#include "platform/os/NativePath.h"
#include "platform/os/Shell.h"
#include "platform/os/Window.h"
#include "ui/GameFlow.h"
#include "ui/InGameFlow.h"
#include "ui/ModalProcesses.h"
#include "ui/UIButton.h"
#include "ui/UIInput.h"
#include "ui/UIObject.h"
#include "ui/UserInterface.h"
#include "ui/fx/UIFlyInFX.h"
#include "world/FullScreenKey.h"
#include "world/GameSettings.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"
#include "world/PlayerFile.h"

#include <cmath>
#include <cstdio>
#include <utility>

// The profile slot a newly typed name is created in; NamePrompt and the player-exists path set it
// back to 0.
int PendingProfileSlot = 0;
// Texts the message screens fetch through GetData as MSGT, MSG2 and MSG3.
std::string MenuMessageText;
std::string MenuMessageText2;
std::string MenuMessageText3;

namespace {

// Width limit put in TextInputWidthLimit before the new-profile name input opens.
constexpr uint32_t kTextInputWidth = 220;

// Where a new game starts, and where Continue starts when there is no last location.
constexpr const char* kFirstLevel = "levels/z1-wood-glyphstone.txt";
constexpr const char* kMainMenuScreen = "menus/main_menu.txt";
// PlayWarpIn plays its sound only while the current player's value for this flag is 0.
constexpr const char* kFirstDialogueFlag = "z1-wood-glyphstone:dialog1_killed";

// The slot 0..4 of 'XXX1'..'XXX5', or -1.
int SlotOf(uint32_t id, const char* prefix) {
    const uint32_t base = FourCC(std::string(prefix) + "1");
    // Ids from base up to base + 4 count as the five slots, so the test relies on the five ids
    // being consecutive values after 'XXX1'.
    return id >= base && id < base + 5 ? static_cast<int>(id - base) : -1;
}

// The first of the five profiles that can be selected. When none can, no profile is current:
// a failed selection would leave a nameless profile current, which the commands would then
// play and save as if it were a player.
bool SelectFirstProfile() {
    for (int slot = 0; slot < Player::kProfiles; ++slot) {
        if (Player::SelectProfile(slot)) {
            return true;
        }
    }
    CurrentPlayer = nullptr;
    CurrentPlayerIndex = -1;
    return false;
}

// The profile named in "last.pla", else the first of the five that can be selected.
bool SelectStartProfile() {
    // A negative index means no last player is recorded; a recorded slot can still fail to select,
    // which falls back to the first one that works.
    const int last = Player::GetLastPlayerIndex();
    if (last >= 0 && Player::SelectProfile(last)) {
        return true;
    }
    return SelectFirstProfile();
}

// From the first to the last character that is not a space, '_' or '@'.
std::string TrimName(const std::string& text) {
    // Example: "  _Ann@ " gives "Ann". Text made only of padding gives an empty name, which
    // ConfirmName refuses.
    constexpr const char* kPadding = " _@";
    const std::size_t first = text.find_first_not_of(kPadding);
    if (first == std::string::npos) {
        return {};
    }
    // The length runs from the first to the last kept character inclusive, hence the + 1.
    return text.substr(first, text.find_last_not_of(kPadding) - first + 1);
}

std::string Decimal(float value) {
    char text[32];
    // %g keeps six significant digits without trailing zeros: 0.5 gives "0.5" and 1.0 gives "1".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// A damaged profile file was kept aside while the profiles were read: the player is told which
// file and what of it was kept.
void TellKeptAsideProfiles() {
    // One warning box is shown for each notice the profile read left behind.
    for (const std::string& notice : Player::TakeKeptAsideNotices()) {
        ShowMessageBox(App.window, notice, "Profile", MessageBoxButtons::Ok,
                       MessageBoxIcon::Warning);
    }
}

void PlayWarpIn() {
    // Without a current player no sound plays.
    if (CurrentPlayer != nullptr && CurrentPlayer->GetFlag(kFirstDialogueFlag) == 0) {
        Sounds.PlayByName("warp_in", false, 100, 0);
    }
}

} // namespace

// Files are named "<profile>.sav" or "<profile>_quick.sav" in the player-file folder. Profile 2
// with quick set gives "2_quick.sav"; with no player, profile 0 is used.
std::string SaveGamePath(bool quick) {
    const int slot = CurrentPlayer != nullptr ? CurrentPlayer->GetProfileNumber() : 0;
    return PlayerFilePath(std::to_string(slot) + (quick ? "_quick.sav" : ".sav"));
}

Menu::Menu() : keys(this, this) {
    // Nothing shows it; art that is not there costs the menu nothing.
    if (Files.Exists("gfx/interface/loading.ani")) {
        loading.Load("gfx/interface/loading.ani");
    }
}

Menu::~Menu() {
    // The menu's objects are released with it.
    Clear();
}

// Steps in order: layer systems are added, parked replies and the page are reset, profile names
// are read and a start profile selected, and kept-aside notices are shown. The frame timer starts
// only after all this, and the game or the menus follow.
void Menu::Init() {
    DebugLog("Menu::Init: \n");
    AddLayerSystems(*this, *this);
    pendingOk = 0;
    pendingCancel = 0;
    currentPage = 0;

    DebugLog("Player::LoadNames \n");
    Player::LoadNames();
    SelectStartProfile();
    TellKeptAsideProfiles();
    DebugLog("Player::LoadNames - done\n");

    // The loading time is not made up in steps.
    FrameTimer.Start();

    // A start level set on App skips splash screens and menus. With a named profile the game runs
    // at once; otherwise the name prompt comes first.
    if (!App.startFromLevel.empty()) {
        if (HasNamedProfile()) {
            PrepareGame();
            GameLevel->LoadLocation(App.startFromLevel);
            OnGameEnded(RunGame());
        } else {
            NamePrompt();
        }
    } else {
        // splash1, splash2 and so on run in turn until the first number with no file; a gap ends
        // the run, so with splash1 and splash3 only splash1 shows.
        for (int n = 1;; ++n) {
            const std::string splash = "menus/splash/splash" + std::to_string(n) + ".txt";
            if (!Files.Exists(splash)) {
                break;
            }
            Run(ModalProc::Create(splash, "", {}), false);
        }
        LoadScene("menus/main_menu_anim.txt", true);
    }
    DebugLog("Menu::Init: - done\n");
}

void Menu::UpdateStep(float dt) {
    // clock only grows. blink is true in the first half of each second: at clock 2.3 fmod gives
    // 0.3, so true; at 2.7 it is false.
    clock += dt;
    blink = std::fmod(clock, 1.0f) < 0.5f;
    CheckSystemKeys();
    Update(dt);
}

void Menu::CheckSystemKeys() {
    // Alt must be down for any system key to be checked.
    if (!Keyboard.KeyDown(kKeyAlt)) {
        return;
    }
    // Only in full screen, with mui present and no quit question already up. A Yes closes the
    // menu; a No, or any unmet condition, goes on to the full-screen key check.
    if (Keyboard.KeyPressed(kKeyF4) && App.fullScreen && mui != nullptr && !mui->quitQuestion &&
        AskFullScreenQuit()) {
        state = kResultClose;
        return;
    }
    RunFullScreenKey();
}

void Menu::AddObject(std::unique_ptr<Object> object) {
    // The raw pointer is taken before the object is moved into the manager, so the widget can
    // still be bound here.
    Object* added = object.get();
    if (added == nullptr) {
        return;
    }
    if (auto* widget = dynamic_cast<UIObject*>(added)) {
        widget->RequireChunks();
    }
    BindWidget(*added, *this, nullptr);
    ObjectsManager::AddObject(std::move(object));
}

void Menu::OnSceneLoaded() {
    ObjectsManager::OnSceneLoaded();
}

void Menu::Clear() {
    ObjectsManager::Clear();
}

void Menu::OnMessage(const void* sender, uint32_t id, uint32_t param) {
    // The menu's own handling comes first, then the key handler, then the screen effects.
    Handle(sender, id, param);
    keys.OnEvent(id);
    PassEventToScreenEffects(*this, sender, id, param);
}

void Menu::Handle(const void* sender, uint32_t id, uint32_t param) {
    // Location ids are tried first, then profile selection, then new-or-delete, then the named ids
    // below.
    if (const char* level = LocationOfChoice(id)) {
        StartLevel(level);
        return;
    }
    if (const int slot = SlotOf(id, "PLA"); slot >= 0) {
        // A successful selection behaves like BACK and returns to the main menu; a failed one
        // leaves the screen as it is.
        if (Player::SelectProfile(slot)) {
            Handle(sender, FourCC("BACK"), param);
        }
        return;
    }
    if (const int slot = SlotOf(id, "NDP"); slot >= 0) {
        NewOrDeleteProfile(slot);
        return;
    }
    switch (id) {
    case FourCC("PROF"):
        Player::LoadNames();
        TellKeptAsideProfiles();
        LoadScene("menus/profiles.txt", true);
        break;
    case FourCC("STV5"):
        // Without a location played yet the flag has no scope to go under.
        if (CurrentPlayer != nullptr && GameLevel != nullptr) {
            CurrentPlayer->SetFlag(GameLevel->name, "stones_reveal", 1);
        }
        StartLevel("levels/z2-brotherhood.txt");
        break;
    case FourCC("HELP"):
        OpenHelp();
        break;
    case FourCC("CCPL"):
    case FourCC("CCPM"):
        ConfirmName(id);
        break;
    case FourCC("STCO"):
        LoadScene("menus/cutscenes/cutscene_start.txt", true);
        break;
    case FourCC("CUSC"):
        // A cutscene's end is handled as Continue.
        Handle(sender, FourCC("CONT"), param);
        break;
    case FourCC("INOK"):
    case FourCC("INCA"): {
        // The parked id is cleared before it is replayed, so a replay that parks a new id, as
        // ConfirmName does after a failed name, keeps it.
        uint32_t& pending = id == FourCC("INOK") ? pendingOk : pendingCancel;
        if (pending != 0) {
            const uint32_t event = pending;
            pending = 0;
            Handle(sender, event, param);
        }
        break;
    }
    case FourCC("PLAY"):
        // The player being left is saved before SelectStartProfile can switch to another profile.
        if (CurrentPlayer != nullptr) {
            CurrentPlayer->Save();
        }
        if (!SelectStartProfile()) {
            // Once a name is made, ConfirmName replays PLAY through afterName.
            NamePrompt(FourCC("PLAY"));
            break;
        }
        PlayWarpIn();
        Handle(sender, FourCC("CONT"), param);
        break;
    case FourCC("OPTS"):
        // Enter belongs to the panel on top, not to Play beneath it.
        for (const auto& object : Objects()) {
            if (auto* button = dynamic_cast<UIButton*>(object.get())) {
                button->defaultButton = false;
            }
        }
        LoadScene("menus/options.txt", false);
        break;
    case FourCC("HIGH"):
        LoadScene("menus/highscores.txt", false);
        break;
    case FourCC("QUIT"):
        LoadScene("menus/ask_quit.txt", true);
        break;
    case FourCC("MAIN"):
        if (!SelectStartProfile()) {
            NamePrompt();
        } else {
            LoadScene(kMainMenuScreen, true);
        }
        break;
    case FourCC("MAII"):
        // Sounds stop before the normal save is written, and the main menu follows whether or not
        // anything was saved.
        Sounds.StopAll();
        if (GameLevel != nullptr && CurrentPlayer != nullptr) {
            GameLevel->SaveGameState(SaveGamePath(false));
        }
        LoadScene(kMainMenuScreen, true);
        break;
    case FourCC("QUIC"):
        SaveSettings();
        state = kResultClose;
        break;
    case FourCC("FULL"):
        SwitchFullScreenSetting();
        break;
    case FourCC("CRED"):
        LoadScene("menus/credits.txt", true);
        break;
    case FourCC("BACK"):
        LoadScene(kMainMenuScreen, true);
        break;
    case FourCC("ASKP"):
        LoadScene("menus/play_menu.txt", true);
        break;
    case FourCC("CONT"):
        // A last level that is neither empty nor "unknown" leads to the play question; otherwise
        // the first level starts. GetData's LOAD applies the same test.
        if (CurrentPlayer != nullptr && !CurrentPlayer->GetLastLevelId().empty() &&
            CurrentPlayer->GetLastLevelId() != "unknown") {
            LoadScene("menus/ask_play.txt", true);
        } else {
            StartLevel(kFirstLevel);
        }
        break;
    case FourCC("CONE"):
        NewGame();
        break;
    case FourCC("LOAD"):
        if (!HasNamedProfile()) {
            NamePrompt();
        } else if (!App.startFromLevel.empty()) {
            PrepareGame();
            GameLevel->LoadLocation(App.startFromLevel);
            OnGameEnded(RunGame());
        } else {
            PrepareGame();
            ContinueGame();
        }
        break;
    case FourCC("SAVE"):
        if (GameLevel != nullptr && CurrentPlayer != nullptr) {
            // The saving screen is drawn once, and GameLevel is checked again after that nested
            // run before the quick save is written under an AskedSave.
            Run(ModalProc::Create("menus/saving.txt", "", {.drawOnce = true}), App.maxFps);
            if (GameLevel != nullptr) {
                AskedSave save;
                GameLevel->SaveGameState(SaveGamePath(true));
            }
        }
        break;
    case FourCC("LOAQ"):
        if (GameLevel != nullptr && CurrentPlayer != nullptr) {
            // The cursor's item is dropped before the normal save game is read over the level.
            if (GameLevel->levelSystem != nullptr) {
                GameLevel->levelSystem->DropHeldItem();
            }
            LoadAndRun(SaveGamePath(false));
        }
        break;
    case FourCC("SAVQ"):
        if (GameLevel != nullptr && CurrentPlayer != nullptr) {
            GameLevel->SaveGameState(SaveGamePath(false));
        }
        break;
    default:
        break;
    }
}

std::string Menu::GetData(uint32_t id) {
    if (const int slot = SlotOf(id, "PLA"); slot >= 0) {
        // An empty slot says so in the names' column, which would otherwise stand blank beside
        // its "New player".
        const std::string name = Player::GetProfileName(slot);
        return name.empty() ? "str.emptyslot" : name;
    }
    if (const int slot = SlotOf(id, "NDP"); slot >= 0) {
        // The button beside a slot offers a new player for an empty slot and deletion for a used
        // one.
        return Player::GetProfileName(slot).empty() ? "str.newplayer" : "str.deleteplayer";
    }
    // With a small desktop the FULL label is empty, so the windowed switch offers nothing.
    const bool forcedFullScreen = Renderer::State().smallDesktop;
    switch (id) {
    case FourCC("MSGT"):
        return MenuMessageText;
    case FourCC("MSG2"):
        return MenuMessageText2;
    case FourCC("MSG3"):
        return MenuMessageText3;
    case FourCC("MACC"):
        return MapPieceCount();
    case FourCC("CPLA"):
        return CurrentPlayer != nullptr ? CurrentPlayer->GetName() : std::string();
    case FourCC("SVOL"):
        return Decimal(GameSettings.soundVolume);
    case FourCC("MVOL"):
        return Decimal(GameSettings.musicVolume);
    case FourCC("FULL"):
        if (forcedFullScreen) {
            return {};
        }
        return App.fullScreen ? "str.switchtowindowed" : "str.switchtofullscreen";
    case FourCC("LOAD"):
        return CurrentPlayer != nullptr && !CurrentPlayer->GetLastLevelId().empty() &&
                       CurrentPlayer->GetLastLevelId() != "unknown"
                   ? "1"
                   : "0";
    case FourCC("STRE"):
        // No configuration key sets a stretch option, so it is always off.
        return "stretchon";
    case FourCC("PAGE"):
        // Pages are shown from 1: currentPage 0 with lastPage 2 gives "Page 1/3".
        return "Page " + std::to_string(currentPage + 1) + "/" + std::to_string(lastPage + 1);
    case FourCC("BULD"):
        return VersionLine();
    case FourCC("PLER"):
        if (CurrentPlayer == nullptr) {
            return {};
        }
        return std::string(StringTable::Translate("str.welcome")) + " " + CurrentPlayer->GetName();
    default:
        return {};
    }
}

void Menu::SetData(uint32_t id, uint32_t valueBits) {
    // Only volume settings are stored; StoreVolumeSetting decides which ids it takes.
    StoreVolumeSetting(id, valueBits);
}

bool Menu::HasNamedProfile() const {
    return CurrentPlayer != nullptr && !CurrentPlayer->GetName().empty();
}

// Without a named profile the name prompt comes first and no level loads.
void Menu::StartLevel(const std::string& levelFile) {
    if (!HasNamedProfile()) {
        NamePrompt();
        return;
    }
    Sounds.StopAll();
    PrepareGame();
    GameLevel->LoadLocation(levelFile);
    OnGameEnded(RunGame());
}

void Menu::PrepareGame() {
    // An item still held from an earlier session is dropped before the layers and GameLevel are
    // made. LevelOverlayUI is only cleared.
    if (GameLevel != nullptr && GameLevel->levelSystem != nullptr) {
        GameLevel->levelSystem->DropHeldItem();
    }
    Sounds.PlayByName("level_select", false, 100, 0);
    EnsureLayer(MainUI);
    EnsureLayer(MapGameUI);
    EnsureLevel(GameLevel);
    EnsureLayer(OverlayUI);
    ClearLayer(LevelOverlayUI);
}

void Menu::OnGameEnded(int32_t result) {
    switch (result) {
    case kResultClose:
        // Progress that could not be written is lost at the game's end: the player hears of it
        // while the game still holds it.
        TellUnwrittenProgress(ProgressAt::MainMenu);
        LoadScene(kMainMenuScreen, true);
        break;
    case kResultForward:
    case kResultBack:
        if (GameLevel != nullptr) {
            // The exit is read before Clear, which may reset it. Each location change then runs
            // StartLevel again from inside this call, so the calls nest for as long as the player
            // moves on.
            const std::string next = LocationFile(result == kResultForward ? GameLevel->exitForward
                                                                           : GameLevel->exitBack);
            GameLevel->Clear();
            StartLevel(next);
        }
        break;
    case kResultLeftBack:
        LeaveMiniGameBack();
        break;
    case kResultLeft:
        DeleteModalLevel();
        break;
    case kResultCredits:
        LoadScene("menus/credits_fade.txt", true);
        break;
    default:
        break;
    }
}

bool Menu::ProfileNameExists(const std::string& name) {
    // An empty name never counts as taken; names are compared as exact strings.
    if (name.empty()) {
        return false;
    }
    for (int slot = 0; slot < Player::kProfiles; ++slot) {
        if (Player::GetProfileName(slot) == name) {
            return true;
        }
    }
    return false;
}

int32_t Menu::RunGame() {
    return Run(Flow().CreateGameProcess(), App.maxFps);
}

int32_t Menu::Run(std::unique_ptr<XProcess> process, bool renderEveryPass) {
    return Flow().Run(std::move(process), renderEveryPass);
}

void Menu::NamePrompt(uint32_t then) {
    // then is kept in afterName for ConfirmName. OK confirms through CCPM, and Cancel goes to the
    // profiles screen.
    MenuMessageText = "str.enteryourname";
    MenuMessageText2.clear();
    PendingProfileSlot = 0;
    afterName = then;
    pendingOk = FourCC("CCPM");
    pendingCancel = FourCC("PROF");
    LoadScene("menus/text_input2.txt", true);
}

void Menu::ConfirmName(uint32_t id) {
    // The name comes from the active text input when there is one, else from EnteredText, and is
    // trimmed.
    const std::string name =
        TrimName(ActiveTextInput != nullptr ? ActiveTextInput->entered : EnteredText);
    const bool fromProfiles = id == FourCC("CCPL");
    // Three outcomes follow: a new, free name is created; a taken name leads to the player-exists
    // screen; an empty name or a failed creation re-arms the input.
    if (!name.empty() && !ProfileNameExists(name)) {
        bool created = false;
        {
            // Told here, before any game the name leads on to.
            AskedSave save;
            created = Player::CreateProfile(PendingProfileSlot, name);
        }
        if (created) {
            // afterName is cleared before its id is replayed, so it runs only once.
            const uint32_t then = std::exchange(afterName, 0);
            if (fromProfiles) {
                Handle(this, FourCC("PROF"), 0);
            } else if (then != 0) {
                Handle(this, then, 0);
            } else {
                LoadScene(kMainMenuScreen, true);
            }
            return;
        }
        DebugLog("Menu: profile %d cannot take the name %s\n", PendingProfileSlot,
                 MessagePart(name).c_str());
    } else if (!name.empty()) {
        // On the player-exists screen OK leads back to the profiles.
        PendingProfileSlot = 0;
        pendingOk = FourCC("PROF");
        LoadScene("menus/player_exists.txt", true);
        return;
    }
    // The input screen stays, ready for another try.
    pendingOk = id;
    pendingCancel = FourCC("PROF");
}

void Menu::NewOrDeleteProfile(int slot) {
    // An empty slot opens the name input for that slot; a used slot asks before deleting.
    if (Player::GetProfileName(slot).empty()) {
        TextInputWidthLimit = kTextInputWidth;
        PendingProfileSlot = slot;
        pendingOk = FourCC("CCPL");
        pendingCancel = FourCC("PROF");
        LoadScene("menus/text_input.txt", true);
        return;
    }
    // The question's texts go on mui, and only a Yes answer deletes.
    UserInterface& question = EnsureLayer(mui);
    question.messageText = "str.doyouwantto";
    question.secondText = "str.deletethisprofile";
    const int32_t answer =
        Run(ModalProc::Create("menus/message4.txt", question.messageText, {.drawBeneath = false}),
            App.maxFps);
    if (answer != kResultYes) {
        return;
    }
    Player::DeleteProfile(slot);
    // The deleted profile may have been the current one, so the first selectable profile takes its
    // place; with none left, the name prompt opens.
    if (!SelectFirstProfile()) {
        NamePrompt();
    }
}

void Menu::OpenHelp() {
    std::string path = CurrentFolder();
    // Example: "C:\Game" becomes "C:/Game/help/help.htm" once the suffix below is added.
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    path += "/help/help.htm";
    // The window goes only once the document is on its way: a window minimised for a document
    // that never opens leaves the player before a bare desktop.
    if (OpenDocument(path)) {
        if (App.window != nullptr) {
            App.window->Minimise();
        }
        return;
    }
    Warn("Menu: the help %s could not be opened\n", path.c_str());
    // The path is shown as the notice's second line, so the player sees which file was not opened.
    UserInterface& notice = EnsureLayer(mui);
    notice.messageText = "str.helpnotopened";
    notice.secondText = path;
    Run(ModalProc::Create("menus/message1.txt", notice.messageText, {.drawBeneath = false}),
        App.maxFps);
}

void Menu::NewGame() {
    if (!HasNamedProfile()) {
        NamePrompt();
        return;
    }
    const std::string slot = std::to_string(CurrentPlayer->GetProfileNumber());
    // Profile 1 loses "1.pla", "1.sav" and "1_quick.sav" before its player is reset and saved
    // again.
    for (const char* suffix : {".pla", ".sav", "_quick.sav"}) {
        DeletePlayerFile(PlayerFilePath(slot + suffix));
    }
    CurrentPlayer->Reset();
    CurrentPlayer->Save();
    PlayWarpIn();
    StartLevel(kFirstLevel);
}

void Menu::ContinueGame() {
    const std::string path = SaveGamePath(false);
    std::string failure;
    // The save game is loaded in Resume mode. On failure the player is told whether it was missing
    // or damaged, and play goes on from the start of the last location.
    if (!GameLevel->LoadGameState(path, &failure, Level::Restore::Resume)) {
        Warn("Menu: the save game %s was not loaded: %s\n", path.c_str(), failure.c_str());
        // The profile holds the progress: Continue goes on from the start of the last location
        // rather than leave the player at a question that does nothing.
        std::string text;
        const bool missing = ReadPlayerFile(path, text) == FileRead::Missing;
        const std::string location = LastLocationFile();
        ShowMessageBox(App.window,
                       std::string(missing ? "There is no saved game to continue."
                                           : "Your saved game is damaged and cannot be read.") +
                           (location.empty()
                                ? "\nThe game starts from the beginning; what you have found "
                                  "stays yours."
                                : "\nThe game goes on at the start of the place where you last "
                                  "were; what you have found stays yours."),
                       "Continue", MessageBoxButtons::Ok, MessageBoxIcon::Information);
        // What the profile recorded on the cursor is the player's too; on the cursor before the
        // scene loads, its save game records it.
        const std::string held = CurrentPlayer != nullptr ? CurrentPlayer->GetHeldItem() : "";
        if (!held.empty() && GameLevel->levelSystem != nullptr) {
            // The item is held only when its name passes IsSafeItemName and
            // "gfx/objects/<item>.ani" exists; otherwise it is logged and dropped.
            if (IsSafeItemName(held) && Files.Exists("gfx/objects/" + held + ".ani")) {
                GameLevel->levelSystem->HoldItem(held);
            } else {
                Warn("Profile %d.pla: the held item %s has no picture and is dropped\n",
                         CurrentPlayer->GetProfileNumber(), MessagePart(held).c_str());
            }
        }
        GameLevel->LoadLocation(location.empty() ? kFirstLevel : location);
    }
    // The game runs either from the loaded save game or from the fallback location.
    OnGameEnded(RunGame());
}

void Menu::LoadAndRun(const std::string& saveName) {
    std::string failure;
    // A failed load is only logged, and the game is not run.
    if (!GameLevel->LoadGameState(saveName, &failure)) {
        Warn("Menu: the save game %s was not loaded: %s\n", saveName.c_str(), failure.c_str());
        return;
    }
    OnGameEnded(RunGame());
}
