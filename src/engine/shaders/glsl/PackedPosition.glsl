const int kGrid = 27; // spacing, height base, height step

// The four bytes are the column, the row, and the height as two digits to the base 255.
vec3 UnpackPosition()
{
    float height = (inPosition.z * 255.0 + inPosition.w) * c[kGrid].z + c[kGrid].y;
    return vec3(inPosition.x * c[kGrid].x, height, inPosition.y * c[kGrid].x);
}
