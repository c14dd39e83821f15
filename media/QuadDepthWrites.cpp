/*
 * Keeps the rectangles of quads that wrote depth since the last Forget, each widened by a pixel,
 * so that NearerWritten can tell whether one with a greater z overlaps a pixel box, edges
 * included. Once kFollowed are noted, the list is dropped and known stays false until Forget.
 */
#include "media/QuadDepthWrites.h"

#include "media/QuadPlan.h"
#include "platform/gfx/GraphicsDevice.h"

void QuadDepthWrites::Forget() {
    writes.clear();
    known = true;
}

void QuadDepthWrites::Note(GraphicsDevice* device, float minX, float minY, float maxX, float maxY,
                           float z) {
    if (device == nullptr || !known || DeviceState(*device, RenderState::ZEnable) == 0 ||
        DeviceState(*device, RenderState::ZWriteEnable) == 0) {
        return;
    }
    if (writes.size() >= kFollowed) {
        known = false;
        writes.clear();
        return;
    }
    // A pixel beyond the bounds, for the half-pixel shift and rounding.
    writes.push_back({minX - 1.0f, minY - 1.0f, maxX + 1.0f, maxY + 1.0f, z});
}

bool QuadDepthWrites::NearerWritten(float z, int left, int top, int right, int bottom) const {
    for (const Write& written : writes) {
        if (written.z > z && written.maxX >= left && written.minX <= right && written.maxY >= top &&
            written.minY <= bottom) {
            return true;
        }
    }
    return false;
}
