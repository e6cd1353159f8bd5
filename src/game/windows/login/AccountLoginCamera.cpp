#include "game/windows/login/AccountLogin.h"

#include "engine/math/Vector3.h"
#include "game/shell/GameMain.h"
#include "gamedata/database/ObjectDataClass.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
/// The longest step of a camera frame; a longer frame moves no further.
constexpr float kLongestStep = 1.0f / 24.0f;
/// What is left of the distance to the goal after a fifth of a second.
constexpr float kSmoothingBase = 0.7f;
constexpr float kSmoothingRate = 5.0f;

struct LoginScene {
    const char* file;
    std::initializer_list<LoginCameraLayout> layouts;
    float standHeight;
    float standAngle; ///< degrees
};

// clang-format off
const LoginScene kScenes[] = {
    {"wdb\\login\\login_ch7.wdb",
     {{7118, 562, 2806, -56, 32, 0, 272, 0}, {6330, 49, 3194, -73, 15, 0, 158, 1.6f},
      {5530.69f, 12, 3575.12f, -64, 9, 0, 30, 1.4f}},
     2.0f, -64.0f},
    {"wdb\\login\\login_ch6.wdb",
     {{-1304.83f, 1827.82f, -818.4f, 53.82f, 4.87f, 0, 272.18f, 0}, {-1193.22f, 1649.01f, -780.18f, 56.79f, 38.57f, 0, 120, 1},
      {-1082.01f, 1624.29f, -711.99f, 52.11f, -2, 0, 30, 1.7f}},
     1614.1f, 52.11f},
    {"wdb\\login\\login_ch5.wdb",
     {{2729.88f, 534.64f, -3746.72f, 127, 1.6f, 0, 200, 0}, {3470.7f, 237.2f, -4064.82f, 129.6f, 4.2f, -1.5f, 420.63f, 1},
      {3470.7f, 237.2f, -4064.82f, 127.71f, -2, 0, 30, 1.7f}},
     227.66f, 127.71f},
    {"wdb\\login\\login_ch4.wdb",
     {{336.13f, 430.46f, -824.29f, -37.24f, -2.29f, 0, 178.52f, 0}, {420.88f, 386.44f, -760.94f, -17.06f, 12.81f, -2, 70.28f, 1.5f},
      {420.88f, 386.44f, -760.94f, -37.06f, -2, 0, 32.28f, 0.8f}},
     376.9f, -37.06f},
    {"wdb\\login\\login_ch3.wdb",
     {{2913.3f, 1033.06f, 2844.51f, 17.84f, -14.71f, 0, 567.6f, 0}, {2924.28f, 891.88f, 2410.28f, -7.44f, -6.67f, 1, 55, 2},
      {2924.28f, 891.88f, 2410.28f, 0.57f, -5.67f, 0, 30, 1}},
     881.0f, 0.0f},
    {"wdb\\login\\login_ch2.wdb",
     {{1535.01f, 349.52f, 5118.13f, -0.99f, -5.53f, 0, 176, 0}, {1412.53f, 277.1f, 5283.38f, -10.76f, 20.19f, 3, 120, 1.5f},
      {1412.53f, 277.1f, 5283.38f, 4.3f, -6.6f, 0, 30, 0.8f}},
     266.2545f, 0.0f},
    {"wdb\\login\\login.wdb",
     {{1560, 50, 3022, 25, 2, 0, 210, 0}, {1560, 23, 3022, -11.2f, -4, 0, 30, 2.5f}},
     13.0921f, 0.0f},
};
// clang-format on

enum SceneIndex { kCh7, kCh6, kCh5, kCh4, kCh3, kCh2, kFirst };

/// Episode 0 has a scene of its own only where the installation has its second race.
constexpr std::int32_t kSecondRaceModels[] = {1002, 1003};
constexpr std::uint8_t kThirdSceneBit = 0x02;

const LoginScene& SceneFor(std::uint8_t loginFlags)
{
    const std::int32_t episode = loginFlags >> 3;
    if (episode >= 7)
        return kScenes[kCh7];
    switch (episode) {
    case 6: return kScenes[kCh6];
    case 5: return kScenes[kCh5];
    case 4: return kScenes[kCh4];
    case 3: return kScenes[kCh3];
    case 2: return kScenes[kCh2];
    case 0:
        if (loginFlags & kThirdSceneBit)
            return kScenes[kCh3];
        if (std::ranges::all_of(kSecondRaceModels, [](std::int32_t id) { return GameData().GetObj(id) != nullptr; }))
            return kScenes[kCh2];
        return kScenes[kFirst];
    default: return kScenes[kFirst];
    }
}

LoginCameraLayout Interpolate(const LoginCameraLayout& from, const LoginCameraLayout& to, float f)
{
    const auto mix = [f](float a, float b) { return a + (b - a) * f; };
    return {mix(from.x, to.x),
            mix(from.y, to.y),
            mix(from.z, to.z),
            mix(from.yaw, to.yaw),
            mix(from.pitch, to.pitch),
            mix(from.roll, to.roll),
            mix(from.distance, to.distance),
            to.duration};
}

CSkVector3 VectorOf(const std::array<float, 3>& v)
{
    return {v[0], v[1], v[2]};
}

} // namespace

