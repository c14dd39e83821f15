#include "engine/Config.h"

#include "engine/Log.h"
#include "engine/Parcon.h"

#include <set>
#include <string_view>

namespace {

// Calls read(name, cursor) for every top-level list of the file, the cursor on the list's name.
// Top-level values are not settings; an unnamed or empty list has an empty name and matches
// nothing. The files are the game's own, named by start-up: the configuration lies one folder
// above the game folder. A file in which not one of the names is found is damaged: the game goes
// on with what it has, and says so.
template <typename ReadSetting>
void ReadSettings(const std::string& fileName, const std::set<std::string_view>& names,
                  ReadSetting read) {
    Parcon parser;
    parser.OpenFile(fileName, true, NameOrigin::Game);
    ParconCursor top = parser.RootCursor();
    bool known = false;
    while (top.Next()) {
        if (const std::optional<ParconList> list = top.GetList()) {
            ParconCursor setting(list, 0);
            const std::string name = setting.GetListName();
            known = known || names.contains(name);
            read(name, setting);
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
    ReadSettings(fileName, {"version_info", "main_number"},
                 [&app](const std::string& name, ParconCursor& setting) {
                     if (name == "version_info") {
                         app.versionInfo[0] = setting.NextString(true, "");
                         app.versionInfo[1] = setting.NextString(true, "");
                     } else if (name == "main_number") {
                         app.mainNumber = setting.NextString(true, "");
                     }
                 });
}

void ReadConfigFile(Application& app, const std::string& fileName, PriorityClass& priority) {
    static const std::set<std::string_view> kSettings = {"full_screen",
                                                         "show_fps",
                                                         "priority",
                                                         "texture_filtering",
                                                         "dev_mode",
                                                         "create_log",
                                                         "tutorials",
                                                         "auto_min_fps_up",
                                                         "auto_min_fps_down",
                                                         "auto_fps_time_switch",
                                                         "bit16",
                                                         "maxfps",
                                                         "triple_buffering",
                                                         "render_fonts",
                                                         "local_data_dir",
                                                         "start_from_level"};
    ReadSettings(fileName, kSettings, [&](const std::string& name, ParconCursor& setting) {
        if (name == "full_screen") {
            app.fullScreen = NextBool(setting);
        } else if (name == "show_fps") {
            app.showFps = NextBool(setting);
        } else if (name == "priority") {
            // Without a value the cursor stays on the name, which is neither class.
            setting.Next();
            const std::string value = setting.GetString("");
            if (value == "normal") {
                priority = PriorityClass::Normal;
            } else if (value == "idle") {
                priority = PriorityClass::Idle;
            }
        } else if (name == "texture_filtering") {
            app.textureFiltering = NextBool(setting);
        } else if (name == "dev_mode") {
            DevMode = NextBool(setting);
        } else if (name == "create_log") {
            LogEnabled = NextBool(setting);
        } else if (name == "tutorials") {
            app.tutorials = NextBool(setting);
        } else if (name == "auto_min_fps_up") {
            app.autoMinFpsUp = setting.NextFloat(true, 0.0f);
        } else if (name == "auto_min_fps_down") {
            app.autoMinFpsDown = setting.NextFloat(true, 0.0f);
        } else if (name == "auto_fps_time_switch") {
            app.autoFpsTimeSwitch = setting.NextFloat(true, 0.0f);
        } else if (name == "bit16") {
            app.bit16 = NextBool(setting);
        } else if (name == "maxfps") {
            app.maxFps = NextBool(setting);
        } else if (name == "triple_buffering") {
            app.tripleBuffering = setting.NextFloat(true, 0.0f) != 0.0f;
        } else if (name == "render_fonts") {
            app.renderFonts = NextBool(setting);
        } else if (name == "local_data_dir") {
            app.localDataDir = NextBool(setting);
        } else if (name == "start_from_level") {
            app.startFromLevel = setting.NextString(true, "");
        }
    });
}
