// Every kind of file the game reads, one real file of each taken from the demo's own data,
// damaged each way in a copy of the game folder: the real program either refuses it with an
// error box naming it (and the file that named it), or goes on and warns of it on standard error,
// once, whatever the log setting. One test per kind, so that ctest runs the kinds side by side.

#include "engine/FileSystem.h"
#include "tests/game/ProgramRun.h"
#include "tests/support/TempFolder.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Names are compared with one separator: the data writes '\', the game often '/'.
std::string Slashed(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// The first match's group 1 in the text; empty when none.
std::string FirstMatch(const std::string& text, const std::string& pattern) {
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : std::string();
}

// What the game is started on, and how far: in its first location, or pressed on to a place.
struct Start {
    std::string level; // start_from_level; empty: the main menu
    std::string script;
    int endPass = 150;
};

// The demo's own game folder, copied; its files read as the game reads them (plain files first,
// then the pack), and the real files of each kind found from what its data names.
class GameCopy {
public:
    // The copy goes into the scratch folder, beside the runs' profiles and standard errors.
    explicit GameCopy(const std::string& scratch) : scratch(scratch), folder(scratch + "/game") {
        fs::copy(DEMO_GAME_FOLDER, folder, fs::copy_options::recursive);
        config = ReadFileBytes(folder + "/config.txt");
        files.SetDataFolder(folder + "/data");
        files.MountPack(folder + "/pack.boo");
    }

    // A run of the copy with the file at "where" (in the game folder) holding these bytes
    // instead; they are put back after it.
    struct Result {
        int status = -1;
        std::string error;  // standard error, with one separator
        std::string sounds; // what ORVEX_SOUNDS received
    };
    // With removed, the file is taken away for the run instead.
    Result Run(const Start& start, const std::string& where = "",
               const std::optional<std::string>& bytes = std::nullopt, bool removed = false) {
        const std::string path = folder + "/" + where;
        const std::optional<std::string> before = (bytes || removed) && fs::exists(path)
                                                      ? std::optional(ReadFileBytes(path))
                                                      : std::nullopt;
        if (removed) {
            fs::remove(path);
        } else if (bytes) {
            Write(path, *bytes);
        }
        // The start level, unless the configuration is what is damaged.
        if (!start.level.empty() && where != "config.txt") {
            Write(folder + "/config.txt", config + "(start_from_level \"" + start.level + "\")\n");
        }
        const std::string profile = scratch + "/profile";
        EXPECT_TRUE(MakeSessionProfile(profile + "/Saved Games/Vostrel Games/Orvex/"));
        ProgramRun run =
            ScriptedSession(folder, profile, "orvex-damaged-data", start.script, "", start.endPass);
        if (start.script.empty()) {
            run.environment["ORVEX_SCRIPT"] = std::nullopt;
        }
        run.environment["ORVEX_MESSAGE_BOX"] = "ok";
        run.environment["ORVEX_SOUNDS"] = scratch + "/sounds.txt";
        run.errorOutput = scratch + "/stderr.txt";
        Result result;
        result.status = RunProgram(run);
        result.error = Slashed(ReadFileBytes(run.errorOutput));
        result.sounds = fs::exists(scratch + "/sounds.txt") ? ReadFileBytes(scratch + "/sounds.txt")
                                                            : std::string();
        if (before) {
            Write(path, *before);
        } else if (bytes) {
            fs::remove(path);
        }
        Write(folder + "/config.txt", config);
        fs::remove_all(profile);
        fs::remove(scratch + "/sounds.txt");
        return result;
    }

    // A data file's bytes; fails the test when it cannot be read.
    std::string Bytes(const std::string& name) {
        const std::optional<std::vector<uint8_t>> bytes = files.ReadAll(name);
        EXPECT_TRUE(bytes.has_value()) << name;
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    // The first of the levels (sorted) whose text matches the pattern.
    std::string LevelWith(const std::string& pattern) {
        std::vector<std::string> levels;
        for (const auto& entry : fs::directory_iterator(folder + "/data/levels")) {
            if (entry.path().extension() == ".txt") {
                levels.push_back("levels/" + entry.path().filename().string());
            }
        }
        std::sort(levels.begin(), levels.end());
        for (const std::string& level : levels) {
            if (std::regex_search(Bytes(level), std::regex(pattern))) {
                return level;
            }
        }
        ADD_FAILURE() << "no level matches " << pattern;
        return {};
    }

    // The location with the first visit's dialogue: the place most kinds are met in.
    std::string Location() { return LevelWith(R"(\(Dialogue [^\n]*\(fileName )"); }

    // The file of the first sound set ("sound") or music ("music") that a run of the whole copy
    // in the location plays, told nothing of.
    std::string FirstHeard(const std::string& what) {
        const Result clean = Run(Start{Location(), "", 150});
        EXPECT_EQ(clean.status, 0);
        EXPECT_EQ(clean.error, "");
        const std::string& heard = clean.sounds;
        const std::string name = FirstMatch(heard, "(?:^|\n)[0-9]+ " + what + " ([^\n]+)");
        if (what == "music" || name.empty()) {
            return name;
        }
        return FirstMatch(Bytes("sounds.txt"), R"(\()" + name + R"( ([^ )]+))");
    }

    // The cut-scene of the first screen of "menus/" that shows one.
    std::string FirstVideo() {
        std::vector<std::string> screens;
        for (const auto& entry : fs::directory_iterator(folder + "/data/menus")) {
            screens.push_back("menus/" + entry.path().filename().string());
        }
        std::sort(screens.begin(), screens.end());
        for (const std::string& screen : screens) {
            if (fs::is_regular_file(folder + "/data/" + screen)) {
                const std::string video = FirstMatch(Bytes(screen), R"(\(aviFile ([^) ]+)\))");
                if (!video.empty()) {
                    return video;
                }
            }
        }
        return {};
    }

    // In the location, its first visit's pages clicked through, then the scene button that shows
    // the opening cut-scene clicked.
    Start AtTheVideo() {
        const std::string location = Location();
        std::smatch button;
        const std::string text = Bytes(location);
        EXPECT_TRUE(std::regex_search(
            text, button,
            std::regex(R"(\(SceneButton [^\n]*\(POSI \(position ([0-9]+) ([0-9]+)\)\))")));
        const std::string script = scratch + "/video.txt";
        std::ofstream(script) << "100 click 512 300\n150 click 512 300\n320 click 512 300\n"
                              << "360 click " << button[1] << " " << button[2] << "\n";
        return Start{location, script, 900};
    }

    const std::string scratch;
    const std::string folder;

private:
    static void Write(const std::string& path, const std::string& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    std::string config; // the copy's configuration as shipped
    FileSystem files;
};

// A way of damaging a file.
enum class Way {
    Empty,
    CutThird,
    CutTwoThirds,
    Random,
    NonFinite,
    DeepNesting,
    NameOutside,
    NameMissing,
    LevelPathOutside,
    LevelPathMissing,
    NotWhole,
    Removed
};

const char* WayName(Way way) {
    switch (way) {
    case Way::Empty:
        return "emptied";
    case Way::CutThird:
        return "cut at a third";
    case Way::CutTwoThirds:
        return "cut at two thirds";
    case Way::Random:
        return "random bytes";
    case Way::NonFinite:
        return "non-finite and huge numbers";
    case Way::DeepNesting:
        return "nested deep";
    case Way::NameOutside:
        return "naming a file outside the data";
    case Way::NameMissing:
        return "naming a file that does not exist";
    case Way::LevelPathOutside:
        return "its levelPath outside the data";
    case Way::LevelPathMissing:
        return "its levelPath a file that does not exist";
    case Way::NotWhole:
        return "its first number not whole";
    case Way::Removed:
        return "removed";
    }
    return "";
}

// A name the file gives of another file.
const char* const kFileName =
    R"(([A-Za-z0-9_]+[\\/][A-Za-z0-9_\\/.-]*\.(txt|ani|prt|png|jpg|wav|ogg|ogv)))";
const char* const kOutside = R"(..\..\..\etc\passwd)";

struct Damaged {
    std::string bytes;
    std::vector<std::string> told; // the names the player must be told of, besides the file
    bool removed = false;          // the file is not there at all
};

// The file's bytes damaged that way; none when the way does not fit them.
std::optional<Damaged> Damage(Way way, const std::string& bytes) {
    switch (way) {
    case Way::Empty:
        return Damaged{"", {}};
    case Way::CutThird:
        return Damaged{bytes.substr(0, bytes.size() / 3), {}};
    case Way::CutTwoThirds:
        return Damaged{bytes.substr(0, bytes.size() * 2 / 3), {}};
    case Way::Random: {
        std::mt19937 random(58);
        std::string noise(std::max<std::size_t>(bytes.size(), 256), '\0');
        for (char& c : noise) {
            c = static_cast<char>(random() & 0xFF);
        }
        return Damaged{noise, {}};
    }
    case Way::NonFinite: {
        // Every number of the file, in turn not a number, infinite, past the floats, infinite.
        static const char* const kWords[] = {"nan", "inf", "1e39", "-inf"};
        const std::regex number(R"((^|[\s(])-?[0-9]+(\.[0-9]+)?(?=[\s)]))");
        std::string out;
        std::size_t at = 0;
        int n = 0;
        for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), number);
             it != std::sregex_iterator(); ++it) {
            out += bytes.substr(at, static_cast<std::size_t>(it->position()) - at) + (*it)[1].str();
            out += kWords[n++ % 4];
            at = static_cast<std::size_t>(it->position() + it->length());
        }
        if (n == 0) {
            return std::nullopt;
        }
        return Damaged{out + bytes.substr(at), {}};
    }
    case Way::DeepNesting:
        return Damaged{std::string(100000, '(') + std::string(100000, ')') + "\n" + bytes, {}};
    case Way::LevelPathOutside:
    case Way::LevelPathMissing: {
        // The scene its save games would name.
        std::smatch match;
        if (!std::regex_search(bytes, match, std::regex(R"(\(levelPath ([^) ]+)\))"))) {
            return std::nullopt;
        }
        const std::string named =
            way == Way::LevelPathOutside ? std::string(kOutside) : "levels\\nowhere.txt";
        const std::size_t at = static_cast<std::size_t>(match.position(1));
        return Damaged{bytes.substr(0, at) + named + bytes.substr(at + match[1].length()),
                       {way == Way::LevelPathOutside ? std::string("etc/passwd") : Slashed(named)}};
    }
    case Way::NotWhole: {
        // The first number of the file, as "1e39": read by its longest start it would be 1.
        std::smatch match;
        if (!std::regex_search(bytes, match, std::regex(R"((^|\s)([0-9]+)(?=\s))"))) {
            return std::nullopt;
        }
        const std::size_t at = static_cast<std::size_t>(match.position(2));
        return Damaged{bytes.substr(0, at) + "1e39" + bytes.substr(at + match[2].length()),
                       {"1e39"}};
    }
    case Way::Removed:
        return Damaged{"", {}, true};
    case Way::NameOutside:
    case Way::NameMissing: {
        // The first name among the objects of a scene, where there are any.
        const std::size_t objects = bytes.find("(Objects");
        const std::size_t from = objects != std::string::npos ? objects : 0;
        std::smatch match;
        if (!std::regex_search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                               match, std::regex(kFileName))) {
            return std::nullopt;
        }
        const std::string named = match[1].str();
        std::string replaced = kOutside;
        if (way == Way::NameMissing) {
            const std::size_t stem = named.find_last_of("\\/") + 1;
            replaced = named.substr(0, stem) + "nowhere" + named.substr(named.rfind('.'));
        }
        const std::size_t at = from + static_cast<std::size_t>(match.position(1));
        return Damaged{bytes.substr(0, at) + replaced + bytes.substr(at + named.size()),
                       {way == Way::NameMissing ? Slashed(replaced) : std::string("etc/passwd")}};
    }
    }
    return std::nullopt;
}

