#pragma once

#include <cstddef>
#include <vector>

class GraphicsDevice;

// Where the renderer's quads wrote depth since the depth buffer was last cleared, and at which
// depth, so that a later quad can be known to pass the depth test where it lands. Past more quads
// than a frame draws nothing is known any more until the next clear.
class QuadDepthWrites {
public:
    // The depth buffer was cleared: nothing is written and all is known.
    void Forget();
    // A quad drawn over the bounds at depth z, noted when the device's states (with no device,
    // nothing) have it test and write depth.
    void Note(GraphicsDevice* device, float minX, float minY, float maxX, float maxY, float z);
    // False once more quads wrote depth than are followed.
    bool Known() const { return known; }
    // Whether a quad noted reaches the pixels left..right, top..bottom at a depth nearer than z.
    bool NearerWritten(float z, int left, int top, int right, int bottom) const;

private:
    // More quads than a frame draws.
    static constexpr std::size_t kFollowed = 4096;
    struct Write {
        float minX, minY, maxX, maxY, z;
    };
    std::vector<Write> writes;
    bool known = true;
};
