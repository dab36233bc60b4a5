// The analog clock: the hands' end points for the listed times, pens, order, and the hub.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fixture.h"
#include "ui/ui_memory.h"

namespace apptest {
namespace {

struct End {
    int x, y;
};

struct FaceCase {
    int hour, minute, second;
    End hourEnd, minuteEnd, secondEnd;
};

constexpr uint32_t kGrey = 0xC0C0C0;
constexpr uint32_t kRed = 0xFF0000;

class ClockFaceTest : public ProgramTest, public ::testing::WithParamInterface<FaceCase> {};

void ExpectHand(const ui::DrawRecord& draw, End end, uint32_t colour, int width) {
    EXPECT_EQ(draw.op, ui::DrawRecord::Line);
    EXPECT_EQ(draw.a, end.x);
    EXPECT_EQ(draw.b, end.y);
    EXPECT_EQ(draw.c, 40);  // drawn from the end point to the centre
    EXPECT_EQ(draw.d, 40);
    EXPECT_EQ(draw.penColour, colour);
    EXPECT_EQ(draw.penWidth, width);
}

TEST_P(ClockFaceTest, HandsEndWhereTheTimePutsThem) {
    const FaceCase& c = GetParam();
    sys.startLocalTime = Date(2012, 9, 29, c.hour, c.minute, c.second);
    ASSERT_TRUE(Start());
    EXPECT_EQ(program.v.clockCentreX, 40);
    EXPECT_EQ(program.v.clockCentreY, 40);

    // Hour, minute, second, then the hub over their inner ends; no date (it cannot fit on the panel).
    const std::vector<ui::DrawRecord> draws = ui.Draws(mainwin::U(mainwin::画板1));
    ASSERT_EQ(draws.size(), 4u);
    ExpectHand(draws[0], c.hourEnd, kGrey, 3);
    ExpectHand(draws[1], c.minuteEnd, kGrey, 2);
    ExpectHand(draws[2], c.secondEnd, kRed, 1);
    EXPECT_EQ(draws[3].op, ui::DrawRecord::Ellipse);
    EXPECT_EQ(draws[3].penColour, kGrey);
    EXPECT_EQ(draws[3].penWidth, 2);
    EXPECT_EQ((std::vector<int>{draws[3].a, draws[3].b, draws[3].c, draws[3].d}),
              (std::vector<int>{37, 37, 43, 43}));
}

// Positions count from the 3 o'clock direction with 6.28 radians to a turn, truncated toward zero:
// 6:30 gives hour position -42.75 -> -42, 18:30 gives 17.25 -> 17.
INSTANTIATE_TEST_SUITE_P(
    Times, ClockFaceTest,
    ::testing::Values(
        FaceCase{12, 0, 0, {40, 25}, {40, 20}, {40, 10}}, FaceCase{0, 0, 0, {40, 25}, {40, 20}, {40, 10}},
        FaceCase{3, 0, 0, {54, 40}, {40, 20}, {40, 10}}, FaceCase{15, 0, 0, {55, 40}, {40, 20}, {40, 10}},
        FaceCase{9, 0, 0, {25, 39}, {40, 20}, {40, 10}}, FaceCase{21, 0, 0, {25, 41}, {40, 20}, {40, 10}},
        FaceCase{6, 30, 0, {35, 54}, {40, 59}, {40, 10}}, FaceCase{18, 30, 0, {36, 54}, {40, 59}, {40, 10}},
        FaceCase{12, 0, 15, {40, 25}, {40, 20}, {70, 40}}, FaceCase{12, 0, 30, {40, 25}, {40, 20}, {40, 69}},
        FaceCase{12, 0, 45, {40, 25}, {40, 20}, {10, 40}}, FaceCase{12, 15, 0, {41, 25}, {60, 40}, {40, 10}},
        FaceCase{12, 30, 0, {44, 25}, {40, 59}, {40, 10}}, FaceCase{12, 45, 0, {46, 26}, {20, 40}, {40, 10}},
        FaceCase{23, 59, 59, {38, 25}, {37, 20}, {36, 10}}),
    [](const ::testing::TestParamInfo<FaceCase>& info) {
        const FaceCase& c = info.param;
        return "At" + std::to_string(c.hour) + "h" + std::to_string(c.minute) + "m" +
               std::to_string(c.second) + "s";
    });

// Every tick wipes the panel and draws the face anew from the machine time.
TEST_F(ProgramTest, EveryTickRedrawsTheWholeFace) {
    sys.startLocalTime = Date(2012, 9, 29, 12, 0, 14);
    ASSERT_TRUE(Start());
    const int clearsAtStart = ui.clears(mainwin::U(mainwin::画板1));
    RunUntil(1500);
    EXPECT_EQ(ui.clears(mainwin::U(mainwin::画板1)), clearsAtStart + 1);
    const std::vector<ui::DrawRecord> draws = ui.Draws(mainwin::U(mainwin::画板1));
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[2].a, 70);  // 12:00:15: the second hand points right
    EXPECT_EQ(draws[2].b, 40);
}

}  // namespace
}  // namespace apptest
