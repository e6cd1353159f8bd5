// The vertex registers that all 3D shaders share (Registers.h has the same numbers), the way from object space to
// clip space, and fog. A matrix is stored with one column in each register.

const int kWorld = 0;
const int kView = 3;
const int kProjection = 6;
const int kAmbient = 10;
const int kIrradiance = 11;
const int kNumbers = 20; // 3, 1, 0.5, 0
const int kSpecularDirection = 21;
const int kSpecularColor = 22;
const int kSelfIllumination = 23; // colour, strength
const int kFog = 25;              // constant, start, end, extrude scale
const int kDiffuse = 26;

vec3 TransformPoint(vec3 point, int matrix)
{
    vec4 v = vec4(point, 1.0);
    return vec3(dot(v, c[matrix]), dot(v, c[matrix + 1]), dot(v, c[matrix + 2]));
}

vec3 TransformDirection(vec3 v, int matrix)
{
    return vec3(dot(v, c[matrix].xyz), dot(v, c[matrix + 1].xyz), dot(v, c[matrix + 2].xyz));
}

vec4 Project(vec3 point, int matrix)
{
    return vec4(TransformPoint(point, matrix), dot(vec4(point, 1.0), c[matrix + 3]));
}

// How far `depth` lies along the fog's range. A range without length is a wall at that depth, except for the default
// of 0 to 0, which stands for no range at all.
float FogProgress(float depth)
{
    float start = c[kFog].y;
    float end = c[kFog].z;
    if (start == end)
        return end != 0.0 && depth > end ? 1.0 : 0.0;
    return max(depth - start, 0.0) / (end - start);
}

// Writes the position alone. Answers the point in view space.
vec3 PlaceWithoutFog(vec3 worldPoint)
{
    vec3 viewPoint = TransformPoint(worldPoint, kView);
    outPosition = Project(viewPoint, kProjection);
    return viewPoint;
}

// Writes the position and the fog factor. Answers the point in view space.
vec3 Place(vec3 worldPoint)
{
    vec3 viewPoint = PlaceWithoutFog(worldPoint);
    outFog = 1.0 - max(FogProgress(viewPoint.z), c[kFog].x);
    return viewPoint;
}

// For what travels with the camera: only the view's rotation applies.
void PlaceAroundCamera(vec3 point)
{
    outPosition = Project(TransformDirection(point, kView), kProjection);
}
