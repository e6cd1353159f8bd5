#pragma once

// Small routines that sprites, the game main object and the packet modules share.

#include <cstdint>

class CSkEntity;

/// Sets the four line values of every poly line in the tree: the deviation of its zigzag, the scroll speed of its
/// texture (per second), the height by which its middle is raised, falling off as 1 - t^2 toward the ends, and the
/// length of its segments. False when the tree holds no poly line.
bool SetPolyLineParameters(CSkEntity* entity, float deviation, float scrollSpeed, float arcHeight, float segmentLength);

// What the game main object does with a sprite the player interacts with, by its interaction kind.
void ForwardNpcTalk(std::int32_t objectId);
void ForwardObjectTouch(std::int32_t objectId);
void ForwardGather(std::int32_t objectId);
