// Spreads the vertices of the interface's quads, which hold only a corner and a quad number, over the screen.
// With BLUR_STEP defined, that distance in the texture follows the coordinate.

#include "Instances.glsl"

const int kRotation = 0; // angle, aspect ratio, sine, cosine
const int kTexelSize = 1;
const int kQuads = 2; // two corners as (x, u, y, v), then the colour

void main()
{
    int quad = InstanceRegister(kQuads, 3);
    vec4 first = c[quad];
    vec4 second = c[quad + 1];
    vec4 corner = mix(second, first, inColor0.rrgg);

    float aspect = c[kRotation].y;
    float sine = c[kRotation].z;
    float cosine = c[kRotation].w;
    vec2 centre = (first.xz + second.xz) * 0.5;
    vec2 arm = vec2(corner.x - centre.x, (corner.z - centre.y) / aspect);
    vec2 turned = vec2(arm.x * cosine - arm.y * sine, (arm.x * sine + arm.y * cosine) * aspect);

    // Going by way of the centre rounds, and could open a crack between upright quads that share an edge.
    bool upright = sine == 0.0 && cosine == 1.0;
    outPosition = vec4(upright ? corner.xz : centre + turned, 0.0, 1.0);
    outColor0 = c[quad + 2];
    outTexCoord0.xy = corner.yw;
#ifdef BLUR_STEP
    outTexCoord0.zw = BLUR_STEP;
#endif
}
