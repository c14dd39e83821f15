/*
 * Fetches an object's first 'POSI' and 'SPRT' chunks by their codes and casts them to their chunk
 * types, giving null when either is missing or of another type.
 */
#include "world/SceneChunks.h"

#include "engine/FourCC.h"
#include "engine/Object.h"
#include "engine/PositionSystem.h"
#include "media/RenderChunk.h"

namespace SceneChunks {

PositionChunk* Position(Object& object) {
    return dynamic_cast<PositionChunk*>(object.GetChunk(FourCC("POSI"), 0));
}

RenderChunk* Sprite(Object& object) {
    return dynamic_cast<RenderChunk*>(object.GetChunk(FourCC("SPRT"), 0));
}

} // namespace SceneChunks
