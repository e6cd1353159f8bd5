#include "support/picture/Picture.h"

#include "platform/gfx/Device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace gfx = platform::gfx;

namespace {

class NearColorMatcher {
public:
    using is_gtest_matcher = void;

    NearColorMatcher(Pixel expected, int tolerance, bool withAlpha)
        : m_expected(expected), m_tolerance(tolerance), m_withAlpha(withAlpha)
    {}

    bool MatchAndExplain(Pixel pixel, std::ostream*) const
    {
        const auto near = [this](int a, int b) { return std::abs(a - b) <= m_tolerance; };
        return near(pixel.Red(), m_expected.Red()) && near(pixel.Green(), m_expected.Green()) &&
               near(pixel.Blue(), m_expected.Blue()) && (!m_withAlpha || near(pixel.Alpha(), m_expected.Alpha()));
    }

    void DescribeTo(std::ostream* out) const { Describe("is", out); }
    void DescribeNegationTo(std::ostream* out) const { Describe("is not", out); }

private:
    void Describe(const char* verb, std::ostream* out) const
    {
        *out << verb << " within " << m_tolerance << " of " << testing::PrintToString(m_expected)
             << (m_withAlpha ? "" : ", alpha aside");
    }

    Pixel m_expected;
    int m_tolerance;
    bool m_withAlpha;
};

[[maybe_unused]] const bool kValidating = [] {
    gfx::EnableValidation([](const char* message) { ADD_FAILURE() << "The graphics driver complains: " << message; });
    return true;
}();

} // namespace

Pixel Pixel::FromFloats(float red, float green, float blue, float alpha)
{
    const auto byte = [](float channel) { return gfx::Color(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255)); };
    return byte(alpha) << 24 | byte(red) << 16 | byte(green) << 8 | byte(blue);
}

void PrintTo(const Pixel& pixel, std::ostream* out)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", pixel.argb);
    *out << text;
}

void PrintTo(const Picture::Box& box, std::ostream* out)
{
    *out << '(' << box.left << ", " << box.top << ") to (" << box.right << ", " << box.bottom << ')';
}

testing::Matcher<Pixel> IsNearColor(Pixel expected, int tolerance)
{
    return NearColorMatcher(expected, tolerance, true);
}

testing::Matcher<Pixel> IsNearRgb(Pixel expected, int tolerance)
{
    return NearColorMatcher(expected, tolerance, false);
}

Picture::Picture(gfx::Image image) : m_image(std::move(image)) {}

Picture::Picture(gfx::Surface& surface) : m_image(surface.Read()) {}

Picture::Picture(gfx::Device& device) : m_image(device.RenderTarget() ? device.RenderTarget()->Read() : gfx::Image()) {}

Pixel Picture::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
        ADD_FAILURE() << '(' << x << ", " << y << ") is outside a picture of " << Width() << " x " << Height();
        return {};
    }
    return m_image.At(x, y);
}

std::size_t Picture::Count(const testing::Matcher<Pixel>& matcher) const
{
    return std::count_if(m_image.pixels.begin(), m_image.pixels.end(),
                         [&](Pixel pixel) { return matcher.Matches(pixel); });
}

Picture::Box Picture::Bounds(const testing::Matcher<Pixel>& matcher) const
{
    Box box{Width(), Height(), 0, 0};
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
            if (matcher.Matches(m_image.At(x, y)))
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), y + 1};
        }
    }
    return box.bottom == 0 ? Box{} : box;
}

void Picture::Save(std::string_view label) const
{
    const char* folder = std::getenv("CORTHWYNE_PICTURES");
    if (!folder || !*folder)
        return;

    const testing::TestInfo* running = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = running ? std::string(running->test_suite_name()) + '.' + running->name() : "picture";
    if (!label.empty())
        name.append(".").append(label);
    std::replace(name.begin(), name.end(), '/', '_');

    std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> bytes = gfx::EncodeImageFile(m_image, gfx::ImageFileFormat::Png);
    std::ofstream file(std::filesystem::path(folder) / (name + ".png"), std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_TRUE(file.flush().good()) << "Cannot write " << name << ".png to " << folder;
}
