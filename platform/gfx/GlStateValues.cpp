/*
 * Translates the device's state and primitive values into OpenGL enums and vertex counts, one
 * function per kind of value; each switch maps a value it does not list to a fallback.
 */
#include "platform/gfx/GlStateValues.h"

GLenum CompareFunction(uint32_t value) {
    switch (value) {
    case kCompareNever:
        return GL_NEVER;
    case kCompareLess:
        return GL_LESS;
    case kCompareEqual:
        return GL_EQUAL;
    case kCompareLessEqual:
        return GL_LEQUAL;
    case kCompareGreater:
        return GL_GREATER;
    case kCompareNotEqual:
        return GL_NOTEQUAL;
    case kCompareGreaterEqual:
        return GL_GEQUAL;
    // Unknown compare values pass every test.
    default:
        return GL_ALWAYS;
    }
}

GLenum BlendFactor(uint32_t value) {
    switch (value) {
    case kBlendZero:
        return GL_ZERO;
    case kBlendSrcAlpha:
        return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    default:
        return GL_ONE;
    }
}

GLenum BlendEquation(uint32_t value) {
    switch (value) {
    case kBlendOpSubtract:
        return GL_FUNC_SUBTRACT;
    case kBlendOpRevSubtract:
        return GL_FUNC_REVERSE_SUBTRACT;
    default:
        return GL_FUNC_ADD;
    }
}

GLint Filter(uint32_t value) {
    // Any value at or above linear filters linearly; below it, nearest.
    return value >= kFilterLinear ? GL_LINEAR : GL_NEAREST;
}

GLint Wrap(uint32_t value) {
    switch (value) {
    case kAddressMirror:
        return GL_MIRRORED_REPEAT;
    case kAddressClamp:
        return GL_CLAMP_TO_EDGE;
    default:
        return GL_REPEAT;
    }
}

GLint CombineOperation(uint32_t value) {
    // Only select-first-argument replaces; every other op modulates.
    return value == kTextureOpSelectArg1 ? GL_REPLACE : GL_MODULATE;
}

// Triangles to vertices: 4 triangles take 12 as a list and 6 as a strip or fan; a type not listed
// gives 0.
uint32_t VertexCount(PrimitiveType type, uint32_t primitives) {
    switch (type) {
    case PrimitiveType::TriangleList:
        return primitives * 3;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan:
        return primitives + 2;
    }
    return 0;
}

GLenum PrimitiveMode(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::TriangleList:
        return GL_TRIANGLES;
    case PrimitiveType::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan:
        return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}
