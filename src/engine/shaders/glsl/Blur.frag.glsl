const int kWeights = 0; // from the outermost pair of samples to the centre

vec4 Pair(float texels)
{
    vec2 offset = inTexCoord0.zw * texels;
    return texture(sampler0, inTexCoord0.xy - offset) + texture(sampler0, inTexCoord0.xy + offset);
}

void main()
{
    vec4 weights = p[kWeights];
    outColor = Pair(3.0) * weights.x + Pair(2.0) * weights.y + Pair(1.0) * weights.z
        + texture(sampler0, inTexCoord0.xy) * weights.w;
}
