// Lighting for each vertex. Normals and the lights' values are in object space.

#include "Transform.glsl"

vec3 Unit(vec3 v)
{
    return v * inversesqrt(max(dot(v, v), 1e-30));
}

vec3 Extrude(vec3 point, vec3 normal)
{
    return point + normal * c[kFog].w;
}

// The light that is the same from every side.
vec3 EvenLight()
{
    return c[kAmbient].rgb + c[kIrradiance].rgb;
}

// What self-illumination and the diffuse colour make of the light that arrives.
vec4 Shade(vec3 light)
{
    return vec4(mix(light, c[kSelfIllumination].rgb, c[kSelfIllumination].w), 1.0) * c[kDiffuse];
}

// Nine spherical harmonics.
vec4 Diffuse(vec3 n)
{
    return Shade(EvenLight()
        + c[kIrradiance + 1].rgb * n.x
        + c[kIrradiance + 2].rgb * n.y
        + c[kIrradiance + 3].rgb * n.z
        + c[kIrradiance + 4].rgb * (n.x * n.z)
        + c[kIrradiance + 5].rgb * (n.z * n.y)
        + c[kIrradiance + 6].rgb * (n.y * n.x)
        + c[kIrradiance + 7].rgb * (c[kNumbers].x * n.z * n.z - c[kNumbers].y)
        + c[kIrradiance + 8].rgb * (n.x * n.x - n.y * n.y));
}

vec3 ViewDirection(vec3 direction)
{
    return Unit(TransformDirection(TransformDirection(direction, kWorld), kView));
}

vec4 Specular(vec3 normal, vec3 viewPoint, float power)
{
    vec3 n = ViewDirection(normal);
    vec3 toLight = ViewDirection(c[kSpecularDirection].xyz);
    vec3 halfway = Unit(Unit(-viewPoint) + toLight);
    float strength = dot(n, toLight) > 0.0 ? pow(clamp(dot(halfway, n), 0.0, 1.0), power) * c[kNumbers].x : 0.0;
    return vec4(c[kSpecularColor].rgb * strength, 1.0);
}

// Writes the position, the fog factor, the lit colour and the highlight of a point in object space.
void PlaceAndLight(vec3 point, vec3 normal, vec4 tint, float specularPower)
{
    vec3 viewPoint = Place(TransformPoint(point, kWorld));
    outColor0 = Diffuse(normal) * tint;
    outColor1 = Specular(normal, viewPoint, specularPower);
}
