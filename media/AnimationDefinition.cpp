/*
 * Reads an animation file's top-level lists into an AnimationDefinition: a default sheet, then
 * empty, file-based and sheet-cut animations, each appended as a record and then given its name in
 * nameIndex. AnimationDefinition::Read runs an AnimationReader over a fresh definition; if reading
 * throws, it releases the texture of every frame built so far and rethrows, so a failed read keeps
 * no texture. A second reader fills an AnimationSoundDefinition from a sound companion file,
 * mapping animation names to sound sets. SoundCompanionName derives that file's name from the
 * animation file's name.
 */
#include "media/AnimationDefinition.h"

#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Parcon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

// The image and the cell size that a "framedAnim" cuts its frames from.
struct Sheet {
    std::string file;
    float frameWidth = 0.0f;
    float frameHeight = 0.0f;
};

// Cells along one side of the sheet; 0 when the sheet cannot be divided (no image, a cell of
// less than a pixel or of no number, a cell larger than the image).
int64_t Cells(int32_t imagePixels, float cellPixels) {
    // !(cellPixels >= 1.0f) also rejects NaN, since every comparison with NaN is false. Infinity
    // passes that test, so isfinite catches it.
    if (imagePixels <= 0 || !(cellPixels >= 1.0f) || !std::isfinite(cellPixels)) {
        return 0;
    }
    // Truncates toward zero: a 100-pixel image with 32-pixel cells gives 3 cells, and the last 4
    // pixels are never used.
    return static_cast<int64_t>(static_cast<float>(imagePixels) / cellPixels);
}

// A size as given, or 0 when it is no size (not a number, infinite, negative).
float Pixels(float size) {
    // NaN fails isfinite, so it also becomes 0.
    return std::isfinite(size) && size > 0.0f ? size : 0.0f;
}

// Reads one ".ani" file into a definition. Frames that are made hold their textures; if the
// reading throws, the definition gives them back.
class AnimationReader {
public:
    AnimationReader(const std::string& fileName, AnimationDefinition& definition)
        : fileName(fileName), definition(definition) {}

    void Read() {
        Parcon parser;
        parser.OpenFile(fileName, true);
        const DataNamesFrom names(fileName);
        ParconCursor root = parser.RootCursor();
        // Top-level entries that are not lists are skipped, and so are lists of any other name.
        while (root.Next()) {
            const std::optional<ParconList> list = root.GetList();
            if (!list) {
                continue;
            }
            ParconCursor cursor(list, 0);
            const std::string kind = cursor.GetListName();
            if (kind == "defaultFile") {
                // Only framedAnim lists read after this one see it, because ReadFramedAnim copies
                // defaultSheet when it reads each list. A later defaultFile replaces this one for
                // the lists that follow it.
                defaultSheet.file = cursor.NextString(true, "");
                defaultSheet.frameWidth = cursor.NextFloat(true, 0.0f);
                defaultSheet.frameHeight = cursor.NextFloat(true, 0.0f);
            } else if (kind == "emptyAnim") {
                const std::string name = cursor.NextString(true, "");
                // The record has no frames. It is named at once, because nothing more is read for
                // it.
                definition.records.emplace_back();
                Name(name);
            } else if (kind == "fileAnim") {
                ReadFileAnim(cursor);
            } else if (kind == "framedAnim") {
                ReadFramedAnim(cursor);
            }
        }
        // Whatever names an animation of this file would show nothing.
        if (definition.records.empty()) {
            throw Exception("%s defines no animation", MessagePart(fileName).c_str());
        }
    }

private:
    // The last animation is read whole: its name now finds it.
    void Name(const std::string& name) {
        // Name uses records.size() - 1, so it must run after the record is appended and before any
        // other is. A repeated name is overwritten and finds the later animation.
        definition.nameIndex[name] = static_cast<int>(definition.records.size() - 1);
    }

