// Goes in front of every program and of the epilogue. platform/gfx/Program.h describes these names.

#ifdef VERTEX_STAGE

uniform vec4 c[256];

// The locations are those of InputLocation in GlVertexDeclaration.cpp.
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec4 inBlendWeight;
layout(location = 2) in vec4 inBlendIndices;
layout(location = 3) in vec4 inNormal;
layout(location = 4) in vec4 inColor0;
layout(location = 5) in vec4 inColor1;
layout(location = 6) in vec4 inTangent;
layout(location = 7) in vec4 inBinormal;
layout(location = 8) in vec4 inTexCoord0;
layout(location = 9) in vec4 inTexCoord1;
layout(location = 10) in vec4 inTexCoord2;
layout(location = 11) in vec4 inTexCoord3;
layout(location = 12) in vec4 inTexCoord4;
layout(location = 13) in vec4 inTexCoord5;
layout(location = 14) in vec4 inTexCoord6;
layout(location = 15) in vec4 inTexCoord7;

// Plain variables, which the epilogue passes on.
vec4 outPosition;
vec4 outColor0, outColor1;
vec4 outTexCoord0, outTexCoord1, outTexCoord2, outTexCoord3, outTexCoord4, outTexCoord5, outTexCoord6, outTexCoord7;
float outFog;

#else

uniform vec4 p[32];

#define inColor0 varyingColor0
#define inColor1 varyingColor1
#define inFog varyingFog
#define inTexCoord0 varyingTexCoord0
#define inTexCoord1 varyingTexCoord1
#define inTexCoord2 varyingTexCoord2
#define inTexCoord3 varyingTexCoord3
#define inTexCoord4 varyingTexCoord4
#define inTexCoord5 varyingTexCoord5
#define inTexCoord6 varyingTexCoord6
#define inTexCoord7 varyingTexCoord7

in vec4 inColor0, inColor1;
in vec4 inTexCoord0, inTexCoord1, inTexCoord2, inTexCoord3, inTexCoord4, inTexCoord5, inTexCoord6, inTexCoord7;
in float inFog;

layout(binding = 0) uniform sampler2D sampler0;
layout(binding = 1) uniform sampler2D sampler1;
layout(binding = 2) uniform sampler2D sampler2;
layout(binding = 3) uniform sampler2D sampler3;
layout(binding = 4) uniform sampler2D sampler4;
layout(binding = 5) uniform sampler2D sampler5;
layout(binding = 6) uniform sampler2D sampler6;
layout(binding = 7) uniform sampler2D sampler7;
layout(binding = 8) uniform sampler2D sampler8;
layout(binding = 9) uniform sampler2D sampler9;
layout(binding = 10) uniform sampler2D sampler10;
layout(binding = 11) uniform sampler2D sampler11;
layout(binding = 12) uniform sampler2D sampler12;
layout(binding = 13) uniform sampler2D sampler13;
layout(binding = 14) uniform sampler2D sampler14;
layout(binding = 15) uniform sampler2D sampler15;

layout(binding = 0) uniform sampler3D volume0;
layout(binding = 1) uniform sampler3D volume1;
layout(binding = 2) uniform sampler3D volume2;
layout(binding = 3) uniform sampler3D volume3;
layout(binding = 4) uniform sampler3D volume4;
layout(binding = 5) uniform sampler3D volume5;
layout(binding = 6) uniform sampler3D volume6;
layout(binding = 7) uniform sampler3D volume7;
layout(binding = 8) uniform sampler3D volume8;
layout(binding = 9) uniform sampler3D volume9;
layout(binding = 10) uniform sampler3D volume10;
layout(binding = 11) uniform sampler3D volume11;
layout(binding = 12) uniform sampler3D volume12;
layout(binding = 13) uniform sampler3D volume13;
layout(binding = 14) uniform sampler3D volume14;
layout(binding = 15) uniform sampler3D volume15;

vec4 outColor;

#endif

// The epilogue has the real main function.
#define main programMain
