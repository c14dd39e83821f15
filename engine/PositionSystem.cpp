/*
 * Reads an object's position and rotation from a definition section and writes them back as
 * definition text, and records the values read as the initial ones. Init walks the section's lists
 * and takes the "position" and "rotation" lists. PositionSystem only makes these chunks, setting
 * itself as their system, and keeps none of them.
 */
#include "engine/PositionSystem.h"

#include "engine/Exception.h"
#include "engine/FourCC.h"
#include "engine/Parcon.h"

#include <cmath>
#include <memory>
#include <ostream>

void PositionChunk::Init(const ParconCursor& cursor) {
    ParconCursor element = cursor;
    while (element.Next()) {
        const std::optional<ParconList> list = element.GetList();
        if (!list) {
            continue;
        }
        ParconCursor key(list, 0);
        const std::string name = key.GetListName();
        if (name == "position") {
            x = key.NextFloat(true, 0.0f);
            y = key.NextFloat(true, 0.0f);
            // An infinite or undefined place would make the thing vanish without a word.
            if (!std::isfinite(x) || !std::isfinite(y)) {
                throw Exception("A position that is not a finite number in %s",
                                MessagePart(list->FileName()).c_str());
            }
        } else if (name == "rotation") {
            rotation = key.NextFloat(true, 0.0f);
            initialRotation = rotation;
        }
    }
    // This runs after the loop, so initialX and initialY match x and y even when the section has
    // no "position" list.
    initialX = x;
    initialY = y;
}

bool PositionChunk::Write(std::ostream& out) const {
    out << "(position " << x << " " << y << ") ";
    // A zero rotation is left out, and a new chunk that reads this text back keeps its default of
    // 0.
    if (rotation != 0.0f) {
        out << "(rotation " << rotation << ") ";
    }
    return true;
}

PositionSystem::PositionSystem(ObjectsManager* owner) : System(owner, FourCC("POSI")) {}

SystemChunk* PositionSystem::CreateChunk(uint32_t) {
    auto chunk = std::make_unique<PositionChunk>();
    chunk->system = this;
    return chunk.release();
}