    void ReadFileAnim(ParconCursor cursor) {
        const std::string name = cursor.NextString(true, "");
        // Built in place, so that a throw half-way leaves its frames where their textures are
        // given back.
        AnimationRecord& record = definition.records.emplace_back();
        while (cursor.Next()) {
            const std::optional<ParconList> item = cursor.GetList();
            if (!item) {
                continue;
            }
            ParconCursor field(item, 0);
            const std::string kind = field.GetListName();
            if (kind == "fps") {
                // A later fps list overrides an earlier one.
                record.fps = field.NextFloat(true, 0.0f);
            } else if (kind == "frame") {
                AnimationFrame& frame = record.frames.emplace_back();
                // Each frame names its own image, so the frames of one fileAnim may come from
                // different images.
                const std::string image = field.NextString(true, "");
                std::array<float, 6> numbers{};
                for (float& number : numbers) {
                    number = field.NextFloat(true, 0.0f);
                }
                RequireFinite(numbers);
                CutFrame(frame, image, numbers);
            }
        }
        Name(name);
    }

    void ReadFramedAnim(ParconCursor cursor) {
        const std::string name = cursor.NextString(true, "");
        // This copies the default sheet as it stands now. When a value follows the name, the
        // animation's own file and cell sizes replace all three fields.
        Sheet sheet = defaultSheet;
        if (cursor.HasNextValue()) {
            sheet.file = cursor.NextString(true, "");
            sheet.frameWidth = cursor.NextFloat(true, 0.0f);
            sheet.frameHeight = cursor.NextFloat(true, 0.0f);
        }
        AnimationRecord& record = definition.records.emplace_back();
        bool shifted = false;
        float shiftX = 0.0f;
        float shiftY = 0.0f;
        // reported is reset for each animation, so each framedAnim with an unusable sheet logs at
        // most one warning.
        reported = false;
        while (cursor.Next()) {
            const std::optional<ParconList> item = cursor.GetList();
            if (!item) {
                continue;
            }
            ParconCursor field(item, 0);
            const std::string kind = field.GetListName();
            if (kind == "fps") {
                record.fps = field.NextFloat(true, 0.0f);
            } else if (kind == "frames") {
                // A frames list can mix two kinds of entry. A nested list is an explicit rectangle
                // on the sheet's image; a plain value is a cell number.
                while (field.Next()) {
                    if (const std::optional<ParconList> rectangle = field.GetList()) {
                        AnimationFrame& frame = record.frames.emplace_back();
                        const std::array<float, 6> numbers = RectangleNumbers(*rectangle);
                        RequireFinite(numbers);
                        CutFrame(frame, sheet.file, numbers);
                    } else {
                        AnimationFrame& frame = record.frames.emplace_back();
                        CutCell(frame, name, sheet, field.GetInt(0));
                    }
                }
            } else if (kind == "shift") {
                shifted = true;
                shiftX = field.NextFloat(true, 0.0f);
                shiftY = field.NextFloat(true, 0.0f);
            }
        }
        // shift is applied after every frame is read, so it takes effect wherever it stands in the
        // list. It replaces both the cell-centre pivots from CutCell and the pivots of explicit
        // rectangles.
        if (shifted) {
            for (AnimationFrame& frame : record.frames) {
                frame.pivotX = shiftX;
                frame.pivotY = shiftY;
            }
        }
        Name(name);
    }

    // A frame beyond the floats or of no number would be drawn nowhere.
    void RequireFinite(const std::array<float, 6>& numbers) const {
        if (!std::all_of(numbers.begin(), numbers.end(),
                         [](float number) { return std::isfinite(number); })) {
            throw Exception("A frame that is not a finite number in %s",
                            MessagePart(fileName).c_str());
        }
    }

