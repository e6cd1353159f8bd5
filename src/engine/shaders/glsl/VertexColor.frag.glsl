void main()
{
    outColor = inColor0;
}
