#pragma once
// Stored window descriptions: a window's properties, its units in stacking order and its menu, as data.
// The window layer builds live windows from these tables; nothing in code places a control.

#include <cstdint>
#include <span>

namespace ui {

// Colours are 0xRRGGBB; kNoColour means "the unit kind's default".
inline constexpr uint32_t kNoColour = 0xFFFFFFFFu;
constexpr uint32_t Rgb(int r, int g, int b) {
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

enum class UnitKind {
    TransLabel,  // text painted straight onto what lies beneath, no background of its own
    Label,       // text in a rectangle filled with its background colour
    EditBox,     // single-line or multi-line edit box; its content is its text
    DrawPanel,   // surface with a background picture on which code draws (auto-redraw)
    PicBox,      // shows one picture
    PicBtn,      // button drawn from normal, mouse-over, pressed and disabled pictures
    PushButton,  // the standard push button
    CheckBox,    // box at the left, caption at the right
    ComboBox,    // editable drop-down: an edit text plus a list of items
    GroupBox,    // frame with an optional caption; container of the units that name it as parent
    Timer,       // not visible; ticks every interval milliseconds while the interval is above 0
    Balloon,     // not visible; pops up a balloon with a text at a screen point
};

enum class HAlign { Left, Centre, Right };
enum class Edge { None, Static, Sunken };  // Static: a one-pixel sunken edge; Sunken: the client edge

struct FontDesc {
    const char* face = nullptr;  // nullptr: the default user-interface font
    int height = 0;              // character height in pixels (0 with the default font)
    bool bold = false;
    bool gb2312 = false;         // the Chinese (GB2312) character set
};

// A picture set: background/normal, mouse over, pressed, disabled. 0 means none.
struct PictureSet {
    int normal = 0;
    int hover = 0;
    int pressed = 0;
    int disabled = 0;
};

struct UnitDesc {
    const char* name = "";
    UnitKind kind = UnitKind::Label;
    int parent = -1;  // index of the containing group box, -1 for the window itself
    int left = 0, top = 0, width = 0, height = 0;
    const char* text = "";  // caption, content or edit text when loaded
    uint32_t textColour = kNoColour;
    uint32_t backColour = kNoColour;
    FontDesc font = {};
    HAlign align = HAlign::Left;
    bool vcentre = false;     // one line, vertically centred
    bool multiline = false;   // edit box: multi-line, Enter inserts a line break, vertical scrolling
    bool wrap = false;        // transparent label: text wrapped into lines from the top
    Edge edge = Edge::None;
    bool visible = true;
    bool disabled = false;
    bool checked = false;
    bool tabStop = false;
    int tabOrder = 0;
    bool digitsOnly = false;     // edit box: typed input limited to 0-9 and '-'
    bool hideSelection = false;  // edit box: selection hidden while it has no focus
    int maxLength = 0;           // edit box, combo box: most characters the user can enter; 0 no limit
    PictureSet pictures = {};
    std::span<const char* const> items = {};  // combo box list items
    int listHeight = 0;          // combo box: the open list reaches this far below the top of the unit
    int interval = 0;            // timer: milliseconds, 0 stopped
    int displayTime = 0;         // balloon: milliseconds an auto-hiding balloon stays
    int imageList = 0;           // balloon: picture id of its image list strip (16 x 15 images)
    // Handler names of the unit's events; empty when the event is not handled.
    const char* onClick = "";
    const char* onFocus = "";
    const char* onMouseDown = "";
    const char* onTick = "";
};

struct MenuItemDesc {
    const char* caption = "";  // "-" is a separator line
    int level = 0;             // 0 top level; children have a deeper level than their parent
    bool hidden = false;
    bool disabled = false;
    bool checked = false;
    const char* onSelect = "";
};

struct WindowDesc {
    const char* name = "";
    const char* title = "";
    int width = 0, height = 0;  // outer size
    bool captionBar = false;    // fixed border with a title bar (false: no border, no caption)
    bool systemMenu = false;
    bool minimiseBox = false;
    bool maximiseBox = false;
    bool ownTaskbarButton = false;  // false: owned by a hidden window, so no taskbar button
    bool moveFreely = false;        // background, labels, picture boxes and group boxes drag the window
    bool escCloses = false;
    bool visible = true;            // visible when loaded
    int backgroundPicture = 0;
    uint32_t backColour = kNoColour;  // kNoColour: the system's face colour
    int icon = 0;                     // picture id of the window's icon file, 0 none
    FontDesc font = {};               // the window's font, for units without one of their own
    std::span<const UnitDesc> units;
    std::span<const MenuItemDesc> menu;
    const char* onCreated = "";
    const char* onDestroying = "";
    const char* onTray = "";
};

}  // namespace ui
