#include "engine/renderer/RendererNode.h"

#include "engine/renderer/UtilityNodes.h"
#include "support/scene/TestScene.h"

namespace {

/// Appends its letter to a log when it runs.
class LetterNode final : public CSkRendererNode {
public:
    LetterNode(char letter, std::string& log) : m_letter(letter), m_log(log) {}

    void Execute(SkExecutedNodes& executed) override
    {
        CSkRendererNode::Execute(executed);
        m_log += m_letter;
    }

private:
    char m_letter;
    std::string& m_log;
};

class RendererGraph : public testing::Test {
protected:
    CSkRendererNode& Add(CSkRendererNode& parent, char letter, std::int32_t priority = 0)
    {
        const auto node = SkNew<LetterNode>(letter, log);
        node->SetPriority(priority);
        parent.AddChild(*node);
        return *node;
    }

    std::string Run()
    {
        root->ExecuteFrame();
        root->End();
        return std::exchange(log, {});
    }

    std::string log;
    SkRef<CSkRendererNode> root = SkNew<CSkRendererNode>();
};

TEST_F(RendererGraph, RunsChildrenFirstByPriorityAndThenByArrival)
{
    CSkRendererNode& a = Add(*root, 'a');
    CSkRendererNode& b = Add(*root, 'b', -1);
    Add(*root, 'c');
    Add(*root, 'd', 5);
    CSkRendererNode& x = Add(b, 'x');
    EXPECT_EQ(Run(), "dacxb");

    EXPECT_TRUE(root->AddChild(a));
    EXPECT_TRUE(a.AddChild(x));
    EXPECT_FALSE(x.AddChild(*root));
    EXPECT_EQ(Run(), "dcxab");
}

TEST_F(RendererGraph, ANodeWaitsOnlyForItsSiblings)
{
    CSkRendererNode& a = Add(*root, 'a');
    CSkRendererNode& b = Add(*root, 'b');
    CSkRendererNode& c = Add(*root, 'c');
    EXPECT_TRUE(a.AddDependency(b, true));
    EXPECT_FALSE(a.AddDependency(b, true));
    EXPECT_TRUE(b.AddDependency(c, false));
    c.AddDependency(*SkNew<CSkRendererNode>(), false);
    Add(a, 'x').AddDependency(a, false);
    EXPECT_EQ(Run(), "cbxa");
    EXPECT_EQ(Run(), "xacb") << "the frame's dependency has gone";

    c.AddDependency(b, true);
    EXPECT_EQ(Run(), "xa") << "two that wait for each other never run";
}

TEST_F(RendererGraph, NodesAttachedByHandlersAreBegunAndPreparedOnce)
{
    std::string events;
    const auto watched = [&](CSkRendererNode& node, char letter) {
        node.GetBeginEvent().RegisterHandler({}, [&events, letter] { events += char(std::toupper(letter)); });
        node.GetPrepareEvent().RegisterHandler({}, [&events, letter] { events += letter; });
    };
    CSkRendererNode& early = Add(*root, 'e', 1);
    CSkRendererNode& a = Add(*root, 'a');
    watched(a, 'a');
    a.GetBeginEvent().RegisterHandler({}, [&] { watched(Add(*root, 'b'), 'b'); });
    a.GetPrepareEvent().RegisterHandler({}, [&] { watched(Add(early, 'p'), 'p'); });

    root->Begin();
    EXPECT_EQ(Run(), "peab");
    EXPECT_EQ(events, "ABabp");
}

TEST_F(RendererGraph, AHandlerMayDetachItsOwnNode)
{
    Add(*root, 'a').GetBeginEvent().RegisterHandler({}, [](SkRendererNodeEventArgs& args) { args.node->Detach(); });
    int begun = 0;
    Add(*root, 'b').GetBeginEvent().RegisterHandler({}, [&] { ++begun; });
    root->Begin();
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(Run(), "b");
}

TEST_F(RendererGraph, OnlyPersistentNodesOutliveTheFrame)
{
    CSkRendererNode& kept = Add(*root, 'k');
    kept.SetPersistent(true);
    Add(kept, 'x');
    const SkRef<CSkRendererNode> transient = &Add(*root, 't');
    Add(*transient, 'y');

    root->RemoveTransientNodes();
    EXPECT_EQ(Run(), "k");
    EXPECT_EQ(transient->GetRefCount(), 1);
    EXPECT_EQ(transient->GetFirstChild(), nullptr);
    EXPECT_FALSE(transient->Detach());
}

TEST(UtilityNodes, ScissorClearAndCopyActInOrderAndForOneFrame)
{
    TestScene scene;
    const SkRef<ISkViewport> viewport = scene.Engine()->CreateViewport(0, 0, 64, 128);
    viewport->SetClearFlags(gfx::kClearTarget);
    viewport->SetClearColor(0xFFFF0000);
    const SkRef<ISkTexture> copy = scene.Engine()->CreateRenderTarget(64, 64, 1, SkSurfaceFormat::A8R8G8B8);

    // Each is the child of the one that runs after it.
    const auto scissorOn = SkNew<CSkRendererNode_SetScissor>();
    const auto clear = SkNew<CSkRendererNode_ViewportClear>();
    const auto scissorOff = SkNew<CSkRendererNode_SetScissor>();
    const auto copier = SkNew<CSkRendererNode_TextureCopy>();
    const auto attach = [&] {
        clear->AddChild(*scissorOn);
        scissorOff->AddChild(*clear);
        copier->AddChild(*scissorOff);
        scene.Renderer().AttachNode(*copier);
    };
    scissorOn->SetScissorRect({10.9f, 20.2f, 100.7f, 50.5f});
    scissorOff->SetScissorRect({5, 0, 5, 100});
    clear->SetViewport(viewport.Get());
    copier->SetSource(&scene.Engine().SwapChain());
    copier->SetDestination(copy.Get());

    EXPECT_EQ(scene.Render(attach).Bounds(IsNearRgb(0xFFFF0000)), (Picture::Box{10, 20, 64, 50}));
    const Picture::Box halved{5, 10, 32, 25};
    EXPECT_EQ(RunningEngine::Read(*copy).Bounds(IsNearRgb(0xFFFF0000)), halved);

    EXPECT_EQ(scene.Render(attach).Count(IsNearRgb(0xFFFF0000)), 0u);
    EXPECT_EQ(RunningEngine::Read(*copy).Bounds(IsNearRgb(0xFFFF0000)), halved);
}

} // namespace