enum class Told { Refused, Warned };

struct Row {
    Way way;
    Told told;
};

// One kind: the real file (its data name, or the game folder's own file when game is set), how
// the game is started to meet it, and what each way of damage gets.
struct Kind {
    const char* name;
    std::function<std::string(GameCopy&)> find;
    std::function<Start(GameCopy&)> start;
    std::vector<Row> rows;
    bool gameFile = false; // beside "data", not in it
};

std::ostream& operator<<(std::ostream& out, const Kind& kind) {
    return out << kind.name;
}

// Most kinds are met in the first visit of the location with a dialogue, entered at the start.
Start InLocation(GameCopy& game) {
    return Start{game.Location(), "", 150};
}

// Definition files in the bracketed notation that name other files: damaged every way, what
// each way gets in the order of Way.
std::vector<Row> DefinitionRows(Told empty, Told cutThird, Told cutTwoThirds, Told random,
                                Told nonFinite, Told nesting, Told outside, Told missing) {
    return {
        {Way::Empty, empty},         {Way::CutThird, cutThird},   {Way::CutTwoThirds, cutTwoThirds},
        {Way::Random, random},       {Way::NonFinite, nonFinite}, {Way::DeepNesting, nesting},
        {Way::NameOutside, outside}, {Way::NameMissing, missing}};
}