void CAccountLogin::ChooseLoginScene()
{
    const LoginScene& scene = SceneFor(g_pGameMain != nullptr ? g_pGameMain->GetLoginFlags() : 0);
    // The layouts are those of the scene just chosen, also when the scene is loaded again after the world.
    m_sceneLayouts.clear();
    m_sceneLayouts.insert(m_sceneLayouts.end(), scene.layouts.begin(), scene.layouts.end());
    m_standHeight = scene.standHeight;
    const float angle = scene.standAngle * kRadiansPerDegree;
    m_standDirection = {-std::sin(angle), 0.0f, -std::cos(angle)};
    if (g_pGameMain != nullptr)
        g_pGameMain->SetLoginSceneFile(scene.file);
}

const LoginCameraLayout& CAccountLogin::GetFirstSceneLayout()
{
    if (m_sceneLayouts.empty())
        m_sceneLayouts.emplace_back();
    return m_sceneLayouts.front();
}

const LoginCameraLayout& CAccountLogin::GetLastSceneLayout()
{
    if (m_sceneLayouts.empty())
        m_sceneLayouts.emplace_back();
    return m_sceneLayouts.back();
}

void CAccountLogin::ComputePose(const LoginCameraLayout& layout, std::array<float, 3>& target,
                                std::array<float, 3>& position, std::array<float, 3>& up)
{
    const float yaw = layout.yaw * kRadiansPerDegree;
    const float pitch = layout.pitch * kRadiansPerDegree;
    const float roll = layout.roll * kRadiansPerDegree;
    const float sy = std::sin(yaw), cy = std::cos(yaw);
    const float sp = std::sin(pitch), cp = std::cos(pitch);
    const float sr = std::sin(roll), cr = std::cos(roll);
    // Rows of the yaw and pitch rotation; the roll turns about the view axis, the third row.
    const std::array<float, 3> right{cy, 0.0f, -sy};
    const std::array<float, 3> upward{sy * sp, cp, sp * cy};
    const std::array<float, 3> forward{sy * cp, -sp, cp * cy};
    target = {layout.x, layout.y, layout.z};
    for (int i = 0; i < 3; ++i) {
        position[i] = target[i] - layout.distance * forward[i];
        up[i] = -sr * right[i] + cr * upward[i];
    }
}

void CAccountLogin::SetCamera(const LoginCameraLayout& layout)
{
    m_currentLayout = layout;
    m_moveQueue.clear();
    m_moveElapsed = 0.0f;
    ComputePose(m_currentLayout, m_goalTarget, m_goalPosition, m_goalUp);
    m_smoothedTarget = m_goalTarget;
    m_smoothedPosition = m_goalPosition;
    m_smoothedUp = m_goalUp;
    if (g_pGameMain != nullptr && g_pGameMain->GetCamera() != nullptr) {
        g_pGameMain->SetCameraTarget(VectorOf(m_smoothedTarget));
        g_pGameMain->SetCameraPosition(VectorOf(m_smoothedPosition));
        g_pGameMain->SetCameraUpVector(VectorOf(m_smoothedUp));
    }
}

void CAccountLogin::QueueCameraMove(const LoginCameraLayout& layout)
{
    m_moveQueue.push_back(layout);
}

void CAccountLogin::CutCameraMove()
{
    if (!m_moveQueue.empty() && m_moveQueue.front().duration > m_moveElapsed) {
        LoginCameraLayout reached =
            Interpolate(m_currentLayout, m_moveQueue.front(), m_moveElapsed / m_moveQueue.front().duration);
        reached.x = m_smoothedTarget[0];
        reached.y = m_smoothedTarget[1];
        reached.z = m_smoothedTarget[2];
        reached.duration = 0.0f;
        m_currentLayout = reached;
    }
    m_moveQueue.clear();
    m_moveElapsed = 0.0f;
    ComputePose(m_currentLayout, m_goalTarget, m_goalPosition, m_goalUp);
}

void CAccountLogin::UpdateCamera(float seconds)
{
    const float step = std::min(seconds, kLongestStep);
    if (!m_moveQueue.empty()) {
        m_moveElapsed += step;
        const LoginCameraLayout& next = m_moveQueue.front();
        if (m_moveElapsed < next.duration) {
            ComputePose(Interpolate(m_currentLayout, next, m_moveElapsed / next.duration), m_goalTarget, m_goalPosition,
                        m_goalUp);
        } else {
            m_currentLayout = next;
            m_moveQueue.pop_front();
            m_moveElapsed = 0.0f;
            ComputePose(m_currentLayout, m_goalTarget, m_goalPosition, m_goalUp);
        }
    }
    const float k = 1.0f - std::pow(kSmoothingBase, kSmoothingRate * step);
    for (int i = 0; i < 3; ++i) {
        m_smoothedTarget[i] += k * (m_goalTarget[i] - m_smoothedTarget[i]);
        m_smoothedPosition[i] += k * (m_goalPosition[i] - m_smoothedPosition[i]);
        m_smoothedUp[i] += k * (m_goalUp[i] - m_smoothedUp[i]);
    }
    if (g_pGameMain != nullptr && g_pGameMain->GetCamera() != nullptr) {
        g_pGameMain->SetCameraTarget(VectorOf(m_smoothedTarget));
        g_pGameMain->SetCameraPosition(VectorOf(m_smoothedPosition));
        g_pGameMain->SetCameraUpVector(VectorOf(m_smoothedUp));
    }
}

void CAccountLogin::SetLastSceneLayout(const LoginCameraLayout& layout, bool move)
{
    GetLastSceneLayout();
    m_sceneLayouts.back() = layout;
    if (move)
        QueueCameraMove(layout);
    else
        SetCamera(layout);
}
