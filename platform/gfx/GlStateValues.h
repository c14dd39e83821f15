#pragma once

#include "platform/gfx/GlContext.h"
#include "platform/gfx/GraphicsDevice.h"

#include <cstdint>

// The device's state values, as the game sets them, in OpenGL's terms.
GLenum CompareFunction(uint32_t value);
GLenum BlendFactor(uint32_t value);
GLenum BlendEquation(uint32_t value);
GLint Filter(uint32_t value);
GLint Wrap(uint32_t value);
GLint CombineOperation(uint32_t value);
uint32_t VertexCount(PrimitiveType type, uint32_t primitives);
GLenum PrimitiveMode(PrimitiveType type);
