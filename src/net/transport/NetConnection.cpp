#include "net/transport/NetConnection.h"

#include "platform/os/Clock.h"

void AliveState::NoteRequest(std::uint32_t nowMs)
{
    if (std::exchange(answered, false)) {
        sinceMs = nowMs;
    } else {
        respondTimeMs += (nowMs - sinceMs) / 2;
        ++unanswered;
    }
}

void AliveState::NoteAnswer(std::uint32_t nowMs)
{
    respondTimeMs = nowMs - std::exchange(sinceMs, nowMs);
    unanswered = 0;
    answered = true;
}

std::uint8_t KeyState::Advance(std::uint8_t& index)
{
    return std::exchange(index, (index + 1) % std::tuple_size_v<PacketKey>);
}

NetConnection::NetConnection(NetId id, CBufferManger& pool, CEventObj* listener, const ListenOptions& options)
    : id(id), options(options), listener(listener), lastDispatchMs(platform::TickMs()), assembler(pool), frames(pool)
{
    keys.keyed = options.keyed;
    alive.sinceMs = lastDispatchMs;
}

bool NetConnection::HasPendingIo() const
{
    return connecting || receiveBuffer || frames.IsWriting() || !pendingAccepts.IsEmpty() || !directSends.IsEmpty();
}

void NetConnection::CloseSocket()
{
    io.reset();
    socket.Close();
}
