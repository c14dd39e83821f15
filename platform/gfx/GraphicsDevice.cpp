/*
 * Maps graphics results to printable error names and hands out the graphics system. A factory
 * stored in one file-scoped value can replace the OpenGL one at run time, and each
 * SetGraphicsSystemFactory call replaces the previous factory.
 */
#include "platform/gfx/GraphicsDevice.h"

#include "platform/gfx/GlSystem.h"

#include <utility>

namespace {

GraphicsSystemFactory systemFactory;

} // namespace

// Any value not listed falls to the default and reads "Unknown error".
const char* GfxResultString(GfxResult result) {
    switch (result) {
    case kGfxOk:
        return "D3D_OK";
    case kGfxOutOfMemory:
        return "E_OUTOFMEMORY";
    case kGfxOutOfVideoMemory:
        return "D3DERR_OUTOFVIDEOMEMORY";
    case kGfxDeviceLost:
        return "D3DERR_DEVICELOST";
    case kGfxNotAvailable:
        return "D3DERR_NOTAVAILABLE";
    case kGfxInvalidDevice:
        return "D3DERR_INVALIDDEVICE";
    case kGfxInvalidCall:
        return "D3DERR_INVALIDCALL";
    case kGfxInvalidData:
        return "D3DXERR_INVALIDDATA";
    default:
        return "Unknown error";
    }
}

std::unique_ptr<GraphicsSystem> CreateGraphicsSystem() {
    // An empty std::function tests false, so only a set factory is used, and whatever it returns
    // is passed on, null included.
    if (systemFactory) {
        return systemFactory();
    }
    return CreateGlSystem();
}

void SetGraphicsSystemFactory(GraphicsSystemFactory factory) {
    systemFactory = std::move(factory);
}
