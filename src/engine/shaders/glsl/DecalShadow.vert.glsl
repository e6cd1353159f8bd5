#define CLAMP_MASK
#include "Decal.vert.glsl"
