#include "platform/gfx/gl/GlQuery.h"

namespace platform::gfx {

namespace {

class EventQuery final : public Query, public Resource<EventQuery> {
public:
    using Resource::Resource;

    bool Begin() override { return false; }

    bool End() override
    {
        if (!m_context->IsOpen())
            return false;
        const GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        m_fence = Object(*m_context, ObjectKind::Fence, reinterpret_cast<std::uintptr_t>(fence));
        return true;
    }

    std::optional<std::uint32_t> Result(bool wait) override
    {
        if (!m_fence || !m_context->IsOpen())
            return {};
        const GLenum status =
            glClientWaitSync(m_fence.Fence(), GL_SYNC_FLUSH_COMMANDS_BIT, wait ? GL_TIMEOUT_IGNORED : 0);
        if (status != GL_ALREADY_SIGNALED && status != GL_CONDITION_SATISFIED)
            return {};
        return 1;
    }

private:
    Object m_fence;
};

class OcclusionQuery final : public Query, public Resource<OcclusionQuery> {
public:
    explicit OcclusionQuery(std::shared_ptr<Context> context) : Resource(std::move(context))
    {
        GLuint name = 0;
        glCreateQueries(GL_SAMPLES_PASSED, 1, &name);
        m_object = Object(*m_context, ObjectKind::Query, name);
    }

    bool Begin() override
    {
        if (!m_context->IsOpen() || CountingQuery() != 0)
            return false;
        glBeginQuery(GL_SAMPLES_PASSED, m_object.Name());
        m_ended = false;
        return true;
    }

    bool End() override
    {
        if (!m_context->IsOpen() || CountingQuery() != m_object.Name())
            return false;
        glEndQuery(GL_SAMPLES_PASSED);
        m_ended = true;
        return true;
    }

    std::optional<std::uint32_t> Result(bool wait) override
    {
        if (!m_ended || !m_context->IsOpen() || !(wait || Ask(GL_QUERY_RESULT_AVAILABLE)))
            return {};
        return Ask(GL_QUERY_RESULT);
    }

private:
    static GLuint CountingQuery()
    {
        GLint name = 0;
        glGetQueryiv(GL_SAMPLES_PASSED, GL_CURRENT_QUERY, &name);
        return GLuint(name);
    }

    GLuint Ask(GLenum question) const
    {
        GLuint answer = 0;
        glGetQueryObjectuiv(m_object.Name(), question, &answer);
        return answer;
    }

    Object m_object;
    bool m_ended = false;
};

} // namespace

std::shared_ptr<Query> CreateGlQuery(std::shared_ptr<Context> context, QueryKind kind)
{
    switch (kind) {
    case QueryKind::Event: return std::make_shared<EventQuery>(std::move(context));
    case QueryKind::Occlusion: return std::make_shared<OcclusionQuery>(std::move(context));
    }
    return nullptr;
}

} // namespace platform::gfx
