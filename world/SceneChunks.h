#pragma once

class Object;
class PositionChunk;
class RenderChunk;

// The chunks the scene objects' effects reach most: an object's 'POSI' and first 'SPRT' chunk;
// null when it has none.
namespace SceneChunks {

PositionChunk* Position(Object& object);
RenderChunk* Sprite(Object& object);

} // namespace SceneChunks
