#include "platform/sockets/Hosts.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(Hosts, DottedAddresses)
{
    EXPECT_EQ(platform::ParseAddress("192.168.0.255"), 0xFF00A8C0u);
    for (const char* bad : {"", "1.2.3.256", "1.2.3.4.5", "example.org"})
        EXPECT_FALSE(platform::ParseAddress(bad)) << bad;
}

TEST(Hosts, TheFirstAdapterIsOneThatTheKernelLists)
{
    std::vector<std::string> listed;
    std::error_code noListing;
    for (const auto& device : std::filesystem::directory_iterator("/sys/class/net", noListing)) {
        std::string address;
        std::ifstream(device.path() / "address") >> address;
        if (address.find_first_not_of("0:") != std::string::npos)
            listed.push_back(address);
    }
    if (listed.empty())
        GTEST_SKIP() << "no network adapter is listed";

    const std::optional<platform::NetworkAdapter> adapter = platform::FirstNetworkAdapter();
    ASSERT_TRUE(adapter);
    std::string text;
    for (const std::uint8_t byte : adapter->hardwareAddress)
        text += {':', "0123456789abcdef"[byte >> 4], "0123456789abcdef"[byte & 15]};
    EXPECT_THAT(listed, testing::Contains(text.substr(1)));
    EXPECT_NE(adapter->address, platform::kLoopbackAddress);
}

} // namespace