// Pictures, sounds, music, video, the pack: their bytes only.
std::vector<Row> ByteRows(Told told) {
    return {
        {Way::Empty, told}, {Way::CutThird, told}, {Way::CutTwoThirds, told}, {Way::Random, told}};
}

constexpr Told R = Told::Refused;
constexpr Told W = Told::Warned;

// The names the game gives itself, where the data names none: the fonts, the tables read at
// start-up, and the particles of a hidden thing's highlight ("showHighlightEffect" in the data).
const Kind kKinds[] = {
    {"Location", [](GameCopy& game) { return game.Location(); }, InLocation,
     [] {
         std::vector<Row> rows = DefinitionRows(R, R, R, R, R, W, R, R);
         rows.push_back({Way::LevelPathOutside, R});
         rows.push_back({Way::LevelPathMissing, R});
         return rows;
     }()},
    {"Dialogue",
     [](GameCopy& game) {
         return FirstMatch(game.Bytes(game.Location()),
                           R"(\(Dialogue [^\n]*\(fileName ([^) ]+)\))");
     },
     InLocation, DefinitionRows(R, R, R, R, R, W, R, R)},
    {"Animation",
     [](GameCopy& game) {
         return FirstMatch(game.Bytes(game.Location()), R"(\(Scenery [^\n]*\(file ([^) ]+)\))");
     },
     InLocation, DefinitionRows(R, R, R, R, R, W, R, W)},
    {"Particles", [](GameCopy&) { return std::string("gfx/fx/hiddenObject_hili.prt"); }, InLocation,
     DefinitionRows(W, W, W, W, W, W, R, R)},
    {"Font",
     [](GameCopy&) { return std::string("gfx/fonts/main.fnt"); },
     InLocation,
     {{Way::Empty, R},
      {Way::CutThird, W},
      {Way::CutTwoThirds, W},
      {Way::Random, R},
      {Way::NonFinite, R}}},
    {"StringTable",
     [](GameCopy&) { return std::string("strings-utf8.txt"); },
     InLocation,
     {{Way::Empty, R},
      {Way::CutThird, W},
      {Way::CutTwoThirds, W},
      {Way::Random, R},
      {Way::DeepNesting, W}}},
    {"SoundSets", [](GameCopy&) { return std::string("sounds.txt"); }, InLocation,
     DefinitionRows(R, W, R, R, W, W, R, R)},
    {"Configuration",
     [](GameCopy&) { return std::string("config.txt"); },
     [](GameCopy&) { return Start{}; },
     {{Way::Empty, W},
      {Way::CutThird, W},
      {Way::CutTwoThirds, W},
      {Way::Random, W},
      {Way::NonFinite, W},
      {Way::DeepNesting, W}},
     true},
    {"Version",
     [](GameCopy&) { return std::string("version.txt"); },
     InLocation,
     {{Way::Empty, W},
      {Way::CutThird, W},
      {Way::CutTwoThirds, W},
      {Way::Random, W},
      {Way::DeepNesting, W}},
     true},
    {"Board",
     [](GameCopy& game) {
         return FirstMatch(game.Bytes(game.LevelWith(R"(\(definition [^)]*boards)")),
                           R"(\(definition ([^) ]+)\))");
     },
     [](GameCopy& game) {
         return Start{game.LevelWith(R"(\(definition [^)]*boards)"), "", 150};
     },
     {{Way::Empty, R},
      {Way::CutThird, R},
      {Way::CutTwoThirds, R},
      {Way::Random, R},
      {Way::NonFinite, R},
      {Way::NotWhole, R}}},
    {"Gestures",
     [](GameCopy&) { return std::string("gestures.txt"); },
     InLocation,
     {{Way::Empty, W},
      {Way::CutThird, W},
      {Way::CutTwoThirds, W},
      {Way::Random, W},
      {Way::NonFinite, W},
      {Way::DeepNesting, W}}},
    {"Picture",
     [](GameCopy& game) {
         const std::string background =
             FirstMatch(game.Bytes(game.Location()), R"(\(Scenery [^\n]*\(file ([^) ]+)\))");
         return FirstMatch(game.Bytes(background), R"(\(frame ([^ )]+))");
     },
     InLocation, ByteRows(W)},
    {"Sound", [](GameCopy& game) { return game.FirstHeard("sound"); }, InLocation, ByteRows(W)},
    {"Music", [](GameCopy& game) { return game.FirstHeard("music"); }, InLocation, ByteRows(W)},
    {"Video", [](GameCopy& game) { return game.FirstVideo(); },
     [](GameCopy& game) { return game.AtTheVideo(); }, ByteRows(W)},
    {"Pack", [](GameCopy&) { return std::string("pack.boo"); }, InLocation,
     [] {
         std::vector<Row> rows = ByteRows(R);
         rows.push_back({Way::Removed, R});
         return rows;
     }(),
     true},
};

