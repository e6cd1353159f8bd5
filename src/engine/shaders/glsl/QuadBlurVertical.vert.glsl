#define BLUR_STEP c[kTexelSize].zy
#include "Quad.vert.glsl"
