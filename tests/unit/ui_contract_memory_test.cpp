// The window layer's contract, held against the in-memory layer: virtual milliseconds, scripted input.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "runtime/virtual_clock.h"
#include "tests/unit/ui_contract.h"
#include "ui/ui_memory.h"

namespace ui_contract {
namespace {

// Hands each step of the typed contract suite straight to one MemoryUi, so input takes effect
// within the call and time moves only as the layer advances the clock.
class MemoryDriver {
public:
    bool Ready() { return true; }
    ui::Ui& Ui() { return ui_; }
    void Register(WindowId id, const ui::WindowDesc& desc, std::span<const ui::HandlerBinding> handlers,
                  void* context) {
        ui_.Register(id, desc, handlers, context);
    }
    uint64_t Now() { return clock_.now; }
    void Block(int ms) { ui_.Block(uint64_t(ms)); }
    void Activate(WindowId window) { ui_.Activate(window); }
    bool Click(ui::Unit unit) { return ui_.Click(unit); }
    bool Focus(ui::Unit unit) { return ui_.Focus(unit); }
    bool Type(ui::Unit unit, std::string_view text) { return ui_.TypeText(unit, text); }
    bool OpenList(ui::Unit unit) { return ui_.OpenComboList(unit); }
    bool ListOpen(ui::Unit unit) { return ui_.ComboListOpen(unit); }
    void PressTab(WindowId window, bool shift) { shift ? ui_.PressShiftTab(window) : ui_.PressTab(window); }
    void PressEsc(WindowId window) { ui_.PressEsc(window); }
    // The active-window check comes first because MemoryUi goes on reporting a window's focused
    // unit while another window is active; the contract's answer there is -1, as it is when no
    // unit has the focus.
    int FocusedUnit(WindowId window) {
        if (ui_.ActiveWindow() != window) return -1;
        const std::optional<ui::Unit> focused = ui_.Focused(window);
        return focused ? focused->index : -1;
    }

private:
    rt::VirtualClock clock_;
    // Bound to clock_ during construction, so clock_ has to stay declared above it: members are
    // built in declaration order and destroyed in reverse.
    ui::MemoryUi ui_{clock_};
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Memory, UiContract, ::testing::Types<MemoryDriver>);

}  // namespace ui_contract