    // x, y, w, h, pivotX, pivotY: six numbers, all of them data, the list's first element
    // included (an unnamed list's elements after its placeholder).
    static std::array<float, 6> RectangleNumbers(const ParconList& list) {
        ParconCursor field(&list, 0);
        const ParconNode* const first = field.Current();
        const bool unnamed =
            first != nullptr && first->kind == ParconNode::kValue && !first->hasText;
        std::array<float, 6> numbers{};
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            // For a named list whose first element is 10, x = 10 comes from the current node and
            // the other five numbers come from the elements after it.
            numbers[i] = i == 0 && !unnamed ? field.GetFloat(0.0f) : field.NextFloat(true, 0.0f);
        }
        return numbers;
    }

    // A frame of the rectangle (x, y, w, h) of an image, with its pivot.
    static void CutFrame(AnimationFrame& frame, const std::string& image,
                         const std::array<float, 6>& numbers) {
        const auto [x, y, w, h, pivotX, pivotY] = numbers;
        frame.pivotX = pivotX;
        frame.pivotY = pivotY;
        frame.width = w;
        frame.height = h;
        // On any failure the handle is released and the UVs are left untouched. Width, height and
        // pivot are already set, so the untextured frame still has a size.
        if (image.empty() || !TextureManager::Load(frame.texture, image) ||
            frame.texture.entry->width <= 0 || frame.texture.entry->height <= 0) {
            frame.texture.Release();
            return; // untextured
        }
        const auto imageWidth = static_cast<float>(frame.texture.entry->width);
        const auto imageHeight = static_cast<float>(frame.texture.entry->height);
        // UVs are the rectangle divided by the image size: x = 32 and w = 16 on a 128-pixel-wide
        // image give uLeft 0.25 and uRight 0.375.
        frame.uLeft = x / imageWidth;
        frame.vTop = y / imageHeight;
        frame.uRight = (x + w) / imageWidth;
        frame.vBottom = (y + h) / imageHeight;
    }

    // Cell n of the sheet: columns across, rows down, pivot at the cell's centre.
    void CutCell(AnimationFrame& frame, const std::string& animation, const Sheet& sheet,
                 int32_t cell) {
        // These values hold only when the cell is found. The failure path below recomputes them
        // through Pixels, so a NaN or negative cell size becomes 0.
        frame.width = sheet.frameWidth;
        frame.height = sheet.frameHeight;
        frame.pivotX = sheet.frameWidth * 0.5f;
        frame.pivotY = sheet.frameHeight * 0.5f;
        if (!sheet.file.empty()) {
            // The load result is not checked here; frame.texture.valid decides below.
            TextureManager::Load(frame.texture, sheet.file);
        }
        const int32_t imageWidth = frame.texture.valid ? frame.texture.entry->width : 0;
        const int32_t imageHeight = frame.texture.valid ? frame.texture.entry->height : 0;
        const int64_t columns = Cells(imageWidth, sheet.frameWidth);
        const int64_t rows = Cells(imageHeight, sheet.frameHeight);
        // columns * rows is computed in 64 bits, so a large sheet with tiny cells cannot overflow
        // before the comparison with cell.
        if (columns == 0 || rows == 0 || cell < 0 || cell >= columns * rows) {
            // The sheet cannot give this frame: it draws untextured.
            if (!reported) {
                Warn("%s: animation %s: the sheet \"%s\" (%dx%d) has no cell %d of %gx%g; "
                     "drawn untextured\n",
                     fileName.c_str(), animation.c_str(), sheet.file.c_str(), imageWidth,
                     imageHeight, cell, static_cast<double>(sheet.frameWidth),
                     static_cast<double>(sheet.frameHeight));
                reported = true;
            }
            frame.texture.Release();
            frame.width = Pixels(sheet.frameWidth);
            frame.height = Pixels(sheet.frameHeight);
            frame.pivotX = frame.width * 0.5f;
            frame.pivotY = frame.height * 0.5f;
            return;
        }
        // Example: a 256x128 sheet with 64x64 cells has columns 4 and rows 2. Cell 5 is column 1,
        // row 1, which gives uLeft 0.25, vTop 0.5, uRight 0.5 and vBottom 1.0.
        const float cellU = sheet.frameWidth / static_cast<float>(imageWidth);
        const float cellV = sheet.frameHeight / static_cast<float>(imageHeight);
        frame.uLeft = static_cast<float>(cell % columns) * cellU;
        frame.vTop = static_cast<float>(cell / columns) * cellV;
        frame.uRight = frame.uLeft + cellU;
        frame.vBottom = frame.vTop + cellV;
    }

    // This is a reference to the caller's string, so the reader must not outlive it. Read uses the
    // reader only as a temporary.
    const std::string& fileName;
    AnimationDefinition& definition;
    // It starts with no file and 0 cell sizes. A framedAnim read before any defaultFile, with no
    // sheet of its own, therefore has no cells and takes CutCell's untextured path.
    Sheet defaultSheet;
    bool reported = false; // the current animation's sheet trouble is in the log
};

} // namespace

