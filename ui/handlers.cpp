/*
 * Turns the handler names of a window description into function pointers once, so that a misspelt
 * name shows when the window is set up and not at its first event.
 */
#include "ui/handlers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ui {

WindowHandlers ResolveHandlers(const WindowDesc& desc, std::span<const HandlerBinding> table, void* context) {
    auto resolve = [&](const char* name, const char* owner) -> Handler {
        if (!name || !*name) return nullptr;
        // The first entry wins if the table repeats a name.
        for (const HandlerBinding& b : table) {
            if (std::strcmp(b.name, name) == 0) return b.handler;
        }
        std::fprintf(stderr, "window layer: %s of window \"%s\" is bound to \"%s\", which has no handler\n",
                     owner, desc.name, name);
        std::fflush(stderr);
        std::abort();
    };
    WindowHandlers h;
    h.context = context;
    h.onCreated = resolve(desc.onCreated, "created");
    h.onDestroying = resolve(desc.onDestroying, "will be destroyed");
    h.onTray = resolve(desc.onTray, "tray event");
    for (const UnitDesc& u : desc.units) {
        // Pushed for every unit, even one without handlers, so positions match the unit indexes;
        // the menu below keeps its order likewise.
        h.units.push_back({resolve(u.onClick, u.name), resolve(u.onFocus, u.name),
                           resolve(u.onMouseDown, u.name), resolve(u.onTick, u.name)});
    }
    for (const MenuItemDesc& m : desc.menu) h.menu.push_back(resolve(m.onSelect, m.caption));
    return h;
}

}  // namespace ui
