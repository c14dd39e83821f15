/*
 * Keeps the fixed array of profile slots, a pointer to the profile in use with its index, and the
 * index read back from "last.pla". LoadNames loads every slot without creating anything and then
 * reads "last.pla". SelectProfile and CreateProfile point CurrentPlayer at a slot, load it, and
 * write the chosen index to "last.pla". DeleteProfile removes a slot's save games before its
 * profile, reloads every slot and sets the current index back to -1, which is the value
 * SaveLastPlayer then writes.
 */
#include "engine/Exception.h"
#include "engine/Log.h"
#include "world/Player.h"
#include "world/PlayerFile.h"

// The five profile slots, the current profile and "last.pla".

std::array<Player, Player::kProfiles> PlayerProfiles;
Player* CurrentPlayer = nullptr;
int CurrentPlayerIndex = -1;
int LastPlayerIndex = -1;

namespace {

bool IsProfileSlot(int i) {
    return i >= 0 && i < Player::kProfiles;
}

} // namespace

void Player::LoadNames() {
    for (int i = 0; i < kProfiles; ++i) {
        // With create false, a slot without a file draws no random id and keeps an empty name,
        // which GetProfileName returns for it.
        PlayerProfiles[static_cast<std::size_t>(i)].Load(i, false);
    }
    LoadLastPlayer();
}

bool Player::SelectProfile(int i) {
    if (!IsProfileSlot(i)) {
        DebugLog("There is no profile %d to select\n", i);
        return false;
    }
    CurrentPlayer = &PlayerProfiles[static_cast<std::size_t>(i)];
    CurrentPlayer->Reset();
    // A missing file still draws a random id here, but Load reports false, so the slot is not
    // selected; a file whose name reads empty is refused the same way.
    if (!CurrentPlayer->Load(i, true) || CurrentPlayer->name.empty()) {
        return false;
    }
    CurrentPlayerIndex = i;
    SaveLastPlayer();
    return true;
}

bool Player::CreateProfile(int i, const std::string& profileName) {
    if (!IsProfileSlot(i)) {
        DebugLog("There is no profile slot %d\n", i);
        return false;
    }
    if (!IsValidProfileName(profileName)) {
        DebugLog("Profile name %s refused: it holds control characters\n",
                 MessagePart(profileName).c_str());
        return false;
    }
    Player* const previous = CurrentPlayer;
    Player& profile = PlayerProfiles[static_cast<std::size_t>(i)];
    CurrentPlayer = &profile;
    profile.Reset();
    profile.Load(i, true); // an existing file is read; a new profile draws its random id
    // Untouchable means the file could not be read, or is damaged and could not be copied aside;
    // saving the new name would write over it, so the previous current profile is put back.
    if (profile.fileCondition == FileCondition::Untouchable) {
        Warn("Profile %d not created: the damaged file in its slot could not be kept aside\n",
                 i);
        CurrentPlayer = previous;
        return false;
    }
    // The name is set after Load, because Load replaces the name with the one read from the file.
    profile.name = profileName;
    profile.Save();
    CurrentPlayerIndex = i;
    SaveLastPlayer();
    return true;
}

void Player::DeleteProfile(int i) {
    if (!IsProfileSlot(i)) {
        DebugLog("There is no profile %d to delete\n", i);
        return;
    }
    PlayerProfiles[static_cast<std::size_t>(i)].Reset();
    // The save games go first: a profile left without them is whole, while save games left
    // without their profile would be taken over by the next profile made in the slot.
    const std::string number = std::to_string(i);
    // Both are tried, whatever the first gave.
    const bool saveGameGone = DeletePlayerFile(PlayerFilePath(number + ".sav"));
    const bool quickSaveGone = DeletePlayerFile(PlayerFilePath(number + "_quick.sav"));
    const bool saveGamesGone = saveGameGone && quickSaveGone;
    if (saveGamesGone) {
        DeletePlayerFile(PlayerFilePath(number + ".pla"));
    } else {
        Warn("Profile %d kept: its save games could not be deleted\n", i);
    }
    CurrentPlayer = nullptr;
    // Every slot is read again from disk, so a slot whose save games could not be deleted comes
    // back as it stands. This also reads "last.pla" again.
    LoadNames();
    CurrentPlayerIndex = -1;
}

std::string Player::GetProfileName(int i) {
    return IsProfileSlot(i) ? PlayerProfiles[static_cast<std::size_t>(i)].name : std::string();
}

int Player::GetLastPlayerIndex() {
    return LastPlayerIndex;
}

void SaveLastPlayer() {
    // With no profile chosen this writes "-1", which LoadLastPlayer rejects as no slot.
    WritePlayerFile(PlayerFilePath("last.pla"), std::to_string(CurrentPlayerIndex));
}

void LoadLastPlayer() {
    LastPlayerIndex = -1;
    std::string text;
    if (ReadPlayerFile(PlayerFilePath("last.pla"), text) != FileRead::Read) {
        return;
    }
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return;
    }
    // When the number runs to the end of the text, end is npos and substr stops at the end: " 3"
    // gives first 1 and reads "3".
    const std::size_t end = text.find_first_of(" \t\r\n", first);
    const std::optional<int32_t> index =
        ParseInt32(std::string_view(text).substr(first, end - first));
    if (index && IsProfileSlot(*index)) {
        LastPlayerIndex = *index;
    } else {
        DebugLog("last.pla names no profile\n");
    }
}
