/*
 * Keeps the full-screen flag and the music and sound volumes in "settings.dat" as three
 * white-space separated words: "0" or "1", then two fractions from 0 to 1. LoadSettings starts
 * from the live window and sound-manager state and replaces each value that parses on its own. It
 * then stores them in GameSettings and hands the volumes to the sound manager as whole
 * percentages. SaveSettings writes the same three values in the same order. FullScreenAtStart
 * reads only the first word.
 */
#include "world/GameSettings.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "media/SoundManager.h"
#include "world/PlayerFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

// Filled by LoadSettings; SaveSettings writes what it holds.
UserSettings GameSettings;

namespace {

constexpr const char* kSettingsFile = "settings.dat";

// The first `count` white-space separated words of the text (fewer when it has fewer).
template <std::size_t count>
std::array<std::optional<std::string_view>, count> Words(std::string_view text) {
    std::array<std::optional<std::string_view>, count> words;
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t start = text.find_first_not_of(" \t\r\n", at);
        if (start == std::string_view::npos) {
            break;
        }
        // The last word may have no white space after it; npos then becomes the text's end. For "1
        // 0.5" with three words asked for, this gives "1", "0.5" and an empty third slot.
        const std::size_t end = std::min(text.find_first_of(" \t\r\n", start), text.size());
        words[i] = text.substr(start, end - start);
        at = end;
    }
    return words;
}

// Only the exact words "0" and "1" count; "true", "01" or a missing word give nothing.
std::optional<bool> ParseBool(std::optional<std::string_view> word) {
    if (word == "0") {
        return false;
    }
    if (word == "1") {
        return true;
    }
    return std::nullopt;
}

std::optional<float> ParseVolume(std::optional<std::string_view> word) {
    if (!word) {
        return std::nullopt;
    }
    float value = 0.0f;
    const auto [end, error] = std::from_chars(word->data(), word->data() + word->size(), value);
    // The whole word must parse and be finite, so "0.5x", "nan" and "inf" fail. A parsed value is
    // clamped, so "1.7" becomes 1.
    if (error != std::errc() || end != word->data() + word->size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return std::clamp(value, 0.0f, 1.0f);
}

// "settings.dat" when it is there, else nothing.
std::optional<std::string> ReadSettings() {
    std::string text;
    // Any result other than Read, whether the file is missing or unreadable, counts as no file.
    if (ReadPlayerFile(PlayerFilePath(kSettingsFile), text) != FileRead::Read) {
        return std::nullopt;
    }
    return text;
}

} // namespace

bool SaveSettings() {
    std::string text;
    text += GameSettings.fullScreen ? "1\n" : "0\n";
    text += FormatFloat(GameSettings.musicVolume) + "\n";
    text += FormatFloat(GameSettings.soundVolume) + "\n";
    return WritePlayerFile(PlayerFilePath(kSettingsFile), text);
}

void LoadSettings() {
    bool fullScreen = App.fullScreen;
    // The sound manager keeps percentages; 80 becomes 0.8.
    float music = static_cast<float>(Sounds.GetStreamVolume()) / 100.0f;
    float sound = static_cast<float>(Sounds.GetSampleVolume()) / 100.0f;
    if (const std::optional<std::string> text = ReadSettings()) {
        const auto words = Words<3>(*text);
        const std::optional<bool> readFullScreen = ParseBool(words[0]);
        const std::optional<float> readMusic = ParseVolume(words[1]);
        const std::optional<float> readSound = ParseVolume(words[2]);
        // One warning covers any number of bad values; each bad one keeps its live value alone.
        if (!readFullScreen || !readMusic || !readSound) {
            Warn("settings.dat: a value that is not one is taken from the live settings\n");
        }
        fullScreen = readFullScreen.value_or(fullScreen);
        music = readMusic.value_or(music);
        sound = readSound.value_or(sound);
    }
    GameSettings.fullScreen = fullScreen;
    GameSettings.musicVolume = music;
    GameSettings.soundVolume = sound;
    // The cast truncates, so a stored 0.555 sets 55.
    Sounds.SetStreamVolume(static_cast<int>(music * 100.0f));
    Sounds.SetSampleVolume(static_cast<int>(sound * 100.0f));
}

bool FullScreenAtStart(bool configured) {
    std::string lastPlayer;
    // A profile without "last.pla" starts full screen whatever the settings say; other read
    // results fall through to the settings.
    if (ReadPlayerFile(PlayerFilePath("last.pla"), lastPlayer) == FileRead::Missing) {
        return true;
    }
    if (const std::optional<std::string> text = ReadSettings()) {
        return ParseBool(Words<1>(*text)[0]).value_or(configured);
    }
    return configured;
}