std::unique_ptr<AnimationDefinition> AnimationDefinition::Read(const std::string& fileName) {
    auto definition = std::make_unique<AnimationDefinition>();
    try {
        AnimationReader(fileName, *definition).Read();
    } catch (...) {
        definition->ReleaseTextures();
        // The bare rethrow keeps the original exception type. The partly built definition is then
        // freed by its unique_ptr.
        throw;
    }
    return definition;
}

void AnimationDefinition::ReleaseTextures() {
    for (AnimationRecord& record : records) {
        for (AnimationFrame& frame : record.frames) {
            frame.texture.Release();
        }
    }
}

std::unique_ptr<AnimationSoundDefinition>
AnimationSoundDefinition::Read(const std::string& fileName) {
    auto definition = std::make_unique<AnimationSoundDefinition>();
    Parcon parser;
    parser.OpenFile(fileName, true);
    const DataNamesFrom names(fileName);
    ParconCursor root = parser.RootCursor();
    while (root.Next()) {
        const std::optional<ParconList> list = root.GetList();
        if (!list) {
            continue;
        }
        ParconCursor cursor(list, 0);
        if (cursor.GetListName() != "sound") {
            continue;
        }
        // The index is taken before the append, so it equals the new set's position in sets.
        const int index = static_cast<int>(definition->sets.size());
        SoundSet& set = *definition->sets.emplace_back(std::make_unique<SoundSet>());
        while (cursor.Next()) {
            const std::optional<ParconList> item = cursor.GetList();
            if (!item) {
                continue;
            }
            ParconCursor field(item, 0);
            const std::string kind = field.GetListName();
            if (kind == "anims") {
                while (field.Next()) {
                    if (!field.GetList()) {
                        // Each plain name in anims maps to this set. A name that also appears in a
                        // later sound list is remapped to that later set. Nested lists inside
                        // anims are ignored.
                        definition->nameIndex[field.GetString("")] = index;
                    }
                }
            } else if (kind == "files") {
                while (field.Next()) {
                    if (const std::optional<ParconList> entry = field.GetList()) {
                        // The entry's first word says nothing.
                        ParconCursor sample(entry, 0);
                        const std::string file = sample.NextString(true, "");
                        const int weight = sample.NextInt(true, 0);
                        const bool exclusive = sample.NextInt(false, 0) != 0;
                        set.AddSound(file, weight, exclusive);
                    } else {
                        // A bare file name gets weight 1 and is not exclusive. A nested entry
                        // gives the file, its weight and an optional exclusive flag.
                        set.AddSound(field.GetString(""), 1, false);
                    }
                }
            } else if (kind == "loop") {
                set.SetLoop(field.NextInt(true, 0) != 0);
            }
        }
    }
    return definition;
}

SoundSet* AnimationSoundDefinition::SetFor(std::string_view animation) const {
    const auto found = nameIndex.find(animation);
    // An unknown name gives null. So does an index outside sets.
    if (found == nameIndex.end() || found->second < 0 ||
        static_cast<std::size_t>(found->second) >= sets.size()) {
        return nullptr;
    }
    return sets[static_cast<std::size_t>(found->second)].get();
}

std::string SoundCompanionName(const std::string& aniName) {
    // Room for a dot and three letters at least.
    constexpr std::size_t kShortest = 4;
    if (aniName.size() < kShortest) {
        return {};
    }
    // The last three characters are replaced without being checked: "walk.ani" becomes "walk.snd",
    // and so does "walk.xyz". Names under four characters give an empty string, meaning no
    // companion.
    return aniName.substr(0, aniName.size() - 3) + "snd";
}
