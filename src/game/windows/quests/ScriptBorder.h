#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>
#include <string>
#include <vector>

/// The scripted book that an NPC's server script hands over: pages, a title, a style text and maybe a quest that the
/// book offers; it also answers the server's request and input dialogs. The script module fills it and shows it.
/// Main thread only.
class CUI_ScriptBorder : public CInterfaceBase {
public:
    explicit CUI_ScriptBorder(InterfaceManager* manager);
    ~CUI_ScriptBorder() override;

    /// Null while there is none.
    static CUI_ScriptBorder* GetInstance();

    void RegisterFunctions() override;

    /// Empties the pages and both texts and forgets the offered quest.
    virtual void Clear();
    /// "SHOW_SCRIPTBORDER" with arg1 1 when a quest is offered (else 0), arg2 the pages, arg3 the title, arg4 the
    /// style text.
    virtual void Show();

    /// The text is already expanded.
    void AddPage(std::string text) { m_pages.push_back(std::move(text)); }
    void SetTitle(std::string text) { m_title = std::move(text); }
    void SetStyle(std::string text) { m_style = std::move(text); }
    void SetQuestId(std::int32_t questId) { m_questId = questId; }

    const std::vector<std::string>& GetPages() const { return m_pages; }
    const std::string& GetTitle() const { return m_title; }
    const std::string& GetStyle() const { return m_style; }
    std::int32_t GetQuestId() const { return m_questId; }

private:
    std::vector<std::string> m_pages;
    std::string m_title;
    std::string m_style;
    std::int32_t m_questId = 0;
};
