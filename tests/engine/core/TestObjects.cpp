#include "TestObjects.h"

SK_OBJECT_MODULE(TestDoorModule, TestDoor);

void TestDoor::CopyTo(TestDoor& copy)
{
    copy.keys = keys;
    copy.next = next ? SkClone(*next) : nullptr;
}

bool TestDoor::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.MarkedHeader(kClassGuid);
    in.BaseChunk(*this);
    keys = in.Array<std::int16_t>();
    if (version >= 2 && in.Flag())
        next = in.RequiredObject<TestDoor>();
    return in.Ok();
}

bool TestDoor::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.MarkedHeader(kClassGuid, 2).BaseChunk(*this).Array(keys).Flag(next != nullptr);
    if (next)
        out.Object(*next);
    return out.Ok();
}

void TestGate::CopyTo(TestGate& copy)
{
    copy.bars = bars;
}
