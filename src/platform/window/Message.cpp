#include "platform/window/Message.h"

#include "platform/window/EventTranslator.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Window.h"

namespace platform {
namespace {

constexpr std::intptr_t kOneStroke = 1;
constexpr int kScanCodeShift = 16;
constexpr std::intptr_t kExtendedBit = 1L << 24;
constexpr std::intptr_t kAltHeldBit = 1L << 29;
constexpr std::intptr_t kWasDownBit = 1L << 30;
constexpr std::intptr_t kReleasedBit = 1L << 31;
constexpr std::intptr_t kScanCodeMask = kExtendedScanCode - 1;

} // namespace

std::intptr_t KeyDetails::Pack() const
{
    return kOneStroke | (scanCode & kScanCodeMask) << kScanCodeShift |
           ((scanCode & kExtendedScanCode) ? kExtendedBit : 0) | (altHeld ? kAltHeldBit : 0) |
           (wasDown ? kWasDownBit : 0) | (released ? kReleasedBit : 0);
}

KeyDetails KeyDetails::Unpack(std::intptr_t parameter)
{
    const auto extended = (parameter & kExtendedBit) ? kExtendedScanCode : 0;
    return {.scanCode = static_cast<ScanCode>((parameter >> kScanCodeShift & kScanCodeMask) | extended),
            .altHeld = (parameter & kAltHeldBit) != 0,
            .wasDown = (parameter & kWasDownBit) != 0,
            .released = (parameter & kReleasedBit) != 0};
}

std::optional<Message> TakeMessage()
{
    MessageQueue& queue = MessageQueue::Get();
    if (!queue.Peek())
        EventTranslator::Pump();
    return queue.Take();
}

std::optional<Message> PeekMessage()
{
    return MessageQueue::Get().Peek();
}

std::intptr_t Dispatch(const Message& message)
{
    return message.window ? message.window->Send(message.id, message.first, message.second) : 0;
}

void PostQuit(int exitCode)
{
    MessageQueue::Get().Push({{nullptr, MessageId::Quit, static_cast<std::uintptr_t>(exitCode)}});
}

bool IsKeyDown(VirtualKey key)
{
    return MessageQueue::Get().IsKeyDown(key);
}

} // namespace platform
