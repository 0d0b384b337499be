// A record's card opened as its list opens it: the hand-over values set, then the window loaded.
#pragma once

#include <memory>

#include "core/app_state.h"
#include "registers/editor/ui/frm_sd1.h"

namespace kv::test {

// Hand-over values for one opening.
struct CardOpening {
    kv::core::RegisterCode code;
    qint32 id = 0;
    bool copy = false;
    qint32 second = 0;
    qint32 parent = 0;
    qint32 filter = 0;
};

// The card loaded, not yet shown; `loaded` tells whether it loaded (the window is returned either
// way, as its caller may look at what it said).
inline std::unique_ptr<kv::registers::editor::ui::frmSD1> OpenCardWindow(const CardOpening& o,
                                                                         bool* loaded) {
    auto& app = kv::core::App();
    app.CurrentRegisterCode = o.code;
    app.CurrentRecordId = o.id;
    app.CopyMode = o.copy;
    app.SecondRecordId = o.second;
    app.ParentRecordId = o.parent;
    app.SecondFilterId = o.filter;
    auto window = std::make_unique<kv::registers::editor::ui::frmSD1>();
    const bool ok = window->Form_Load();
    if (loaded) *loaded = ok;
    return window;
}

// The card loaded; nullptr when it did not load.
inline std::unique_ptr<kv::registers::editor::ui::frmSD1> OpenCard(const CardOpening& o) {
    bool loaded = false;
    auto window = OpenCardWindow(o, &loaded);
    return loaded ? std::move(window) : nullptr;
}

}  // namespace kv::test
