#define BLUR_STEP c[kTexelSize].xz
#include "Quad.vert.glsl"