class DamagedGameData : public testing::TestWithParam<Kind> {
protected:
    void TearDown() override { ResetWorldGlobals(); }

    TempFolder folder;
};

// The lines of a text.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST_P(DamagedGameData, IsRefusedOrWarnedOfByName) {
    const Kind& kind = GetParam();
    GameCopy copy(folder.Path());
    const std::string file = kind.find(copy);
    ASSERT_FALSE(file.empty());
    const Start start = kind.start(copy);
    const std::string bytes =
        kind.gameFile ? ReadFileBytes(copy.folder + "/" + file) : copy.Bytes(file);
    // A file of the pack is damaged as a plain file of its name, which the game reads first.
    const std::string where = kind.gameFile ? file : "data/" + Slashed(file);
    for (const Row& r : kind.rows) {
        const std::optional<Damaged> damaged = Damage(r.way, bytes);
        if (!damaged) {
            ADD_FAILURE() << WayName(r.way) << " does not fit " << file;
            continue;
        }
        SCOPED_TRACE(std::string(WayName(r.way)) + ": " + file);
        const auto [status, error, sounds] =
            copy.Run(start, where, damaged->bytes, damaged->removed);
        std::vector<std::string> names = damaged->told;
        names.push_back(Slashed(file));
        const auto namesAll = [&names](const std::string& text) {
            return std::all_of(names.begin(), names.end(), [&text](const std::string& name) {
                return text.find(name) != std::string::npos;
            });
        };
        if (r.told == Told::Refused) {
            EXPECT_EQ(status, 1) << error;
            const std::size_t box = error.find("Error: ");
            EXPECT_TRUE(box != std::string::npos && namesAll(error.substr(box))) << error;
            if (r.way == Way::Removed && file == "pack.boo" && box != std::string::npos) {
                // Without the pack the box leads with it, not with the file it missed first.
                const std::string firstLine = error.substr(box, error.find('\n', box) - box);
                EXPECT_TRUE(firstLine.starts_with("Error: The pack ") &&
                            firstLine.find("pack.boo is missing") != std::string::npos)
                    << error;
            }
        } else {
            EXPECT_EQ(status, 0) << error;
            const std::vector<std::string> lines = Lines(error);
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), namesAll)) << error;
            // One line a damaged file, not one a frame.
            EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size())
                << error;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedGameData, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind>& kind) {
                             return std::string(kind.param.name);
                         });

} // namespace
