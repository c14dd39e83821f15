#include "engine/Config.h"

#include "engine/Log.h"
#include "engine/Parcon.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Each setting a file may hold, by name, with what reads its values (the cursor on its name).
using SettingReaders = std::map<std::string_view, std::function<void(ParconCursor&)>>;

// Reads every top-level list of the file whose name is a setting's. Top-level values are not
// settings; an unnamed or empty list has an empty name and matches nothing; a setting given twice
// is read twice, the last one holding. The files are the game's own, named by start-up: the
// configuration lies one folder above the game folder. A file in which not one of the names is
// found is damaged: the game goes on with what it has, and says so.
void ReadSettings(const std::string& fileName, const SettingReaders& settings) {
    Parcon parser;
    parser.OpenFile(fileName, true, NameOrigin::Game);
    ParconCursor top = parser.RootCursor();
    bool known = false;
    while (top.Next()) {
        if (const std::optional<ParconList> list = top.GetList()) {
            ParconCursor setting(list, 0);
            const std::string name = setting.GetListName();
            if (const auto found = settings.find(name); found != settings.end()) {
                known = true;
                found->second(setting);
            }
        }
    }
    if (!known) {
        Warn("%s holds none of its settings: it is left as it was\n", fileName.c_str());
    }
}

bool NextBool(ParconCursor& setting) {
    return setting.NextInt(true, 0) != 0;
}

} // namespace

void ReadVersionFile(Application& app, const std::string& fileName) {
    const SettingReaders settings = {
        {"version_info",
         [&app](ParconCursor& setting) {
             app.versionInfo[0] = setting.NextString(true, "");
             app.versionInfo[1] = setting.NextString(true, "");
         }},
        {"main_number",
         [&app](ParconCursor& setting) { app.mainNumber = setting.NextString(true, ""); }},
    };
    ReadSettings(fileName, settings);
}

void ReadConfigFile(Application& app, const std::string& fileName, PriorityClass& priority) {
    // A switch: an integer, on unless 0.
    const auto flag = [](bool& on) {
        return [&on](ParconCursor& setting) { on = NextBool(setting); };
    };
    const auto number = [](float& value) {
        return [&value](ParconCursor& setting) { value = setting.NextFloat(true, 0.0f); };
    };
    const SettingReaders settings = {
        {"full_screen", flag(app.fullScreen)},
        {"show_fps", flag(app.showFps)},
        {"priority",
         [&priority](ParconCursor& setting) {
             // Without a value the cursor stays on the name, which is neither class.
             setting.Next();
             const std::string value = setting.GetString("");
             if (value == "normal") {
                 priority = PriorityClass::Normal;
             } else if (value == "idle") {
                 priority = PriorityClass::Idle;
             }
         }},
        {"texture_filtering", flag(app.textureFiltering)},
        {"dev_mode", flag(DevMode)},
        {"create_log", flag(LogEnabled)},
        {"tutorials", flag(app.tutorials)},
        {"auto_min_fps_up", number(app.autoMinFpsUp)},
        {"auto_min_fps_down", number(app.autoMinFpsDown)},
        {"auto_fps_time_switch", number(app.autoFpsTimeSwitch)},
        {"bit16", flag(app.bit16)},
        {"maxfps", flag(app.maxFps)},
        // A number, on unless 0.
        {"triple_buffering",
         [&app](ParconCursor& setting) {
             app.tripleBuffering = setting.NextFloat(true, 0.0f) != 0.0f;
         }},
        {"render_fonts", flag(app.renderFonts)},
        {"local_data_dir", flag(app.localDataDir)},
        {"start_from_level",
         [&app](ParconCursor& setting) { app.startFromLevel = setting.NextString(true, ""); }},
    };
    ReadSettings(fileName, settings);
}
