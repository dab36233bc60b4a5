#include "app/clock_face.h"

#include <cmath>
#include <cstdint>

#include "resources/main_layout.h"
#include "runtime/datetime.h"
#include "ui/layout.h"

namespace app {
namespace {

// Positions count sixtieths of a turn clockwise from the 3 o'clock direction; a turn is taken as 6.28
// radians, which the face has always used.
constexpr double kRadiansPerTurn = 6.28;
constexpr int kPositionsPerTurn = 60;

constexpr uint32_t kHandGrey = ui::Rgb(192, 192, 192);
constexpr uint32_t kSecondRed = ui::Rgb(255, 0, 0);

struct Hand {
    int position;
    int length;
    uint32_t colour;
    int width;
};

void DrawHand(ctx::Program& program, const Hand& hand) {
    const ui::Unit panel = mainwin::U(mainwin::画板1);
    const int cx = program.v.clockCentreX;
    const int cy = program.v.clockCentreY;
    program.ui.SetPenColour(panel, hand.colour);
    program.ui.SetPenWidth(panel, hand.width);
    const double angle = (hand.position * kRadiansPerTurn) / kPositionsPerTurn;
    const int x = static_cast<int>(cx + std::cos(angle) * hand.length);
    const int y = static_cast<int>(cy + std::sin(angle) * hand.length);
    program.ui.DrawLine(panel, x, y, cx, cy);
}

}  // namespace

void DrawClockFace(ctx::Program& program) {
    const ui::Unit panel = mainwin::U(mainwin::画板1);
    program.ui.ClearPanel(panel);

    const rt::CalendarFields now = rt::SplitDateTime(program.sys.CurrentDateTime());
    const int minuteHandPos = now.minute - 15;
    const int secondHandPos = now.second - 15;
    // The hour hand moves one position every twelve minutes; truncation toward zero.
    const int hourHandPos = static_cast<int>((now.hour - 15) * 5 + minuteHandPos / 12.0 + 1);

    DrawHand(program, {hourHandPos, 15, kHandGrey, 3});
    DrawHand(program, {minuteHandPos, 20, kHandGrey, 2});
    DrawHand(program, {secondHandPos, 30, kSecondRed, 1});

    // The hub covers the inner ends of the hands; the panel's white brush fills it.
    program.ui.SetPenColour(panel, kHandGrey);
    program.ui.SetPenWidth(panel, 2);
    const int cx = program.v.clockCentreX;
    const int cy = program.v.clockCentreY;
    program.ui.DrawEllipse(panel, cx - 3, cy - 3, cx + 3, cy + 3);
}

}  // namespace app
