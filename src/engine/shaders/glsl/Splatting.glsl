// What the vertex programs of the terrain share.

#include "Lighting.glsl"

const float kSpecularPower = 32.0;

// Passes on the coordinate of the weight maps, and those of the six layers in pairs.
void MapLayers(vec2 uv, int layerScales)
{
    outTexCoord0.xy = uv;
    outTexCoord1 = uv.xyxy * vec4(c[layerScales].xy, c[layerScales + 1].xy);
    outTexCoord2 = uv.xyxy * vec4(c[layerScales + 2].xy, c[layerScales + 3].xy);
    outTexCoord3 = uv.xyxy * vec4(c[layerScales + 4].xy, c[layerScales + 5].xy);
}
