// The main function of each stage: it runs the program and does what the render states ask for on top of it.
// It is compiled for each combination of these macros that is drawn with, so what is off costs nothing:
//   CLIP_PLANES     how many clip distances to write
//   ALPHA_PASSES    (alpha, reference): the alpha test, if it is on
//   FOG             defined while fog is on

#undef main
void programMain();

#ifdef VERTEX_STAGE

// The linker drops those that the pixel stage does not read, and with them the code that computes them.
out vec4 varyingColor0, varyingColor1;
out vec4 varyingTexCoord0, varyingTexCoord1, varyingTexCoord2, varyingTexCoord3;
out vec4 varyingTexCoord4, varyingTexCoord5, varyingTexCoord6, varyingTexCoord7;
out float varyingFog;

#if CLIP_PLANES > 0
uniform vec4 deviceClipPlanes[CLIP_PLANES];
out float gl_ClipDistance[CLIP_PLANES];
#endif

void main()
{
    outPosition = vec4(0.0, 0.0, 0.0, 1.0);
    outColor0 = vec4(1.0);
    outColor1 = vec4(0.0);
    outTexCoord0 = outTexCoord1 = outTexCoord2 = outTexCoord3 = vec4(0.0, 0.0, 0.0, 1.0);
    outTexCoord4 = outTexCoord5 = outTexCoord6 = outTexCoord7 = vec4(0.0, 0.0, 0.0, 1.0);
    outFog = 1.0;

    programMain();

    varyingColor0 = clamp(outColor0, 0.0, 1.0);
    varyingColor1 = clamp(outColor1, 0.0, 1.0);
    varyingFog = clamp(outFog, 0.0, 1.0);
    varyingTexCoord0 = outTexCoord0;
    varyingTexCoord1 = outTexCoord1;
    varyingTexCoord2 = outTexCoord2;
    varyingTexCoord3 = outTexCoord3;
    varyingTexCoord4 = outTexCoord4;
    varyingTexCoord5 = outTexCoord5;
    varyingTexCoord6 = outTexCoord6;
    varyingTexCoord7 = outTexCoord7;

#if CLIP_PLANES > 0
    for (int plane = 0; plane < CLIP_PLANES; ++plane)
        gl_ClipDistance[plane] = dot(deviceClipPlanes[plane], outPosition);
#endif

    // Every surface keeps its top row first. Flipping here and not with glClipControl keeps the top-left fill rule.
    gl_Position = vec4(outPosition.x, -outPosition.y, outPosition.zw);
}

#else

layout(location = 0) out vec4 deviceTarget;
uniform float deviceAlphaReference;
uniform vec3 deviceFogColor;

void main()
{
    outColor = vec4(0.0);
    programMain();

#ifdef ALPHA_PASSES
    if (!ALPHA_PASSES(roundEven(clamp(outColor.a, 0.0, 1.0) * 255.0), deviceAlphaReference))
        discard;
#endif
#ifdef FOG
    outColor.rgb = mix(deviceFogColor, clamp(outColor.rgb, 0.0, 1.0), inFog);
#endif
    deviceTarget = outColor;
}

#endif
