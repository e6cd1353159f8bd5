#pragma once

#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"

#include <gtest/gtest.h>

/// A streamed class with a marked version, an array and a nested object.
class TestDoor : public ISkObject {
public:
    SK_CLASS(TestDoor, ISkObject);
    SK_CLASS_GUID("00000001-0002-0003-0405-060708090A0B");
    SK_CLONEABLE();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    std::vector<std::int16_t> keys;
    SkRef<TestDoor> next;
};

class TestGate : public TestDoor {
public:
    SK_CLASS(TestGate, TestDoor);
    SK_CLASS_GUID(0x11, 0x22, 0x33, 0x44);
    SK_CLONEABLE();

    int bars = 0;
};

/// Fails a test that leaves an object behind.
class LeakCheckedTest : public testing::Test {
    void TearDown() override { EXPECT_EQ(ISkReferenceCounted::GetLiveObjectCount(), m_liveObjects); }

    const std::int64_t m_liveObjects = ISkReferenceCounted::GetLiveObjectCount();
};
