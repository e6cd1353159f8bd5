// The first register of the instance whose number is the alpha byte of the vertex colour. A number beyond the
// registers gives the last instance that fits.
int InstanceRegister(int first, int registersEach)
{
    int index = min(int(inColor0.a * 255.0 + 0.5), (256 - first) / registersEach - 1);
    return first + index * registersEach;
}
