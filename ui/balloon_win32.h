#pragma once
// Balloon tips: a small topmost pop-up with a text (and optionally a 16 x 15 icon) whose pointer ends at
// a given screen point. It never takes the focus and has no taskbar button.

#include <windows.h>

#include <string>

#include "ui/handle_win32.h"

namespace ui::win32 {

// Where a balloon lies for a tip point. The pointer is 12 pixels wide at its base and 10 high; its base
// ends 8 pixels from the body's bottom-right corner and its tip pixel is the given point. When that
// would put the body off the screen, the body moves along (the pointer stays on the point and slides
// along the edge), and with no room above the point the pointer comes out of the top edge instead.
struct BalloonGeometry {
    RECT window = {};  // screen rectangle of the whole pop-up
    RECT body = {};    // the rounded body, in window coordinates
    POINT tip = {};    // the tip pixel, in window coordinates
    bool pointerUp = false;
};
inline constexpr int kBalloonPointerWidth = 12;
inline constexpr int kBalloonPointerHeight = 10;
inline constexpr int kBalloonPointerInset = 8;  // from the body's right edge to the end of the base
inline constexpr int kBalloonCorner = 12;       // width and height of the corner ellipse

BalloonGeometry PlaceBalloon(int x, int y, int bodyWidth, int bodyHeight, const RECT& screen);
// The pop-up's shape in window coordinates: the rounded body joined with the pointer.
RegionHandle BalloonRegion(const BalloonGeometry& geometry);

// One balloon unit's pop-up. Its window is made on the first Show and destroyed with the object.
class BalloonPopup {
public:
    BalloonPopup();
    ~BalloonPopup();
    BalloonPopup(const BalloonPopup&) = delete;
    BalloonPopup& operator=(const BalloonPopup&) = delete;

    // Pops the balloon up at once with its tip at the screen point (x, y), replacing what it showed.
    // iconIndex >= 0 shows that 16 x 15 picture of iconStrip (pictures side by side) before the text.
    // With autoHide it hides itself after displayMs; otherwise it stays until Hide or OnInput.
    void Show(int x, int y, const std::wstring& text, HBITMAP iconStrip, int iconIndex, bool autoHide,
              int displayMs);
    void Hide();

    bool IsShown() const;
    HWND Window() const { return window_.get(); }
    const BalloonGeometry& Geometry() const { return geometry_; }

    // To be called by every message loop of the program for each message before it is dispatched: a key
    // or mouse-button press hides the balloons that do not hide by themselves. (Before dispatching, so a
    // balloon that the press itself pops up, through a focus change, stays.) Other messages are ignored.
    static void OnInput(const MSG& message);

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void Paint(HDC dc);

    WindowHandle window_;
    std::wstring text_;
    HBITMAP iconStrip_ = nullptr;
    int iconIndex_ = -1;
    bool autoHide_ = false;
    BalloonGeometry geometry_;
    RECT textRect_ = {};  // window coordinates
};

}  // namespace ui::win32
