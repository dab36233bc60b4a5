#pragma once
// The handlers that a window's description names, resolved once through the program's table of
// handler names, for both window layers.

#include <span>
#include <vector>

#include "ui/layout.h"
#include "ui/ui.h"

namespace ui {

struct UnitHandlers {
    Handler onClick = nullptr;
    Handler onFocus = nullptr;
    Handler onMouseDown = nullptr;
    Handler onTick = nullptr;
};

struct WindowHandlers {
    void* context = nullptr;
    Handler onCreated = nullptr;
    Handler onDestroying = nullptr;
    Handler onTray = nullptr;
    std::vector<UnitHandlers> units;  // by unit index
    std::vector<Handler> menu;        // by menu item index

    // Calls the handler with the program's context; nullptr (an event nobody handles) does nothing.
    void Call(Handler handler, const EventArgs& args = {}) const {
        if (handler) handler(context, args);
    }
};

// Every handler name of the description looked up in the table; an empty name gives nullptr. A name
// the table lacks is a fault of the program itself: it is reported on the error output and the
// program stops at once.
WindowHandlers ResolveHandlers(const WindowDesc& desc, std::span<const HandlerBinding> table, void* context);

}  // namespace ui
