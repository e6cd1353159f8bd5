#pragma once

// The values of the parameters that choose between modes. They are plain enums because they travel as integers in
// parameter blocks and in files, where any number may turn up.

#include <cstdint>

/// skPARAMTYPE_BLEND_MODE. With a higher number a shader leaves blending and the depth states as they are.
enum SkAlphaMode : std::int32_t {
    skBLENDMODE_DEFAULT = 0, ///< Opaque, or blended by alpha while translucent. Gives way to any mode in a merge.
    skBLENDMODE_ADD = 1,     ///< Gives way to no mode in a merge.
    skBLENDMODE_SUBTRACT = 2,
    skBLENDMODE_ALPHA = 3,    ///< Draws as the default does, and does not give way to skBLENDMODE_ADD.
    skBLENDMODE_ADD_OVER = 4, ///< Draws as skBLENDMODE_ADD does, and takes the place of skBLENDMODE_ALPHA.
};

/// skPARAMTYPE_ALPHA_TEST_MODE: how a pixel's alpha must compare with the reference for it to be drawn.
enum SkAlphaTestMode : std::int32_t {
    skALPHATEST_OFF = 0,
    skALPHATEST_GREATER = 1,
    skALPHATEST_GREATER_EQUAL = 2,
    skALPHATEST_EQUAL = 3,
    skALPHATEST_LESS_EQUAL = 4,
    skALPHATEST_LESS = 5,
    skALPHATEST_NOT_EQUAL = 6,
};

/// skPARAMTYPE_DEPTH_TEST_MODE
enum SkDepthTestMode : std::int32_t {
    skDEPTHTEST_DEFAULT = 0, ///< As skDEPTHTEST_LESS_EQUAL.
    skDEPTHTEST_ALWAYS = 1,
    skDEPTHTEST_GREATER = 2,
    skDEPTHTEST_GREATER_EQUAL = 3,
    skDEPTHTEST_EQUAL = 4,
    skDEPTHTEST_LESS_EQUAL = 5,
    skDEPTHTEST_LESS = 6,
    skDEPTHTEST_NOT_EQUAL = 7,
};

/// skPARAMTYPE_DEPTH_WRITE_MODE
enum SkDepthWriteMode : std::int32_t {
    skDEPTHWRITE_AUTOMATIC = 0, ///< On unless the draw is blended.
    skDEPTHWRITE_OFF = 1,
    skDEPTHWRITE_ON = 2,
};

/// skPARAMTYPE_BILLBOARD_TYPE: how sprite particles turn to the camera.
enum SkSpriteBillboard : std::int32_t {
    skSPRITEBILLBOARD_NONE = 0,
    skSPRITEBILLBOARD_FULL = 1,
    skSPRITEBILLBOARD_UPRIGHT = 2,
    skSPRITEBILLBOARD_AXIS = 3, ///< About +x, +y, +z, -x, -y or -z, as skPARAMTYPE_FX_PARAM9 says with 1 to 6.
};
