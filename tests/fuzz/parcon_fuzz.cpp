// Feeds arbitrary bytes to the definition-file parser and walks the whole tree through every
// getter of the cursor; only our own Exception may come out.
#include "engine/Exception.h"
#include "engine/Log.h"
#include "engine/Parcon.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The lists of an input at whose end a required read is made.
constexpr int kThrowingLists = 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    Parcon parser;
    parser.ParseStream("fuzz.txt", input);

    std::vector<ParconCursor> pending{parser.RootCursor()};
    int lists = 0;
    while (!pending.empty()) {
        ParconCursor cursor = pending.back();
        pending.pop_back();
        cursor.GetListName();
        do {
            cursor.GetString("");
            cursor.GetInt(0);
            cursor.GetFloat(0);
            cursor.HasNextValue();
            if (const std::optional<ParconList> list = cursor.GetList()) {
                pending.emplace_back(list, 0);
            }
        } while (cursor.Next());

        // At the end of the list: optional reads give the default, a required one throws. The
        // required reads share their throw, which costs far more than reading a list: it is
        // made at the end of the first lists of an input only, each list's turn of the three
        // getters.
        ParconCursor end = cursor;
        end.NextString(false, "");
        end.NextInt(false, 0);
        end.NextFloat(false, 0);
        try {
            switch (lists < kThrowingLists ? lists % 3 : -1) {
            case 0:
                end.NextString(true, "");
                break;
            case 1:
                end.NextInt(true, 0);
                break;
            case 2:
                end.NextFloat(true, 0);
                break;
            default:
                break;
            }
        } catch (const Exception&) {
        }
        ++lists;

        // Read the list again from its name with the stepping getters, to its end.
        ParconCursor again(cursor.List(), 0);
        for (int step = 0; again.HasNext(); ++step) {
            switch (step % 3) {
            case 0:
                again.NextString(true, "");
                break;
            case 1:
                again.NextInt(false, 0);
                break;
            default:
                again.NextFloat(true, 0);
                break;
            }
        }
    }
    // Each input's warnings are new: told ones kept would grow without end.
    ForgetWarnings();
    return 0;
}
